// flex_draw_test.cpp — what the flex modules' draw calls do, seen through the
// drawing journal: the first frame from the generator's initial state, the
// trail length, the colour order, the slopes, the edges and each figure.
#include <map>
#include <set>

#include "flex_harness.h"

using namespace flextest;

namespace {

class FlexDraw : public testing::TestWithParam<FlexKind> {
protected:
    FreshProfile profile;
};

// The first frame at 640x480 from the generator's state 1: the points start
// at (41,227) and (574,100), the slopes are -1, -2, 4, 2 (two zeros drawn
// again), and the points move once before the figure is drawn.
TEST_P(FlexDraw, FirstFrameFromInitialGeneratorState) {
    const std::map<Figure, std::vector<std::string>> expected = {
        {Figure::Line,
         {"GpiSetColor(10)", "GpiMove(40,225)", "GpiLine(578,102)", "GpiSetColor(-1)", "GpiMove(0,0)",
          "GpiLine(0,0)"}},
        {Figure::Triangle,
         {"GpiSetColor(10)", "GpiMove(40,225)", "GpiLine(578,225)", "GpiLine(289,102)", "GpiLine(40,225)",
          "GpiSetColor(-1)", "GpiMove(0,0)", "GpiLine(0,0)", "GpiLine(0,0)", "GpiLine(0,0)"}},
        {Figure::Oval,
         {"GpiSetColor(10)", "GpiMove(578,102)", "GpiSetArcParams(-35258368,8060928,0,0)", "GpiFullArc(2,1)",
          "GpiSetColor(-1)", "GpiMove(0,0)", "GpiSetArcParams(0,0,0,0)", "GpiFullArc(2,1)"}},
        {Figure::Box,
         {"GpiSetColor(10)", "GpiMove(40,225)", "GpiLine(578,225)", "GpiLine(578,102)", "GpiLine(40,102)",
          "GpiLine(40,225)", "GpiSetColor(-1)", "GpiMove(0,0)", "GpiLine(0,0)", "GpiLine(0,0)",
          "GpiLine(0,0)", "GpiLine(0,0)"}},
    };
    LoadedFlex m(GetParam());
    ASSERT_TRUE(m.ok());
    SaverWindow w(0, 0, 640, 480);
    m.Init(w.hwnd);
    EXPECT_EQ(DrawFrame(m, w.hwnd, DF_FIRSTFRAME).all, expected.at(GetParam().figure));
    EXPECT_EQ(*m.screenCleared, 1);
}

// The first draw call rebuilds even without DF_FIRSTFRAME: the state starts
// as not cleared.
TEST_P(FlexDraw, FirstCallRebuildsWithoutFirstFrameFlag) {
    SaverWindow w(0, 0, 640, 480);
    std::vector<std::string> runs[2];
    for (int run = 0; run < 2; ++run) {
        LoadedFlex m(GetParam());
        ASSERT_TRUE(m.ok());
        m.Init(w.hwnd);
        runs[run] = DrawFrame(m, w.hwnd, run ? 0 : DF_FIRSTFRAME).all;
    }
    EXPECT_EQ(runs[1], runs[0]);
}

// The trail: frame k erases the figure drawn at frame k - n; during the first
// n frames it erases a cleared entry.  0 and anything above 1000 mean 1000,
// and term stores the limited value.
struct TrailCase {
    USHORT stored;
    USHORT effective;
};
void PrintTo(const TrailCase& c, std::ostream* os) { *os << "numLines " << c.stored; }

class FlexTrail : public testing::TestWithParam<std::tuple<FlexKind, TrailCase>> {
protected:
    FreshProfile profile;
};

TEST_P(FlexTrail, EraseFollowsTheHistory) {
    const auto& [kind, c] = GetParam();
    StoreOptions(kind, c.stored, 500, 50, 0);
    LoadedFlex m(kind);
    ASSERT_TRUE(m.ok());
    SaverWindow w(0, 0, 640, 480);
    ASSERT_TRUE(m.Init(w.hwnd));
    std::vector<Frame> frames;
    const int total = c.effective + 3;
    for (int k = 1; k <= total; ++k) frames.push_back(DrawFrame(m, w.hwnd, k == 1 ? DF_FIRSTFRAME : 0));
    for (int k = 1; k <= total; ++k) {
        const Frame& f = frames[size_t(k - 1)];
        ASSERT_EQ(f.eraseColor, "GpiSetColor(-1)");
        if (k <= c.effective)
            ASSERT_EQ(f.erased, ZeroFigure(kind.figure)) << "frame " << k;
        else
            ASSERT_EQ(f.erased, frames[size_t(k - 1 - c.effective)].drawn) << "frame " << k;
    }
    m.Term(w.hwnd);
    EXPECT_EQ(StoredRecord(kind), Record(c.effective, 500, 50, 0));
}

INSTANTIATE_TEST_SUITE_P(Lengths, FlexTrail,
                         testing::Combine(testing::ValuesIn(kKinds),
                                          testing::Values(TrailCase{0, 1000}, TrailCase{1, 1},
                                                          TrailCase{7, 7}, TrailCase{1000, 1000},
                                                          TrailCase{1001, 1000}, TrailCase{65535, 1000})),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).module) + "_" +
                                    std::to_string(std::get<1>(info.param).stored);
                         });

// Colours: the first lasts linesPerColor frames, every later one one frame
// more, in table order, and the index wraps from white back to dark red.
TEST_P(FlexDraw, ColourOrder) {
    const LONG table[15] = {10, 2, 3, 11, 6, 14, 4, 12, 5, 13, 1, 9, 15, 8, -2};
    for (USHORT perColor : {USHORT(0), USHORT(1), USHORT(3)}) {
        SCOPED_TRACE("linesPerColor " + std::to_string(perColor));
        FreshProfile fresh;
        StoreOptions(GetParam(), 100, 500, perColor, 0);
        LoadedFlex m(GetParam());
        ASSERT_TRUE(m.ok());
        for (int i = 0; i < 15; ++i) EXPECT_EQ(m.colorTable[i], table[i]);
        SaverWindow w(0, 0, 640, 480);
        m.Init(w.hwnd);
        const int frames = 40 * (perColor + 1);
        for (int k = 1; k <= frames; ++k) {
            const Frame f = DrawFrame(m, w.hwnd, k == 1 ? DF_FIRSTFRAME : 0);
            const int index = (k / (perColor + 1)) % 15;
            ASSERT_EQ(f.color, "GpiSetColor(" + std::to_string(table[index]) + ")") << "frame " << k;
            ASSERT_EQ(*m.curColor, index);
        }
    }
}

// A rebuild restarts the points, the slopes and the trail, but the colour
// goes on where it stopped; the new points lie in the window's new size.
TEST_P(FlexDraw, RebuildKeepsColourAndUsesCurrentSize) {
    StoreOptions(GetParam(), 5, 500, 0, 0);
    LoadedFlex m(GetParam());
    ASSERT_TRUE(m.ok());
    SaverWindow w(0, 0, 640, 480);
    m.Init(w.hwnd);
    for (int k = 1; k <= 9; ++k) DrawFrame(m, w.hwnd, k == 1 ? DF_FIRSTFRAME : 0);
    EXPECT_EQ(*m.curColor, 9);
    WinSetWindowPos(w.hwnd, 0, 0, 0, 40, 30, SWP_SIZE);
    const Frame again = DrawFrame(m, w.hwnd, DF_FIRSTFRAME);
    EXPECT_EQ(again.color, "GpiSetColor(1)");  // index 10: the colour went on from 9
    EXPECT_EQ(again.erased, ZeroFigure(GetParam().figure));
    const auto [p1, p2] = PointsOf(GetParam().figure, again.drawn);
    for (const Pt& p : {p1, p2}) {
        EXPECT_GE(p.x, 0);
        EXPECT_LE(p.x, 40);
        EXPECT_GE(p.y, 0);
        EXPECT_LE(p.y, 30);
    }
}

// DF_RANDOM is the host's business: a run with it set draws exactly the same.
TEST_P(FlexDraw, RandomFlagChangesNothing) {
    SaverWindow w(0, 0, 320, 200);
    std::vector<std::vector<std::string>> runs[2];
    for (int run = 0; run < 2; ++run) {
        LoadedFlex m(GetParam());
        ASSERT_TRUE(m.ok());
        m.Init(w.hwnd);
        const USHORT extra = run ? DF_RANDOM : 0;
        for (int k = 1; k <= 300; ++k)
            runs[run].push_back(
                DrawFrame(m, w.hwnd, USHORT((k == 1 || k == 150 ? DF_FIRSTFRAME : 0) | extra)).all);
    }
    EXPECT_EQ(runs[0], runs[1]);
}

// Movement: a coordinate that lands on a bound stays there; only a step
// beyond it turns round, and the coordinate then repeats its previous value.
// At 635x480 the second point starts at x 619 moving +4: 623 ... 635, 635, 631.
// The first point starts at x 41 moving -1: ... 1, 0, 0, 1.
TEST_P(FlexDraw, EdgeValueStaysOnlyBeyondBounces) {
    LoadedFlex m(GetParam());
    ASSERT_TRUE(m.ok());
    SaverWindow w(0, 0, 635, 480);
    m.Init(w.hwnd);
    std::vector<Pt> p1s, p2s;
    for (int k = 1; k <= 44; ++k) {
        const auto [p1, p2] =
            PointsOf(GetParam().figure, DrawFrame(m, w.hwnd, k == 1 ? DF_FIRSTFRAME : 0).drawn);
        p1s.push_back(p1);
        p2s.push_back(p2);
    }
    const std::vector<long> p2x = {623, 627, 631, 635, 635, 631, 627};
    for (size_t i = 0; i < p2x.size(); ++i) EXPECT_EQ(p2s[i].x, p2x[i]) << "frame " << i + 1;
    // p1.x: 41 - k until 0 at frame 41, 0 again at 42, then 1.
    EXPECT_EQ(p1s[39].x, 1);
    EXPECT_EQ(p1s[40].x, 0);
    EXPECT_EQ(p1s[41].x, 0);
    EXPECT_EQ(p1s[42].x, 1);
}

// The slopes: with randomize off they keep their size for the whole run (only
// their signs change at the edges); with it on, new slopes come every
// linesBeforeRandomize + 1 frames and take effect from the next move.
struct SlopeCase {
    USHORT randomize;
    USHORT before;
};
void PrintTo(const SlopeCase& c, std::ostream* os) {
    *os << "randomize " << c.randomize << " before " << c.before;
}

class FlexSlopes : public testing::TestWithParam<std::tuple<FlexKind, SlopeCase>> {
protected:
    FreshProfile profile;
};

TEST_P(FlexSlopes, SlopeSizesChangeOnlyWhenDue) {
    const auto& [kind, c] = GetParam();
    StoreOptions(kind, 100, c.before, 50, c.randomize);
    LoadedFlex m(kind);
    ASSERT_TRUE(m.ok());
    SaverWindow w(0, 0, 640, 480);
    m.Init(w.hwnd);
    std::vector<Pt> p1s;
    const int frames = 403;
    for (int k = 1; k <= frames; ++k)
        p1s.push_back(PointsOf(kind.figure, DrawFrame(m, w.hwnd, k == 1 ? DF_FIRSTFRAME : 0).drawn).first);

    // A new size may show at frame k when slopes were drawn at frame k - 1,
    // or later if that move was a bounce (a step of 0).
    const int period = c.before + 1;
    long size = 0;
    bool changeAllowed = true;
    int changes = 0;
    for (int k = 2; k <= frames; ++k) {
        const long step = std::labs(p1s[size_t(k - 1)].x - p1s[size_t(k - 2)].x);
        if (c.randomize && (k - 1) % period == 0) changeAllowed = true;
        if (step == 0) continue;  // a bounce
        ASSERT_GE(step, 1);
        ASSERT_LE(step, 6);
        if (step != size) {
            ASSERT_TRUE(changeAllowed || size == 0) << "frame " << k << ": step " << size << " -> " << step;
            if (size != 0) ++changes;
            size = step;
        }
        changeAllowed = false;
    }
    if (c.randomize && c.before == 0) {
        EXPECT_GT(changes, 50) << "new slopes every frame";
    }
    if (!c.randomize) {
        EXPECT_EQ(changes, 0);
    }
    EXPECT_EQ(*m.slopeCount, c.randomize ? frames % period : 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, FlexSlopes,
                         testing::Combine(testing::ValuesIn(kKinds),
                                          testing::Values(SlopeCase{0, 0}, SlopeCase{0, 3}, SlopeCase{1, 0},
                                                          SlopeCase{1, 4}, SlopeCase{7, 9})),
                         [](const auto& info) {
                             const auto& c = std::get<1>(info.param);
                             return std::string(std::get<0>(info.param).module) + "_r" +
                                    std::to_string(c.randomize) + "_b" + std::to_string(c.before);
                         });

// The exported slope generator draws four non-zero slopes from -6 to 5.
TEST_P(FlexDraw, GeneratedSlopesAreNonZeroFromMinusSixToFive) {
    LoadedFlex m(GetParam());
    ASSERT_TRUE(m.ok());
    SaverWindow w(0, 0, 30000, 30000);
    m.Init(w.hwnd);
    DrawFrame(m, w.hwnd, DF_FIRSTFRAME);
    std::set<long> seen;
    Pt last = PointsOf(GetParam().figure, DrawFrame(m, w.hwnd, 0).drawn).second;
    for (int i = 0; i < 300; ++i) {
        m.generateSlopes();
        const Pt now = PointsOf(GetParam().figure, DrawFrame(m, w.hwnd, 0).drawn).second;
        seen.insert(now.x - last.x);
        last = now;
    }
    EXPECT_EQ(seen, (std::set<long>{-6, -5, -4, -3, -2, -1, 1, 2, 3, 4, 5}));
}

// A window without width or height must not divide by zero.
TEST_P(FlexDraw, EmptyWindowDrawsAtTheOrigin) {
    LoadedFlex m(GetParam());
    ASSERT_TRUE(m.ok());
    SaverWindow w(0, 0, 0, 0);
    m.Init(w.hwnd);
    for (int k = 1; k <= 5; ++k) DrawFrame(m, w.hwnd, k == 1 ? DF_FIRSTFRAME : 0);
    SUCCEED();
}

INSTANTIATE_TEST_SUITE_P(Modules, FlexDraw, testing::ValuesIn(kKinds), KindName);

// The triangle's third corner is at half the second point's x, a division
// that truncates toward zero: -3 / 2 is -1, not -2.  A window whose left edge
// lies at -10 lets the second point reach odd negative x values.
TEST(FlexTriangle, ThirdCornerAtHalfSecondXTruncated) {
    FreshProfile profile;
    LoadedFlex m(kKinds[1]);
    ASSERT_TRUE(m.ok());
    SaverWindow w(-10, 0, 641, 480);
    m.Init(w.hwnd);
    int negativeOdd = 0;
    for (int k = 1; k <= 400; ++k) {
        const Frame f = DrawFrame(m, w.hwnd, k == 1 ? DF_FIRSTFRAME : 0);
        ASSERT_EQ(f.drawn.size(), 4u);
        const Pt p1 = PointOf(f.drawn[0]);
        const Pt corner2 = PointOf(f.drawn[1]);
        const Pt corner3 = PointOf(f.drawn[2]);
        EXPECT_EQ(corner2.y, p1.y);
        EXPECT_EQ(PointOf(f.drawn[3]), p1) << "the triangle closes at the first point";
        const long p2x = corner2.x;
        ASSERT_EQ(corner3.x, p2x / 2) << "frame " << k;
        if (p2x < 0 && p2x % 2 != 0) ++negativeOdd;
    }
    EXPECT_GT(negativeOdd, 0) << "the run never tried an odd negative x";
}

// The oval is the ellipse around p2 with half-axes |p1.x - p2.x| and
// |p1.y - p2.y|, in outline: at 640x480 the first one is centred on (578,102)
// with half-axes 538 and 123, so it passes (40,102) and (578,225) but neither
// its centre nor p1, the corner of its bounding box.
TEST(FlexOval, EllipseAroundSecondPointThroughBoundingBoxOfFirst) {
    FreshProfile profile;
    LoadedFlex m(kKinds[2]);
    ASSERT_TRUE(m.ok());
    SaverWindow w(0, 0, 640, 480);
    m.Init(w.hwnd);
    DrawFrame(m, w.hwnd, DF_FIRSTFRAME);
    HPS hps = WinGetPS(w.hwnd);
    auto lit = [&](long x, long y, int r) {
        for (long dy = -r; dy <= r; ++dy)
            for (long dx = -r; dx <= r; ++dx) {
                const POINTL p{LONG(x + dx), LONG(y + dy)};
                if (ZpmQueryPelRGB(hps, &p) > 0) return true;
            }
        return false;
    };
    EXPECT_TRUE(lit(40, 102, 1)) << "left end of the horizontal axis";
    EXPECT_TRUE(lit(578, 225, 1)) << "top end of the vertical axis";
    EXPECT_FALSE(lit(578, 102, 3)) << "the centre stays dark in outline mode";
    EXPECT_FALSE(lit(40, 225, 3)) << "p1 is the bounding box's corner, off the curve";
    EXPECT_FALSE(lit(578, 180, 3)) << "inside the ellipse";
    WinReleasePS(hps);
}

}  // namespace
