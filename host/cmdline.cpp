// cmdline.cpp — parsing the host's command line.  Arguments are examined
// in order; only their first two characters count, so "/Nonsense" is /N.
// The first argument that is none of the options ends parsing silently.
#include "cmdline.h"


#include "hoststate.h"
#include "modules/zeplomod.h"

namespace {

constexpr SHORT kMaxTimeoutSeconds = 1800;
constexpr SHORT kTooLargeReplacement = 120;
constexpr LONG kTicksPerSecond = 25;

// Which option an argument is, from its first two characters.
char OptionLetter(const char* arg) {
    if (arg[0] != '/' && arg[0] != '-') return 0;
    switch (arg[1]) {
    case 'T': case 't': return 'T';
    case 'N': case 'n': return 'N';
    case 'K': case 'k': return 'K';
    case 'R': case 'r': return 'R';
    default: return 0;
    }
}

}  // namespace

SHORT ParseTimeoutSeconds(const char* text) {
    while (*text == ' ' || *text == '\t') ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    USHORT value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) value = USHORT(value * 10u + USHORT(*text - '0'));
    if (negative) value = USHORT(0u - value);
    return SHORT(value);
}

ULONG TimeoutToTicks(SHORT seconds, bool* tooLarge) {
    *tooLarge = seconds > kMaxTimeoutSeconds;
    if (*tooLarge) seconds = kTooLargeReplacement;
    return ULONG(LONG(seconds) * kTicksPerSecond);
}

CommandLineResult ParseCommandLine(std::span<const char* const> args) {
    CommandLineResult r;
    for (const char* arg : args) {
        if (!arg) break;
        if (*arg == '\0') {  // empty arguments are skipped
            ++r.used;
            continue;
        }
        char letter = OptionLetter(arg);
        if (!letter) break;
        ++r.used;
        switch (letter) {
        case 'T': {
            bool tooLarge = false;
            r.idleLimit = TimeoutToTicks(ParseTimeoutSeconds(arg + 2), &tooLarge);
            r.haveTimeout = true;
            if (tooLarge) r.hostOptions |= HO_NOMAINDLG | HO_TIMEOUTWARN;
            break;
        }
        case 'N': r.hostOptions |= HO_NOMAINDLG; break;
        case 'K': r.hostOptions |= HO_NOCLEAR; break;
        case 'R': r.drawFlags |= DF_RANDOM; break;
        }
    }
    return r;
}

void ApplyCommandLine(const CommandLineResult& r) {
    HostOptions = BYTE(HostOptions | r.hostOptions);
    DrawFlags = BYTE(DrawFlags | r.drawFlags);
    if (r.haveTimeout) IdleLimit = r.idleLimit;
}
