// flex_test.cpp — the flex family through the built library: trail lengths,
// the colour cadence, the figures, bouncing and the randomize rule.  A small
// reference model of the points (the seed is the clock's, see SeedAt) gives
// the exact figures a frame must draw.
#include "drawlib_harness.h"

namespace drawtest {
namespace {

using Lines = std::vector<std::string>;

std::string P(LONG x, LONG y) { return std::to_string(x) + "," + std::to_string(y); }

// A frame's calls split at its colour changes: the new figure, then the erase.
struct Split {
    std::string color;
    Lines drawn, erased;
};

Split SplitFrame(const Lines& lines) {
    Split s;
    int colors = 0;
    for (const auto& l : lines) {
        if (StartsWith(l, "GpiSetColor(")) {
            if (colors++ == 0) s.color = l;
        } else {
            (colors <= 1 ? s.drawn : s.erased).push_back(l);
        }
    }
    return s;
}

// The flex points as the algorithm moves them, for a window at the origin.
struct PointModel {
    struct Point {
        LONG x, y, dx, dy;
    };
    Generator g;
    std::vector<Point> pts;
    LONG cx, cy;

    LONG Slope() {
        LONG s;
        do s = g.Below(12) - 6;
        while (s == 0);
        return s;
    }
    PointModel(ULONG seed, int count, LONG w, LONG h) : g{seed}, cx(w), cy(h) {
        pts.resize(size_t(count));
        for (auto& p : pts) p.x = g.Below(w), p.y = g.Below(h);
        for (auto& p : pts) p.dx = Slope(), p.dy = Slope();
    }
    void NewSlopes() {  // the line step's, A then B
        for (auto& p : pts) p.dx = Slope(), p.dy = Slope();
    }
    static void Bounce(LONG& c, LONG& s, LONG high) {
        c += s;
        if (c < 0 || c > high) s = -s, c += s;
    }
    void Move() {
        for (auto& p : pts) Bounce(p.x, p.dx, cx), Bounce(p.y, p.dy, cy);
    }
};

// Starts `algorithm` with a reset inside one clock second and returns the
// first frame with the model that predicts it.
template <class Check>
void StartWithModel(DrawLib& lib, HWND hwnd, LONG algorithm, LONG w, LONG h, Check check) {
    const int points = (algorithm == 19 || (algorithm >= 23 && algorithm <= 25)) ? 4 : 2;
    for (int attempt = 0; attempt < 5; ++attempt) {
        const ULONG before = DosQuerySeconds();
        const Lines first = lib.Frame(hwnd, algorithm, 0, kReset);
        if (DosQuerySeconds() != before) continue;
        PointModel m(SeedAt(before), points, w, h);
        m.Move();
        check(first, m);
        return;
    }
    FAIL() << "the clock kept crossing seconds";
}

// What each figure draws through the model's points.
Lines Figure(LONG algorithm, const PointModel& m) {
    const auto& p = m.pts;
    auto line = [&](int i) { return "GpiLine(" + P(p[i].x, p[i].y) + ")"; };
    auto move = [&](int i) { return "GpiMove(" + P(p[i].x, p[i].y) + ")"; };
    const LONG ax = p[0].x, ay = p[0].y;
    const LONG bx = p.size() > 1 ? p[1].x : 0, by = p.size() > 1 ? p[1].y : 0;
    switch (algorithm) {
        case 0:
        case 1:
            return {move(0), line(1)};
        case 20:
            return {move(0), "GpiLine(" + P(bx, ay) + ")", line(1), "GpiLine(" + P(ax, by) + ")", line(0)};
        case 26:
            return {move(0), line(1), "GpiMove(" + P(ax, by) + ")", "GpiLine(" + P(bx, ay) + ")"};
        case 22:
            return {move(1),
                    "GpiSetArcParams(" + std::to_string(LONG(SHORT(ax - bx)) * 65536) + "," +
                        std::to_string(LONG(SHORT(ay - by)) * 65536) + ",0,0)",
                    "GpiFullArc(2,1)"};
        case 21:
            return {move(0), "GpiLine(" + P(bx, ay) + ")", "GpiLine(" + P(bx / 2, by) + ")", line(0)};
        case 19:
            return {move(0), line(1), line(2), line(3), line(0)};
        case 23:
            return {move(0), "GpiPolySpline(" + P(p[1].x, p[1].y) + " " + P(p[2].x, p[2].y) + " " +
                                 P(p[3].x, p[3].y) + ")"};
        case 24:
            return {move(0), "GpiPolyFillet(" + P(p[1].x, p[1].y) + " " + P(p[2].x, p[2].y) + ")"};
        case 25:
            return {move(0), line(2), move(1), line(3)};
    }
    return {};
}

TEST(FlexFigures, EachAlgorithmDrawsItsFigureAndErasesTheSame) {
    for (const LONG algorithm : {0L, 1L, 20L, 21L, 22L, 26L, 19L, 23L, 24L, 25L}) {
        SCOPED_TRACE(algorithm);
        DrawLib lib;
        TopWindow w(0, 0, 640, 480);
        StartWithModel(lib, w.hwnd, algorithm, 640, 480, [&](const Lines& first, PointModel& m) {
            const Split s = SplitFrame(first);
            EXPECT_EQ(s.color, "GpiSetColor(10)");
            EXPECT_EQ(s.drawn, Figure(algorithm, m));
            // The erase goes through the cleared history: every point (0, 0).
            PointModel zero = m;
            for (auto& p : zero.pts) p.x = p.y = 0;
            EXPECT_EQ(s.erased, Figure(algorithm, zero));
            for (int f = 2; f <= 40; ++f) {
                m.Move();
                const Split next = SplitFrame(lib.Frame(w.hwnd, algorithm));
                ASSERT_EQ(next.drawn, Figure(algorithm, m)) << "frame " << f;
            }
        });
    }
}

// The first frame whose erase repeats frame 1's figure is frame N + 1.
struct TrailCase {
    LONG algorithm, param;
    int length;
};

class FlexTrail : public testing::TestWithParam<TrailCase> {};

TEST_P(FlexTrail, HistoryLengthFromTheLow16BitsOfTheParameter) {
    const auto c = GetParam();
    DrawLib lib;
    TopWindow w(0, 0, 640, 480);
    const Split first = SplitFrame(lib.Frame(w.hwnd, c.algorithm, c.param, kReset));
    const Lines zero = SplitFrame(lib.Frame(w.hwnd, c.algorithm, c.param)).erased;
    if (c.length == 1) {
        EXPECT_EQ(zero, first.drawn) << "a trail of one erases the last figure at once";
        return;
    }
    for (int f = 3; f <= c.length + 1; ++f) {
        const Split s = SplitFrame(lib.Frame(w.hwnd, c.algorithm, c.param));
        if (f <= c.length) {
            ASSERT_EQ(s.erased, zero) << "frame " << f << " still erases the cleared history";
        } else {
            EXPECT_EQ(s.erased, first.drawn) << "frame " << f << " erases frame 1";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Params, FlexTrail,
                         testing::Values(TrailCase{0, 0, 800}, TrailCase{0, 801, 800}, TrailCase{0, 1, 1},
                                         TrailCase{0, 65537, 1}, TrailCase{20, 37, 37},
                                         TrailCase{26, 800, 800}, TrailCase{19, 0, 100},
                                         TrailCase{19, 101, 100}, TrailCase{23, 1, 1},
                                         TrailCase{24, 65537, 1}, TrailCase{25, 65536 + 42, 42},
                                         TrailCase{0, -1, 800}));

// Colours of _colorTable in order, entry = frame / (cadence + 1) modulo 15.
TEST(FlexColors, CadenceOfBothStepsThroughAllFifteen) {
    const LONG table[15] = {10, 2, 3, 11, 6, 14, 4, 12, 5, 13, 1, 9, 15, 8, -2};
    for (const auto& [algorithm, period] : {std::pair{0L, 51}, std::pair{19L, 26}, std::pair{22L, 51}}) {
        SCOPED_TRACE(algorithm);
        DrawLib lib;
        TopWindow w(0, 0, 320, 240);
        for (int f = 1; f <= 15 * period + 2; ++f) {
            const Split s = SplitFrame(lib.Frame(w.hwnd, algorithm, 0, f == 1 ? kReset : 0));
            ASSERT_EQ(s.color, "GpiSetColor(" + std::to_string(table[(f / period) % 15]) + ")")
                << "frame " << f;
        }
    }
}

TEST(FlexColors, LeftoverIndexSelectsModuloFifteenUntilTheFirstChange) {
    DrawLib lib;
    TopWindow w(0, 0, 320, 240);
    USHORT* curColor = lib.sym<USHORT*>("_curColor");
    *curColor = 347;
    for (int f = 1; f <= 50; ++f)
        ASSERT_EQ(SplitFrame(lib.Frame(w.hwnd, 0)).color, "GpiSetColor(3)") << "frame " << f << ": CLR_PINK";
    EXPECT_EQ(SplitFrame(lib.Frame(w.hwnd, 0)).color, "GpiSetColor(10)");
    EXPECT_EQ(*curColor, 0);
}

// Points stay inside the window rectangle, bounds included, and the model's
// bounce (back by the same distance, slope reversed) is what happens.
TEST(FlexBounce, PointsTurnAtTheEdgesOfASmallWindow) {
    DrawLib lib;
    TopWindow w(0, 0, 24, 16);
    StartWithModel(lib, w.hwnd, 19, 24, 16, [&](const Lines&, PointModel& m) {
        int atEdge = 0;
        for (int f = 2; f <= 2000; ++f) {
            m.Move();
            const Split s = SplitFrame(lib.Frame(w.hwnd, 19));
            ASSERT_EQ(s.drawn, Figure(19, m)) << "frame " << f;
            for (const auto& p : m.pts) {
                ASSERT_TRUE(p.x >= 0 && p.x <= 24 && p.y >= 0 && p.y <= 16);
                atEdge += p.x == 0 || p.x == 24 || p.y == 0 || p.y == 16;
            }
        }
        EXPECT_GT(atEdge, 0) << "over 2000 frames some coordinate rests on an edge";
    });
}

// Randomized Flex draws new slopes on every 501st frame; plain Flex, started
// with a reset after it, keeps its slopes.
TEST(FlexRandomize, OnlyTheRandomizingAlgorithmsDrawNewSlopes) {
    for (const bool randomize : {true, false}) {
        SCOPED_TRACE(randomize);
        DrawLib lib;
        TopWindow w(0, 0, 640, 480);
        for (int f = 0; f < 600; ++f) lib.Frame(w.hwnd, 1, 0, f == 0 ? kReset : 0);
        const LONG algorithm = randomize ? 1 : 0;
        StartWithModel(lib, w.hwnd, algorithm, 640, 480, [&](const Lines&, PointModel& m) {
            for (int f = 2; f <= 1100; ++f) {
                m.Move();
                if (randomize && f % 501 == 0) m.NewSlopes();
                ASSERT_EQ(SplitFrame(lib.Frame(w.hwnd, algorithm)).drawn, Figure(algorithm, m))
                    << "frame " << f;
            }
        });
    }
}

TEST(FlexFigures, TriangleApexIsHalfOfTheSecondX) {
    // Whatever A.x is, the apex x is B.x / 2 truncated toward zero.
    DrawLib lib;
    TopWindow w(0, 0, 640, 480);
    for (int f = 0; f < 300; ++f) {
        const Split s = SplitFrame(lib.Frame(w.hwnd, 21, 0, f == 0 ? kReset : 0));
        ASSERT_EQ(s.drawn.size(), 4u);
        EXPECT_EQ(PointOf(s.drawn[2]).x, PointOf(s.drawn[1]).x / 2);
    }
}

}  // namespace
}  // namespace drawtest
