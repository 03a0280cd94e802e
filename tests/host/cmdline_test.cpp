// cmdline_test.cpp — the host's command line: spellings, the /T number and
// its 16-bit conversion, where parsing stops.
#include "cmdline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hoststate.h"
#include "modules/zeplomod.h"

namespace {

// Taking the vector by value lets each test pass a braced list of literals straight in; the
// literals outlive the call, so the pointers stay valid.
CommandLineResult Parse(std::vector<const char*> args) { return ParseCommandLine(args); }

// One /T spelling with its expected outcome. Ticks run at 25 per second, so /T600 expects 600 * 25
// = 15000.
struct TimeoutCase {
    std::vector<const char*> args;
    bool sets;  // false: the limit is left as it was
    // Compared only when sets is true; the 0 in the rows without a number is a filler.
    ULONG ticks;
    bool warns;
    std::string note;  // the one line for stderr, "" = none
};

class TimeoutTest : public ::testing::TestWithParam<TimeoutCase> {};

// Checks one row in full. The used count must equal the number of arguments, which proves that a
// number standing in its own argument, as in "/T" "5", is consumed together with its switch.
TEST_P(TimeoutTest, GivesTicksWarningAndNote) {
    const TimeoutCase& c = GetParam();
    CommandLineResult r = Parse(c.args);
    const std::string what = c.args[0];
    EXPECT_EQ(r.haveTimeout, c.sets) << what;
    if (c.sets) {
        EXPECT_EQ(r.idleLimit, c.ticks) << what;
    }
    // The two bits are expected together or not at all; masking with them keeps any other option
    // bit out of this comparison.
    BYTE warnBits = HO_NOMAINDLG | HO_TIMEOUTWARN;
    EXPECT_EQ(r.hostOptions & warnBits, c.warns ? warnBits : 0) << what;
    // Whole lists are compared, so a surplus note fails the row just as a missing one does.
    EXPECT_EQ(r.notes, c.note.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.note})
        << what;
    EXPECT_EQ(r.used, int(c.args.size())) << what;
}

const std::string kNoNumber = " gives no number of seconds; the time-out is left as it was";

// The rows sit on both sides of each limit. 1800 seconds is still taken as given (45000 ticks),
// while 1801 and 32767 both become 3000 ticks, which is 120 seconds, with the warning bits set.
// Digits end at the first other character, so "/T12abc" is 12, and a sign must touch its digits,
// so "/T- 5" has no number. A negative limit cast to ULONG becomes a huge tick count.
INSTANTIATE_TEST_SUITE_P(
    Table, TimeoutTest,
    ::testing::Values(
        TimeoutCase{{"/T600"}, true, 15000, false, ""}, TimeoutCase{{"/T1800"}, true, 45000, false, ""},
        TimeoutCase{{"/T1801"}, true, 3000, true, ""}, TimeoutCase{{"/T32767"}, true, 3000, true, ""},
        TimeoutCase{{"-t5"}, true, 125, false, ""}, TimeoutCase{{"/t 12"}, true, 300, false, ""},
        TimeoutCase{{"/T\t \t7"}, true, 175, false, ""}, TimeoutCase{{"/T+9"}, true, 225, false, ""},
        TimeoutCase{{"/T12abc"}, true, 300, false, ""},
        // The number in the next argument.
        TimeoutCase{{"/T", "5"}, true, 125, false, ""}, TimeoutCase{{"-t", " 30 "}, true, 750, false, ""},
        TimeoutCase{{"/T", "1801"}, true, 3000, true, ""},
        // No number: the limit it had, and a note.
        TimeoutCase{{"/T"}, false, 0, false, "zeplo: '/T'" + kNoNumber},
        TimeoutCase{{"/Tx"}, false, 0, false, "zeplo: '/Tx'" + kNoNumber},
        TimeoutCase{{"/T- 5"}, false, 0, false, "zeplo: '/T- 5'" + kNoNumber},
        // Below a second: one second, so input still hides the saver.
        TimeoutCase{{"/T0"}, true, 25, false, "zeplo: time-out '/T0' is below one second; using 1 second"},
        TimeoutCase{
            {"/T", "0"}, true, 25, false, "zeplo: time-out '/T 0' is below one second; using 1 second"},
        // 40000 wraps to -25536; negatives are kept and never expire.
        TimeoutCase{{"/T40000"},
                    true,
                    ULONG(-25536L * 25),
                    false,
                    "zeplo: time-out '/T40000' never activates by itself"},
        TimeoutCase{{"/T-1"}, true, ULONG(-25L), false, "zeplo: time-out '/T-1' never activates by itself"},
        // 65536 + 60 wraps to 60.
        TimeoutCase{{"/T65596"}, true, 1500, false, ""}));

// A note belongs to the time-out in force at the end: /T0 and /T-5 would each give one alone, but
// the later /T30 replaces both and leaves 30 * 25 = 750 ticks. In the second call the time-out's
// note comes before the one about the argument that stopped parsing.
TEST(ParseCommandLine, NotesOnlyTheTimeoutThatCounts) {
    CommandLineResult r = Parse({"/T0", "/T-5", "/T30"});
    EXPECT_EQ(r.idleLimit, 750u);
    EXPECT_TRUE(r.notes.empty());
    r = Parse({"/T30", "/T-5", "junk"});
    EXPECT_EQ(r.notes, (std::vector<std::string>{"zeplo: time-out '/T-5' never activates by itself",
                                                 "zeplo: ignoring 'junk' and what follows"}));
}

struct InfoCase {
    std::vector<const char*> args;
    CommandLineAction action;
};

class InfoTest : public ::testing::TestWithParam<InfoCase> {};

TEST_P(InfoTest, AnswersBeforeAnythingElse) { EXPECT_EQ(Parse(GetParam().args).action, GetParam().action); }

// The first information option wins, so --version before --help gives Version. Unlike the
// switches, -h must match whole: "-help" is no request for help.
INSTANTIATE_TEST_SUITE_P(
    Table, InfoTest,
    ::testing::Values(InfoCase{{"--help"}, CommandLineAction::Help},
                      InfoCase{{"-h"}, CommandLineAction::Help}, InfoCase{{"/?"}, CommandLineAction::Help},
                      InfoCase{{"/N", "--help"}, CommandLineAction::Help},
                      InfoCase{{"--version"}, CommandLineAction::Version},
                      InfoCase{{"/K", "--version", "--help"}, CommandLineAction::Version},
                      // Parsing stopped before it.
                      InfoCase{{"junk", "--help"}, CommandLineAction::Run},
                      InfoCase{{"-help"}, CommandLineAction::Run}, InfoCase{{"/N"}, CommandLineAction::Run}));

// Looks only for fragments, so the wording around them may change freely.
TEST(UsageText, NamesTheOptionsTheEnvironmentAndHowToStop) {
    const std::string text = UsageText();
    for (const char* part : {"Zeplo! Screen Saver", "/T seconds", "/N", "/K", "/R", "--version", "SIGTERM",
                             "DISPLAY", "ZPM_DRIVER", "USER_INI", "LIBPATH", "ZEPLO_FPS"})
        EXPECT_NE(text.find(part), std::string::npos) << part;
    EXPECT_NE(VersionText().find("Zeplo! Screen Saver"), std::string::npos);
}

TEST(ParseTimeoutSeconds, ReadsLikeA16BitConversion) {
    EXPECT_EQ(ParseTimeoutSeconds(""), 0);
    EXPECT_EQ(ParseTimeoutSeconds("  -32768"), -32768);
    EXPECT_EQ(ParseTimeoutSeconds("32768"), -32768);
    EXPECT_EQ(ParseTimeoutSeconds("\n5"), 0);  // only blanks and tabs are skipped
    // The flag starts as true so that the false below can only come from the call; the next call
    // then has to turn it back to true. It tells a real "0" from text without digits, as both
    // return 0.
    bool digits = true;
    EXPECT_EQ(ParseTimeoutSeconds(" -", &digits), 0);
    EXPECT_FALSE(digits);
    EXPECT_EQ(ParseTimeoutSeconds("0", &digits), 0);
    EXPECT_TRUE(digits);
}

struct SwitchCase {
    std::vector<const char*> args;
    BYTE hostOptions;
    BYTE drawFlags;
    // Arguments consumed before parsing stopped, counting skipped empty ones.
    int used;
};

class SwitchTest : public ::testing::TestWithParam<SwitchCase> {};

// Compares the option bytes whole, so a stray bit fails too.
TEST_P(SwitchTest, SetsBitsAndStopsWhereItShould) {
    const SwitchCase& c = GetParam();
    CommandLineResult r = Parse(c.args);
    EXPECT_EQ(r.hostOptions, c.hostOptions);
    EXPECT_EQ(r.drawFlags, c.drawFlags);
    EXPECT_EQ(r.used, c.used);
}

// "/T" does not swallow a following "/N" as its number; the switch still takes effect. The warning
// bits from /T1801 remain set even though /T5 follows.
INSTANTIATE_TEST_SUITE_P(
    Table, SwitchTest,
    ::testing::Values(SwitchCase{{"/N"}, HO_NOMAINDLG, 0, 1}, SwitchCase{{"-n"}, HO_NOMAINDLG, 0, 1},
                      SwitchCase{{"/k"}, HO_NOCLEAR, 0, 1}, SwitchCase{{"-K"}, HO_NOCLEAR, 0, 1},
                      SwitchCase{{"/R"}, 0, DF_RANDOM, 1}, SwitchCase{{"-r"}, 0, DF_RANDOM, 1},
                      // Only the first two characters count.
                      SwitchCase{{"/Nonsense"}, HO_NOMAINDLG, 0, 1}, SwitchCase{{"/nb"}, HO_NOMAINDLG, 0, 1},
                      // Parsing stops at the first unknown argument.
                      SwitchCase{{"/N", "junk", "/K"}, HO_NOMAINDLG, 0, 1}, SwitchCase{{"/X", "/N"}, 0, 0, 0},
                      SwitchCase{{"N"}, 0, 0, 0}, SwitchCase{{"/"}, 0, 0, 0}, SwitchCase{{"\\N"}, 0, 0, 0},
                      // Empty arguments are skipped.
                      SwitchCase{{"", "/K", "", "/R"}, HO_NOCLEAR, DF_RANDOM, 4},
                      SwitchCase{{"/Tx", "/N"}, HO_NOMAINDLG, 0, 2},
                      SwitchCase{{"/T", "/N"}, HO_NOMAINDLG, 0, 2},
                      SwitchCase{{"/T1801", "/T5"}, HO_NOMAINDLG | HO_TIMEOUTWARN, 0, 2}));

TEST(ParseCommandLine, LastTimeoutWins) {
    CommandLineResult r = Parse({"/T1801", "/T5"});
    EXPECT_EQ(r.idleLimit, 125u);
    EXPECT_FALSE(Parse({"/N"}).haveTimeout);
}

// Works on the global settings, and each step builds on the one before: HO_RUNPGM plays a loaded
// option that must survive the OR, and the 25 ticks set by /T0 are what /Tx must leave alone.
TEST(ApplyCommandLine, OrsIntoLoadedStateAndKeepsLimitWithoutT) {
    HostOptions = HO_RUNPGM;
    DrawFlags = 0;
    IdleLimit = 60;
    ApplyCommandLine(Parse({"/K", "/R"}));
    EXPECT_EQ(HostOptions, HO_RUNPGM | HO_NOCLEAR);
    EXPECT_EQ(DrawFlags, DF_RANDOM);
    EXPECT_EQ(IdleLimit, 60u);  // 60 ticks, not 60 seconds
    ApplyCommandLine(Parse({"/T0"}));
    EXPECT_EQ(IdleLimit, 25u);
    ApplyCommandLine(Parse({"/Tx"}));
    EXPECT_EQ(IdleLimit, 25u);
    // The globals are shared by the whole test process, so the option bits are cleared for
    // whatever runs next.
    HostOptions = 0;
    DrawFlags = 0;
}

}  // namespace
