// plot_test.cpp — the plotted figures and their toolkit, through the built
// library: the world mapping, the highest common factor, and figures whose
// random choices the test picks by setting the clock.
#include <atomic>
#include <cmath>
#include <thread>

#include "seeded.h"

namespace drawtest {
namespace {

using Lines = std::vector<std::string>;
using PFNFX = LONG (*)(float);
using PFNHCF = SHORT (*)(SHORT, SHORT);

// The journal text of a fill over the whole 640 by 480 window, so a test that compares against it
// must open its window at exactly that size.
const std::string kClear = "WinFillRect(0,0,640,480,-1)";

// Find returns the line count when nothing matches, so a fill of any rectangle or colour counts
// here.
bool HasClear(const Lines& lines) { return Find(lines, "WinFillRect") != lines.size(); }

struct HcfCase {
    SHORT a, b, hcf;
};

// The pairs 12, 8 and 8, 12 show that the order of the arguments does not matter; 13, 2 covers
// numbers with no common factor but 1.
TEST(PlotToolkit, HighestCommonFactor) {
    DrawLib lib;
    auto hcf = lib.sym<PFNHCF>("_hcf");
    ASSERT_NE(hcf, nullptr);
    for (const HcfCase& c : {HcfCase{12, 8, 4}, HcfCase{8, 12, 4}, HcfCase{7, 7, 7}, HcfCase{13, 2, 1},
                             HcfCase{11, 11, 11}, HcfCase{9, 0, 9}})  // b = 0 answers a, no division by 0
        EXPECT_EQ(hcf(c.a, c.b), c.hcf) << c.a << ", " << c.b;
}

TEST(PlotToolkit, WorldOfFortyOnSixHundredFortyPixels) {
    DrawLib lib;
    TopWindow w(0, 0, 640, 480);
    // This frame must come before the mapping calls, because it is the start-up that sets the
    // world they convert from. The expected pixels fit a scale of 639 / 40 = 15.975 per unit: x =
    // 0 lies 20 units from the left edge, 319.5 pixels, cut to 319. The height follows the
    // window's shape, 30 units on 479 pixels, so y = 0 gives 239.5, cut to 239.
    lib.Frame(w.hwnd, 7, 1, kReset);  // Spirograph's world is 40 wide
    auto fx = lib.sym<PFNFX>("_fx");
    auto fy = lib.sym<PFNFX>("_fy");
    // Stops the test before a call through a null pointer; sym has already reported the missing
    // name.
    ASSERT_TRUE(fx && fy);
    EXPECT_EQ(fx(0.0f), 319);
    EXPECT_EQ(fx(20.0f), 639);
    EXPECT_EQ(fx(-20.0f), 0) << "-0.0000076 truncates towards zero";
    EXPECT_EQ(fy(0.0f), 239);
    EXPECT_EQ(fy(15.0f), 479);
    EXPECT_FLOAT_EQ(*lib.sym<float*>("_mu"), 0.1f);
    for (const char* name : {"_setup_coordinate_system", "_moveto", "_lineto"})
        EXPECT_NE(lib.sym<void*>(name), nullptr) << name;
}

TEST(Spirograph, EqualRadiiDrawLinesOfNoLengthForOneAndAHalfTurns) {
    const long s = SecondsWhere([](Generator& g) { return g.Below(12) + 2 == g.Below(10) + 2; });
    ASSERT_GE(s, 0);
    FixedClock clock(s);
    DrawLib lib;
    TopWindow w(0, 0, 640, 480);
    // Replays the library's random numbers, so the draws below must keep its order: the two radii,
    // the offset d, then the colour.
    Generator g = GeneratorAt(s);
    const LONG bigR = g.Below(12) + 2, r = g.Below(10) + 2, d = g.Below(6) + 2;
    const LONG colour = lib.sym<LONG*>("_colorTable")[g.Below(15)];
    // The expected lines rest on this equality: the start x is bigR - r + d, which is just d for
    // equal radii, and the pen then stays at that point.
    ASSERT_EQ(bigR, r);

    const Lines first = lib.Frame(w.hwnd, 7, 100, kReset);
    auto fx = lib.sym<PFNFX>("_fx");
    auto fy = lib.sym<PFNFX>("_fy");
    const std::string at = Pt2(fx(float(d)), fy(0.0f));
    const Lines step = {"GpiSetColor(" + std::to_string(colour) + ")", "GpiMove(" + at + ")",
                        "GpiLine(" + at + ")"};
    Lines expected = {"GpiMove(" + at + ")"};  // the new figure's start point
    expected.insert(expected.end(), step.begin(), step.end());
    EXPECT_EQ(first, expected);
    for (int i = 2; i <= 150; ++i) ASSERT_EQ(lib.Frame(w.hwnd, 7, 100), step) << "step " << i;

    // One turn, 150 steps: the next call starts the next figure over this one.
    const LONG bigR2 = g.Below(12) + 2, r2 = g.Below(10) + 2, d2 = g.Below(6) + 2;
    // The generator carries on from the first figure's draws, so these radii are the ones the
    // library takes next. This call records the start move alone, without the colour and line that
    // followed it in the very first frame.
    EXPECT_EQ(lib.Frame(w.hwnd, 7, 100), Lines{"GpiMove(" + Pt2(fx(float(bigR2 - r2 + d2)), fy(0.0f)) + ")"});
}

struct FigureCountCase {
    LONG param;
    int clears;  // in twelve figures
};

// A positive parameter n gives 12 / n clears, rounded down: with 5 the window is cleared after
// figures 5 and 10, and the last two stay.
class SpirographFigures : public testing::TestWithParam<FigureCountCase> {};

// With the idle flag at 0 every call ends a figure.
TEST_P(SpirographFigures, WindowIsClearedAfterAsManyFiguresAsTheParameterSays) {
    DrawLib lib;
    TopWindow w(0, 0, 640, 480);
    // Passed by address in place of the nonzero flag that Frame supplies by default.
    BYTE idle = 0;
    int clears = 0;
    for (int i = 0; i < 12; ++i) {
        const Lines lines = lib.Frame(w.hwnd, 7, GetParam().param, i == 0 ? kReset : 0, &idle);
        if (HasClear(lines)) {
            EXPECT_EQ(lines.back(), kClear);
            ++clears;
        }
    }
    EXPECT_EQ(clears, GetParam().clears);
}

// Zero behaves like 1. The value 0x10000 must give no clear, which shows the parameter is not cut
// to its low 16 bits; a cut would leave 0 and clear twelve times.
INSTANTIATE_TEST_SUITE_P(Parameters, SpirographFigures,
                         testing::Values(FigureCountCase{0, 12}, FigureCountCase{1, 12},
                                         FigureCountCase{3, 4}, FigureCountCase{5, 2}, FigureCountCase{-1, 0},
                                         FigureCountCase{0x10000, 0}));

struct ArmsCase {
    LONG param;
    int arms;
};

class SpiralArms : public testing::TestWithParam<ArmsCase> {};

TEST_P(SpiralArms, ArmsFromTheLowSixteenBitsOfTheParameter) {
    constexpr long kSeconds = 4242;
    FixedClock clock(kSeconds);
    // The first random number sets the steps in an arm, a multiple of 100 from 400 to 1300.
    const LONG steps = (GeneratorAt(kSeconds).Below(10) + 4) * 100;
    DrawLib lib;
    TopWindow w(0, 0, 640, 480);
    const int arms = GetParam().arms;
    int lines = 0;
    for (LONG frame = 1; frame <= arms * steps; ++frame) {
        const Lines l = lib.Frame(w.hwnd, 14, GetParam().param, frame == 1 ? kReset : 0);
        ASSERT_FALSE(HasClear(l)) << "frame " << frame;
        // Counts frames that drew something. Three arms of 400 steps would give 3 * 399 = 1197
        // such frames out of 1200, as one frame in each arm records nothing.
        lines += l.empty() ? 0 : 1;
    }
    EXPECT_EQ(lines, arms * (steps - 1)) << "each arm is drawn with one segment fewer than its steps";
    EXPECT_EQ(lib.Frame(w.hwnd, 14, GetParam().param), Lines{kClear});
}

// Only the low 16 bits count here: 65536 leaves 0, which is raised to 1 as -5 is, and 65536 + 2
// leaves 2.
INSTANTIATE_TEST_SUITE_P(Parameters, SpiralArms,
                         testing::Values(ArmsCase{0, 1}, ArmsCase{-5, 1}, ArmsCase{65536, 1}, ArmsCase{3, 3},
                                         ArmsCase{65536 + 2, 2}));

TEST(Rose, TwoPointsPerRingTakeFiveFramesARingAndPauseAtTheEnd) {
    // Both draws are made in the library's order, rings before points. Keeping rings below 12
    // limits the run to at most 55 frames.
    const long s = SecondsWhere([](Generator& g) {
        const LONG rings = g.Below(30) + 5;
        return g.Below(40) + 2 == 2 && rings < 12;
    });
    ASSERT_GE(s, 0);
    FixedClock clock(s);
    Generator g = GeneratorAt(s);
    const LONG rings = g.Below(30) + 5;
    DrawLib lib;
    TopWindow w(0, 0, 640, 480);
    int triangles = 0;
    for (LONG frame = 1; frame <= rings * 5; ++frame) {
        const Lines l = lib.Frame(w.hwnd, 8, 0, frame == 1 ? kReset : 0);
        ASSERT_FALSE(HasClear(l)) << "frame " << frame;
        // Per ring: two points, two triangles, the copy.
        const bool triangle = (frame - 1) % 5 == 2 || (frame - 1) % 5 == 3;
        if (triangle) {
            // The size check has to be fatal, since the lines below index up to l[5].
            ASSERT_EQ(l.size(), 10u) << "frame " << frame << ": " << testing::PrintToString(l);
            EXPECT_EQ(l[1], "GpiBeginArea(1)");
            EXPECT_TRUE(StartsWith(l[3], "GpiPolyLine("));
            EXPECT_EQ(l[5], "GpiSetColor(-2)") << "a white outline";
            ++triangles;
        } else {
            EXPECT_TRUE(l.empty() || (frame == 1 && l == Lines{"GpiSetPattern(16)"}))
                << "frame " << frame << ": " << testing::PrintToString(l);
        }
    }
    EXPECT_EQ(triangles, rings * 2);
    const ULONG before = DosQueryMilliseconds();
    EXPECT_EQ(lib.Frame(w.hwnd, 8, 0), Lines{kClear});
    EXPECT_GE(DosQueryMilliseconds() - before, 2000u) << "the finished rose stays up for two seconds";
}

// Point to Point with three points on the circle: a clock whose first
// random number picks them.
class PointToPoint : public testing::Test {
protected:
    // Runs after the members are built; a failure here keeps the test body from running without a
    // usable seed.
    void SetUp() override { ASSERT_GE(seconds, 0); }
    const long seconds = SecondsWhere([](Generator& g) { return g.Below(40) == 0; });
    // Members are built in declaration order, so the clock is set before the library loads and is
    // given back only after the library is unloaded.
    FixedClock clock{seconds};
    DrawLib lib;
    TopWindow w{0, 0, 640, 480};
};

TEST_F(PointToPoint, ThreePointsDrawATriangleInFiveFramesAndEndOnTheSixth) {
    const Lines first = lib.Frame(w.hwnd, 17, 0, kReset);
    auto fx = lib.sym<PFNFX>("_fx");
    auto fy = lib.sym<PFNFX>("_fy");
    // The angle is rounded to float at each step, as the expected corners need: a slightly
    // different angle could cut to a neighbouring pixel.
    const float step = float(6.283185307 / 3);
    const float theta2 = float(double(step) + double(step));
    auto at = [&](double theta) {
        return Pt2(fx(float(std::cos(double(float(theta))))), fy(float(std::sin(double(float(theta))))));
    };
    const std::string a0 = at(0), a1 = at(step), a2 = at(theta2);
    const std::string colour = "GpiSetColor(" + std::to_string(lib.sym<LONG*>("_colorTable")[1]) + ")";
    // The pairs 0-1, 0-2 and 1-2 are drawn on frames 1, 2 and 4. Frames 3 and 5 only set the
    // colour, and frame 6 clears.
    const std::vector<Lines> expected = {
        {colour, "GpiMove(" + a0 + ")", "GpiLine(" + a1 + ")"},
        {colour, "GpiMove(" + a0 + ")", "GpiLine(" + a2 + ")"},
        {colour},
        {colour, "GpiMove(" + a1 + ")", "GpiLine(" + a2 + ")"},
        {colour},
        {colour, kClear},
    };
    EXPECT_EQ(first, expected[0]);
    for (size_t i = 1; i < expected.size(); ++i) {
        const ULONG before = DosQueryMilliseconds();
        EXPECT_EQ(lib.Frame(w.hwnd, 17, 0), expected[i]) << "frame " << i + 1;
        if (i == 5) {
            EXPECT_GE(DosQueryMilliseconds() - before, 2000u) << "the pause before the clear";
        }
    }
    const Lines next = lib.Frame(w.hwnd, 17, 0);
    ASSERT_FALSE(next.empty());
    EXPECT_EQ(next[0], "GpiSetColor(" + std::to_string(lib.sym<LONG*>("_colorTable")[2]) + ")")
        << "the next figure takes the next colour";
}

// The user's input during the pause: the caller's other thread clears the
// idle flag once the last frame has set its colour, and the call ends soon
// after, the figure still cleared away.
TEST_F(PointToPoint, ClearingTheIdleFlagDuringThePauseEndsItPromptly) {
    for (int frame = 1; frame <= 5; ++frame) lib.Frame(w.hwnd, 17, 0, frame == 1 ? kReset : 0);
    const std::string colour = "GpiSetColor(" + std::to_string(lib.sym<LONG*>("_colorTable")[1]) + ")";

    BYTE idle = 1;
    std::atomic<bool> returned{false};
    std::atomic<ULONG> clearedAt{0};
    // Empties the journal so that a nonzero count can only come from the sixth frame, which is
    // what the thread waits for.
    ZpmJournalClear();
    // The returned flag lets the thread finish even if the frame records nothing; without it the
    // join could wait forever.
    std::thread user([&] {
        while (!returned && ZpmJournalCount() == 0) DosSleep(1);
        // Taken before the store, so the measured delay can't come out shorter than the real one.
        clearedAt = DosQueryMilliseconds();
        std::atomic_ref<BYTE>(idle).store(0);
    });
    const ULONG start = DosQueryMilliseconds();
    const Lines last = lib.Frame(w.hwnd, 17, 0, 0, &idle);
    const ULONG end = DosQueryMilliseconds();
    returned = true;
    user.join();
    EXPECT_EQ(last, (Lines{colour, kClear}));
    EXPECT_LT(end - clearedAt, 1000u) << "returned " << end - clearedAt << " ms after the flag was cleared";
    EXPECT_LT(end - start, 2000u) << "the pause did not run its full length";
}

TEST(SpiralingSquares, FiftyOneSquaresThenTheSameAgainInNewColours) {
    DrawLib lib;
    TopWindow w(0, 0, 640, 480);
    // The index wraps after 15 entries, so frame 15 uses entry 0 and frame 52 entry 7.
    auto colour = [&](int n) {
        return "GpiSetColor(" + std::to_string(lib.sym<LONG*>("_colorTable")[n % 15]) + ")";
    };
    std::vector<Lines> run;
    for (int frame = 1; frame <= 53; ++frame)
        run.push_back(lib.Frame(w.hwnd, 16, 0, frame == 1 ? kReset : 0));
    // A world 3 wide gives 639 / 3 = 213 pixels per unit: x = -1 is 0.5 units from the left,
    // 106.5, cut to 106, and x = 1 gives 532.5, cut to 532. The height is 2.25 units on 479
    // pixels, so y = 1 lands on 452 and y = -1 on 26.
    EXPECT_EQ(run[0], (Lines{colour(1), "GpiMove(106,452)", "GpiLine(532,452)", "GpiLine(532,26)",
                             "GpiLine(106,26)", "GpiLine(106,452)"}))
        << "the square of corners (±1, ±1) in a world 3 wide";
    for (int frame = 1; frame <= 51; ++frame) {
        ASSERT_EQ(run[frame - 1].size(), 6u) << frame;
        EXPECT_EQ(run[frame - 1][0], colour(frame));
    }
    EXPECT_EQ(run[51], Lines{colour(52)}) << "frame 52 only steps the colour";
    Lines again = run[52];
    // The colour is the one line meant to differ, entry 8 against entry 1, so it is levelled here
    // and checked separately below.
    again[0] = run[0][0];
    EXPECT_EQ(again, run[0]) << "frame 53 starts the same squares, without clearing";
    EXPECT_EQ(run[52][0], colour(53));
    // The squares shrink and turn: the second one's corners moved a tenth of the way.
    EXPECT_NE(run[1], run[0]);
}

}  // namespace
}  // namespace drawtest
