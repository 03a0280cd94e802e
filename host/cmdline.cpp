// cmdline.cpp — parsing the host's command line.  Arguments are examined
// in order; only their first two characters count, so "/Nonsense" is /N.
// The first argument that is none of the options ends parsing; it and what
// follows are ignored, and the user is told so.
#include "cmdline.h"

#include <cstring>

#include "hoststate.h"
#include "modules/zeplomod.h"

namespace {

// The limit is inclusive: 1800 passes and 1801 does not. UsageText spells out this value and the
// replacement below as plain text, so a change here must be made there too.
constexpr SHORT kMaxTimeoutSeconds = 1800;
constexpr SHORT kTooLargeReplacement = 120;
constexpr LONG kTicksPerSecond = 25;

// Which option an argument is, from its first two characters.
char OptionLetter(const char* arg) {
    // An empty string stops here, so arg[1] is read only when there is a first character; at worst
    // it is the terminator and falls to the default.
    if (arg[0] != '/' && arg[0] != '-') return 0;
    switch (arg[1]) {
        case 'T':
        case 't':
            return 'T';
        case 'N':
        case 'n':
            return 'N';
        case 'K':
        case 'k':
            return 'K';
        case 'R':
        case 'r':
            return 'R';
        default:
            return 0;
    }
}

bool IsOneOf(const char* arg, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (std::strcmp(arg, n) == 0) return true;
    return false;
}

const char* SkipBlanks(const char* s) {
    while (*s == ' ' || *s == '\t') ++s;
    return s;
}

// A whole argument that is a number of seconds, as "/T 5" gives it.
bool IsNumberArgument(const char* arg) {
    const char* s = SkipBlanks(arg);
    if (*s == '+' || *s == '-') ++s;
    // At least one digit is needed, so a lone sign or an option such as "-K" is not taken for the
    // seconds of a preceding /T.
    if (*s < '0' || *s > '9') return false;
    while (*s >= '0' && *s <= '9') ++s;
    // Trailing blanks pass but "5s" fails. The size is not checked: 65541 passes and wraps to 5
    // when converted.
    return *SkipBlanks(s) == '\0';
}

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

// One /T: sets the limit in r and returns the note about it ("" = none).
std::string ApplyTimeout(const std::string& given, const char* number, CommandLineResult& r) {
    bool digits = false;
    const SHORT seconds = ParseTimeoutSeconds(number, &digits);
    // Leaving before r is touched keeps the limit of an earlier /T: "/T5 /Tx" still ends with 125
    // ticks.
    if (!digits)
        return "zeplo: " + Quoted(given) + " gives no number of seconds; the time-out is left as it was";
    bool tooLarge = false;
    r.haveTimeout = true;
    r.idleLimit = TimeoutToTicks(seconds, &tooLarge);
    // This case makes no note: 2000 gives 3000 ticks and these two bits, then an empty string is
    // returned, since seconds still holds 2000 here.
    if (tooLarge) r.hostOptions |= HO_NOMAINDLG | HO_TIMEOUTWARN;
    // Large input can arrive here too: 40000 wraps to -25536 as a SHORT.
    if (seconds < 0) return "zeplo: time-out " + Quoted(given) + " never activates by itself";
    if (seconds == 0) {
        // A limit of 0 would bring the saver back after every input.
        r.idleLimit = ULONG(kTicksPerSecond);
        return "zeplo: time-out " + Quoted(given) + " is below one second; using 1 second";
    }
    return "";
}

}  // namespace

SHORT ParseTimeoutSeconds(const char* text, bool* hasDigits) {
    text = SkipBlanks(text);
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    // Unsigned, so that the wrap on overflow is well defined: 70000 becomes 4464, which
    // TimeoutToTicks then finds too large.
    USHORT value = 0;
    bool digits = false;
    for (; *text >= '0' && *text <= '9'; ++text, digits = true)
        value = USHORT(value * 10u + USHORT(*text - '0'));
    // Negates within 16 bits: 5 becomes 65531, which the cast to SHORT below reads as -5.
    if (negative) value = USHORT(0u - value);
    if (hasDigits) *hasDigits = digits;
    return SHORT(value);
}

// tooLarge is written without a null check, unlike hasDigits above. 1800 gives 45000 ticks, 1801
// gives 120 * 25 = 3000, and -2 gives -50, which as a ULONG lies near the top of the range.
ULONG TimeoutToTicks(SHORT seconds, bool* tooLarge) {
    *tooLarge = seconds > kMaxTimeoutSeconds;
    if (*tooLarge) seconds = kTooLargeReplacement;
    return ULONG(LONG(seconds) * kTicksPerSecond);
}

// Walks the arguments once and gathers everything in r; no global setting changes until
// ApplyCommandLine is given the result. A later /T with a number replaces the limit of an earlier
// one, while option bits only add up.
CommandLineResult ParseCommandLine(std::span<const char* const> args) {
    CommandLineResult r;
    std::string timeoutNote;  // about the /T that counts, so said once
    for (size_t i = 0; i < args.size(); ++i) {
        const char* arg = args[i];
        if (!arg) break;
        if (*arg == '\0') {  // empty arguments are skipped
            ++r.used;
            continue;
        }
        // These must be tested before OptionLetter, which knows none of them and would end parsing
        // with an "ignoring" note. They count only when reached: after an unknown argument
        // "--help" is ignored like the rest.
        if (IsOneOf(arg, {"--help", "-h", "/?", "-?"})) {
            r.action = CommandLineAction::Help;
            return r;
        }
        if (IsOneOf(arg, {"--version"})) {
            r.action = CommandLineAction::Version;
            return r;
        }
        char letter = OptionLetter(arg);
        if (!letter) {
            r.notes.push_back("zeplo: ignoring " + Quoted(arg) + " and what follows");
            break;
        }
        ++r.used;
        switch (letter) {
            case 'T':
                // "/T 5": the number in the next argument.
                if (*SkipBlanks(arg + 2) == '\0' && i + 1 < args.size() && args[i + 1] &&
                    IsNumberArgument(args[i + 1])) {
                    // Stepping i keeps the loop from seeing the number as an unknown argument and
                    // stopping. "/T 5 /N" gives used = 3; in "/T /N" the /N is left for the next
                    // round.
                    ++i;
                    ++r.used;
                    // The note is assigned even when empty, so a good /T wipes the complaint about
                    // an earlier one.
                    timeoutNote = ApplyTimeout(std::string(arg) + " " + args[i], args[i], r);
                } else {
                    timeoutNote = ApplyTimeout(arg, arg + 2, r);
                }
                break;
            case 'N':
                r.hostOptions |= HO_NOMAINDLG;
                break;
            case 'K':
                r.hostOptions |= HO_NOCLEAR;
                break;
            case 'R':
                r.drawFlags |= DF_RANDOM;
                break;
        }
    }
    // Put in front so that it comes before the "ignoring" note, which was added when the loop
    // stopped.
    if (!timeoutNote.empty()) r.notes.insert(r.notes.begin(), timeoutNote);
    return r;
}

void ApplyCommandLine(const CommandLineResult& r) {
    // ORed in: the command line can switch options on, but a bit already set stays set.
    HostOptions = BYTE(HostOptions | r.hostOptions);
    DrawFlags = BYTE(DrawFlags | r.drawFlags);
    // Without /T idleLimit is 0 and would overwrite the limit in force.
    if (r.haveTimeout) IdleLimit = r.idleLimit;
}

std::string VersionText() { return "zeplo (Zeplo! Screen Saver) " ZEPLO_VERSION "\n"; }

std::string UsageText() {
    return "zeplo - Zeplo! Screen Saver\n"
           "usage: zeplo [/T seconds] [/N] [/K] [/R]\n"
           "       zeplo --help | --version\n"
           "       zeplo --activate | --deactivate | --exit | --status\n"
           "\n"
           "  /T seconds  idle time before the saver comes on (1 to 1800; larger values\n"
           "              show a warning and use 120; without /T it is 2.4 seconds)\n"
           "  /N          start without the main dialog\n"
           "  /K          keep the screen contents when the saver comes on (remembered)\n"
           "  /R          Random mode (remembered)\n"
           "Each option may also be written with '-' and in lower case.  Parsing\n"
           "stops at the first argument that is none of them.\n"
           "\n"
           "The next key, click or pointer movement gives the desktop back; the\n"
           "pointer in the \"never activate\" corner (top right by default) keeps the\n"
           "saver away, the \"activate now\" corner (top left) brings it at once.\n"
           "To stop zeplo: send it SIGTERM (pkill -x zeplo, or Ctrl+C where it was\n"
           "started; systemctl --user stop zeplo for the user unit); it ends in order\n"
           "and saves its settings.\n"
           "\n"
           "On the session bus zeplo serves org.freedesktop.ScreenSaver: while a\n"
           "program holds an Inhibit the saver does not come by time-out; xset s reset\n"
           "counts as input.  --activate and --deactivate show and hide the running\n"
           "saver, --exit ends it in order, --status tells whether it shows and who\n"
           "inhibits it.\n"
           "\n"
           "Environment:\n"
           "  DISPLAY       the X display to cover\n"
           "  ZPM_DRIVER    x11 (default) or headless\n"
           "  ZPM_SCREEN    headless screen size and dpi, WxH or WxH@DPI (default 1024x768@96)\n"
           "  ZPM_INPUT     headless: a script or FIFO of input commands\n"
           "  ZPM_MSGBOX    stderr: message boxes go to stderr only\n"
           "  ZPM_DRIVES    drive letters, e.g. C=/,D=/home/me\n"
           "  USER_INI      the profile (default $XDG_CONFIG_HOME/zeplo/user.ini)\n"
           "  LIBPATH       where modules are looked for (default: ../lib/zeplo\n"
           "                beside the program)\n"
           "  ZEPLO_FPS     frames per second the saver draws (default 60; 0 = unpaced)\n"
           "See zeplo(1).\n";
}
