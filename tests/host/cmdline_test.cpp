// cmdline_test.cpp — the host's command line: spellings, the /T number and
// its 16-bit conversion, where parsing stops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmdline.h"
#include "hoststate.h"
#include "modules/zeplomod.h"

namespace {

CommandLineResult Parse(std::vector<const char*> args) { return ParseCommandLine(args); }

struct TimeoutCase {
    const char* arg;
    ULONG ticks;
    bool warns;
};

class TimeoutTest : public ::testing::TestWithParam<TimeoutCase> {};

TEST_P(TimeoutTest, GivesTicksAndWarning) {
    const TimeoutCase& c = GetParam();
    CommandLineResult r = Parse({c.arg});
    EXPECT_TRUE(r.haveTimeout);
    EXPECT_EQ(r.idleLimit, c.ticks) << c.arg;
    BYTE warnBits = HO_NOMAINDLG | HO_TIMEOUTWARN;
    EXPECT_EQ(r.hostOptions & warnBits, c.warns ? warnBits : 0) << c.arg;
}

INSTANTIATE_TEST_SUITE_P(
    Table, TimeoutTest,
    ::testing::Values(TimeoutCase{"/T600", 15000, false}, TimeoutCase{"/T1800", 45000, false},
                      TimeoutCase{"/T1801", 3000, true}, TimeoutCase{"/T32767", 3000, true},
                      TimeoutCase{"/T", 0, false}, TimeoutCase{"/Tx", 0, false}, TimeoutCase{"-t5", 125, false},
                      TimeoutCase{"/t 12", 300, false}, TimeoutCase{"/T\t \t7", 175, false},
                      TimeoutCase{"/T+9", 225, false}, TimeoutCase{"/T12abc", 300, false},
                      TimeoutCase{"/T- 5", 0, false},
                      // 40000 wraps to -25536; negatives are kept and never expire.
                      TimeoutCase{"/T40000", ULONG(-25536L * 25), false},
                      TimeoutCase{"/T-1", ULONG(-25L), false},
                      // 65536 + 60 wraps to 60.
                      TimeoutCase{"/T65596", 1500, false}));

TEST(ParseTimeoutSeconds, ReadsLikeA16BitConversion) {
    EXPECT_EQ(ParseTimeoutSeconds(""), 0);
    EXPECT_EQ(ParseTimeoutSeconds("  -32768"), -32768);
    EXPECT_EQ(ParseTimeoutSeconds("32768"), -32768);
    EXPECT_EQ(ParseTimeoutSeconds("\n5"), 0);  // only blanks and tabs are skipped
}

struct SwitchCase {
    std::vector<const char*> args;
    BYTE hostOptions;
    BYTE drawFlags;
    int used;
};

class SwitchTest : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(SwitchTest, SetsBitsAndStopsWhereItShould) {
    const SwitchCase& c = GetParam();
    CommandLineResult r = Parse(c.args);
    EXPECT_EQ(r.hostOptions, c.hostOptions);
    EXPECT_EQ(r.drawFlags, c.drawFlags);
    EXPECT_EQ(r.used, c.used);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SwitchTest,
    ::testing::Values(
        SwitchCase{{"/N"}, HO_NOMAINDLG, 0, 1}, SwitchCase{{"-n"}, HO_NOMAINDLG, 0, 1},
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
        SwitchCase{{"/T1801", "/T5"}, HO_NOMAINDLG | HO_TIMEOUTWARN, 0, 2}));

TEST(ParseCommandLine, LastTimeoutWins) {
    CommandLineResult r = Parse({"/T1801", "/T5"});
    EXPECT_EQ(r.idleLimit, 125u);
    EXPECT_FALSE(Parse({"/N"}).haveTimeout);
}

TEST(ApplyCommandLine, OrsIntoLoadedStateAndKeepsLimitWithoutT) {
    HostOptions = HO_RUNPGM;
    DrawFlags = 0;
    IdleLimit = 60;
    ApplyCommandLine(Parse({"/K", "/R"}));
    EXPECT_EQ(HostOptions, HO_RUNPGM | HO_NOCLEAR);
    EXPECT_EQ(DrawFlags, DF_RANDOM);
    EXPECT_EQ(IdleLimit, 60u);  // 60 ticks, not 60 seconds
    ApplyCommandLine(Parse({"/T0"}));
    EXPECT_EQ(IdleLimit, 0u);
    HostOptions = 0;
    DrawFlags = 0;
}

}  // namespace
