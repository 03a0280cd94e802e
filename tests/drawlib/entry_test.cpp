// entry_test.cpp — ZEPDRAW's entry point as a caller sees it: the queries,
// the first call, the latched number, the range rule and the z-order check.
#include <cstring>

#include "drawlib_harness.h"

namespace drawtest {
namespace {

// The index is the algorithm's number, so the order matters: the tests pass these numbers to the
// library and the name slots are compared by position.
const char* const kNames[27] = {
    "Flex",
    "Randomized Flex",
    "Star Field",
    "Moving Stars",
    "Warping Stars",
    "'Breathing' Stars",
    "Blank Screen",
    "Spirograph(tm)",
    "Rose",
    "Random Fade to black",
    "Wipe Down to black",
    "Wipe Right to black",
    "Spinning Stars",
    "Bouncing Smiley",
    "Spirals",
    "Breakdown",
    "Spiraling Squares",
    "Point to Point",
    "Binky",
    "QuadFlex",
    "BoxFlex",
    "TriangleFlex",
    "OvalFlex",
    "BezierFlex",
    "FilletFlex",
    "Dual Flex",
    "X Flex",
};

TEST(DrawQueries, NamesInFortyByteSlotsAndEraseFlags) {
    DrawLib lib;
    USHORT count = 0;
    PSZ names = nullptr;
    lib.queryGraphics(&count, &names);
    ASSERT_EQ(count, 27);
    ASSERT_NE(names, nullptr);
    EXPECT_STREQ(names, "Flex");
    // 18 * 40 = 720, which fixes the slot size independently of the loop below.
    EXPECT_STREQ(names + 720, "Binky");
    for (int n = 0; n < 27; ++n) {
        const char* slot = names + 40 * n;
        EXPECT_STREQ(slot, kNames[n]) << "slot " << n;
        // The rest of a slot must be zero, not only the byte that ends the name.
        for (size_t i = std::strlen(slot); i < 40; ++i)
            EXPECT_EQ(slot[i], 0) << "slot " << n << " byte " << i;
        // Only the fade and the two wipes, 9 to 11, have an erase flag of 0.
        const USHORT expected = (n >= 9 && n <= 11) ? 0 : 1;
        EXPECT_EQ(lib.queryErase(USHORT(n)), expected) << n;
        EXPECT_EQ(lib.sym<USHORT*>("_algTable")[n], expected) << n;
    }
    // The query hands out the address of the library's own table, not of a copy.
    EXPECT_EQ(lib.sym<char*>("_algNames"), names);
    EXPECT_STREQ(lib.sym<const char*>("ZpmDescription"), "Draw Procedure for Zeplo! Screen Saver");
    // Outside the table: no read past it.
    EXPECT_EQ(lib.queryErase(27), 1);
    EXPECT_EQ(lib.queryErase(65535), 1);
}

TEST(DrawExports, EveryRoutineAndTableOfTheFirstFamilies) {
    DrawLib lib;
    // sym() reports a failure itself when a name is not found, so this test checks only that the
    // names are exported, not what they hold.
    for (const char* name : {"_generateSlopes", "_generateBoxSlopes", "_colorTable",    "_curColor",
                             "_slopeCount",     "_loop_count",        "_box_qix",       "_triangle_qix",
                             "_oval_qix",       "_spline_qix",        "_fillet_qix",    "_x_qix",
                             "_dual_qix",       "_makeStar",          "_cycleStar",     "_makeWarpStar",
                             "_cycleWarpStar",  "_makeSpinStar",      "_cycleSpinStar", "_CheckZRange",
                             "_starColorTable", "_zRanges",           "_algNames",      "_algTable"})
        EXPECT_NE(lib.sym<void*>(name), nullptr) << name;
}

// A plain Flex frame: colour, the new line, black, the oldest line.
bool IsLineFlexFrame(const std::vector<std::string>& lines) {
    // The size is tested first, so the indexing after it stays in range. The black line takes the
    // oldest one off the screen again.
    return lines.size() == 6 && StartsWith(lines[0], "GpiSetColor(") && StartsWith(lines[1], "GpiMove(") &&
           StartsWith(lines[2], "GpiLine(") && lines[3] == "GpiSetColor(-1)" &&
           StartsWith(lines[4], "GpiMove(") && StartsWith(lines[5], "GpiLine(");
}

// A Star Field frame: a colour and a two-pixel dash.
bool IsDashFrame(const std::vector<std::string>& lines) {
    // The shape must be known before PointOf() reads the coordinates.
    if (lines.size() != 3 || !StartsWith(lines[0], "GpiSetColor(") || !StartsWith(lines[1], "GpiMove("))
        return false;
    const Pt a = PointOf(lines[1]), b = PointOf(lines[2]);
    // Both ends of a line are drawn, so an end one pel to the right makes two pixels.
    return StartsWith(lines[2], "GpiLine(") && b.x == a.x + 1 && b.y == a.y;
}

// No reset flag is passed. A freshly loaded library has to start the algorithm by itself.
TEST(DrawPreamble, FirstCallWithoutResetStartsTheAlgorithm) {
    DrawLib lib;
    TopWindow w(0, 0, 640, 480);
    const auto first = lib.Frame(w.hwnd, 0);
    ASSERT_TRUE(IsLineFlexFrame(first)) << testing::PrintToString(first);
    EXPECT_EQ(first[0], "GpiSetColor(10)") << "_curColor starts at 0: CLR_DARKRED";
    EXPECT_EQ(first[4], "GpiMove(0,0)") << "the cleared history collapses onto the origin";
    EXPECT_EQ(first[5], "GpiLine(0,0)");
}

TEST(DrawPreamble, NumberIsLatchedUntilAReset) {
    DrawLib lib;
    TopWindow w(0, 0, 640, 480);
    ASSERT_TRUE(IsLineFlexFrame(lib.Frame(w.hwnd, 0)));
    // The 2 is ignored because the flags are 0, and the frames keep Flex's six calls.
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(IsLineFlexFrame(lib.Frame(w.hwnd, 2))) << "Flex goes on";
    EXPECT_TRUE(IsDashFrame(lib.Frame(w.hwnd, 2, 0, kReset))) << "with bit 0 Star Field starts";
    // 0xFFFE has all bits but bit 0 set. The new number 0 is therefore ignored and Star Field goes
    // on.
    EXPECT_TRUE(IsDashFrame(lib.Frame(w.hwnd, 0, 0, 0xFFFE))) << "bits other than 0 are ignored";
}

// What the frames of a number should look like: the six calls of Flex, or an empty journal.
enum class Runs { LineFlex, Nothing };

struct RangeCase {
    LONG number;
    Runs runs;
};

class DrawRange : public testing::TestWithParam<RangeCase> {};

TEST_P(DrawRange, NumbersOutsideTheTable) {
    DrawLib lib;
    TopWindow w(0, 0, 320, 200);
    // The first frame resets and the next two do not, so the choice made for the number has to
    // last.
    for (int i = 0; i < 3; ++i) {
        const auto lines = lib.Frame(w.hwnd, GetParam().number, 0, i == 0 ? kReset : 0);
        if (GetParam().runs == Runs::LineFlex)
            EXPECT_TRUE(IsLineFlexFrame(lines)) << testing::PrintToString(lines);
        else
            EXPECT_TRUE(lines.empty()) << testing::PrintToString(lines);
    }
}

// The upper limit is tested on the full number: 65542 has 6 in its low 16 bits, which would be
// Blank Screen, yet it runs Flex. Negative numbers pass that test and are then cut to 16 bits, so
// -65530 becomes 6 and draws nothing, while -65535 becomes 1, whose frames have the same six calls
// as Flex.
INSTANTIATE_TEST_SUITE_P(Numbers, DrawRange,
                         testing::Values(RangeCase{27, Runs::LineFlex}, RangeCase{1000, Runs::LineFlex},
                                         RangeCase{65542, Runs::LineFlex},   // above 26: Flex
                                         RangeCase{-1, Runs::Nothing},       // low 16 bits 65535
                                         RangeCase{-65536, Runs::LineFlex},  // low 16 bits 0
                                         RangeCase{-65535, Runs::LineFlex},  // low 16 bits 1
                                         RangeCase{-65530, Runs::Nothing},   // low 16 bits 6
                                         RangeCase{6, Runs::Nothing}));

TEST(DrawZOrder, CoveredWindowIsRaisedAndBlackenedBeforeDrawing) {
    // The numbers include two that draw nothing, -1 and 6, so the z-order check is shown not to
    // depend on what the algorithm draws.
    for (const LONG number : {0L, -1L, 6L, 4L}) {
        SCOPED_TRACE(number);
        DrawLib lib;
        TopWindow w(0, 0, 400, 300);
        const auto quiet = lib.Frame(w.hwnd, number, 0, kReset);
        EXPECT_EQ(Find(quiet, "WinFillRect"), quiet.size()) << "on top already: no fill";
        // The newer window comes out on top, which the next line makes sure of.
        TopWindow cover(50, 50, 100, 100);
        ASSERT_EQ(Topmost(), cover.hwnd);
        const auto lines = lib.Frame(w.hwnd, number);
        // Stops here on an empty journal, before its first line is read.
        ASSERT_FALSE(lines.empty());
        // The whole window, also while a star algorithm has moved its rectangle.
        EXPECT_EQ(lines[0], "WinFillRect(0,0,400,300,-1)");
        // The fill happens once, and before any other drawing call.
        EXPECT_EQ(Find(lines, "WinFillRect", 1), lines.size());
        EXPECT_EQ(Topmost(), w.hwnd);
        // The window was raised by the call before, so this one finds it on top and does not fill
        // again.
        const auto after = lib.Frame(w.hwnd, number);
        EXPECT_EQ(Find(after, "WinFillRect"), after.size());
    }
}

// A child is not among the desktop's own children, so unlike the covered window above it is not
// put right by one call, and the fill is repeated in all three frames.
TEST(DrawZOrder, ChildWindowIsBlackenedOnEveryCall) {
    DrawLib lib;
    TopWindow w(0, 0, 200, 100);
    const HWND child = WinCreateWindow(w.hwnd, Platform::kWindowClass, "", WS_VISIBLE, 0, 0, 200, 100, 0,
                                       HWND_TOP, 0, nullptr, nullptr);
    for (int i = 0; i < 3; ++i) {
        // Blank Screen draws nothing of its own, which leaves the fill as the only line.
        const auto lines = lib.Frame(child, 6, 0, i == 0 ? kReset : 0);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], "WinFillRect(0,0,200,100,-1)");
    }
    WinDestroyWindow(child);
}

// Start-up reseeds from the clock: the low 16 bits of the seconds, halved.
TEST(DrawPreamble, StartUpSeedsFromTheTime) {
    DrawLib lib;
    TopWindow w(0, 0, 640, 480);
    for (int attempt = 0; attempt < 5; ++attempt) {
        // The clock is not fixed here. The seconds are read before and after the call, and only if
        // they agree is the seed known.
        const ULONG before = DosQuerySeconds();
        const auto lines = lib.Frame(w.hwnd, 0, 0, kReset);
        if (DosQuerySeconds() != before) continue;  // a second boundary: try again
        // The low 16 bits are halved as a signed number: 2024 gives 1012, but 32769 counts as
        // -32767 and gives -16383, which is 49153 as a USHORT.
        Generator g{SeedAt(before)};
        // The order has to match the library's: both ends of the line first, then the four slopes.
        LONG ax = g.Below(640), ay = g.Below(480), bx = g.Below(640), by = g.Below(480);
        LONG slope[4];
        // A slope lies from -6 to 5 without 0. A draw of 6 gives 0 and is repeated, which uses up
        // one more number and shifts those that follow.
        for (LONG& s : slope) do
                s = g.Below(12) - 6;
            while (s == 0);
        // A coordinate that would leave 0 to `high` stays where it is for this frame. With a slope
        // of 5, 635 moves to 640, but 638 stays.
        auto bounce = [](LONG c, LONG s, LONG high) { return (c + s < 0 || c + s > high) ? c : c + s; };
        ax = bounce(ax, slope[0], 640), ay = bounce(ay, slope[1], 480);
        bx = bounce(bx, slope[2], 640), by = bounce(by, slope[3], 480);
        ASSERT_TRUE(IsLineFlexFrame(lines));
        // The first line drawn has already moved once from its random place.
        EXPECT_EQ(lines[1], "GpiMove(" + std::to_string(ax) + "," + std::to_string(ay) + ")");
        EXPECT_EQ(lines[2], "GpiLine(" + std::to_string(bx) + "," + std::to_string(by) + ")");
        return;
    }
    FAIL() << "the clock kept crossing seconds";
}

}  // namespace
}  // namespace drawtest

namespace drawtest {
namespace {

// Windows too small for a random place (width under 3, height under 1) put
// everything on the origin's row and column instead of dividing by zero.
TEST(DrawLimits, TinyWindowsDrawWithoutFault) {
    // Width 3 and height 1 are the smallest that are not too small; the other pairs fall below one
    // limit or both.
    for (const auto& [cx, cy] : {std::pair<SHORT, SHORT>{1, 1}, {2, 1}, {3, 1}, {1, 0}, {0, 0}}) {
        for (const LONG algorithm : {0L, 1L, 2L, 3L, 4L, 5L, 12L, 19L, 20L, 21L, 22L, 23L, 24L, 25L, 26L}) {
            SCOPED_TRACE(testing::Message() << cx << "x" << cy << " algorithm " << algorithm);
            // A new library for each pair and number, so a fault cannot depend on data from an
            // earlier case.
            DrawLib lib;
            TopWindow w(0, 0, cx, cy);
            for (int f = 0; f < 40; ++f) {
                const auto lines = lib.Frame(w.hwnd, algorithm, 0, f == 0 ? kReset : 0);
                // Star Field is the only one checked for its place; for the others it is enough
                // that 40 frames run through.
                if (algorithm == 2 && !lines.empty()) {
                    ASSERT_GE(lines.size(), 2u);
                    // The x is 0 at width 3 as well, not only at the widths below it.
                    EXPECT_EQ(PointOf(lines[1]).x, 0);
                }
            }
        }
    }
}

}  // namespace
}  // namespace drawtest
