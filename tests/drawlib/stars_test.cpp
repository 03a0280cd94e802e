// stars_test.cpp — the star fields through the built library.  The flying
// stars are checked call for call against a small reference model seeded like
// the library (SeedAt); the spinning stars by their visiting schedule.
#include "drawlib_harness.h"

namespace drawtest {
namespace {

using Lines = std::vector<std::string>;

std::string P(LONG x, LONG y) { return std::to_string(x) + "," + std::to_string(y); }

// The flying stars of Moving (3), Warping (4) and 'Breathing' (5) stars.
struct StarModel {
    // sx, sy and band record where and how large the star was last drawn, which the next visit
    // needs to erase it.
    struct Star {
        LONG x = 0, y = 0, z = 0, color = 0, sx = 0, sy = 0;
        int band = 0;
    };
    Generator g;
    // Start makes all 31, but Frame counts step up before using it, so visits go to stars 1 to 30
    // and star 0 stays as it was made.
    Star stars[31];
    LONG centreX, centreY, halfW, halfH;  // bounds: -halfW < ox < right, ...
    RECTL bounds;
    int speed = 5, breath = 1, loopCount = 0, step = 0;
    Lines out;
    int onBound = 0;  // projections that landed exactly on a bound

    // The bounds are offsets from the centre. A width of 640 gives -320 and 320; an odd one such
    // as 641 gives -320 and 321, as the halving drops the fraction.
    StarModel(ULONG seed, LONG w, LONG h) : g{seed}, centreX(w / 2), centreY(h / 2) {
        bounds = {-centreX, -centreY, w - centreX, h - centreY};
    }
    // The ranges meet without gaps from 0 to 200, both ends included. Other depths, negative ones
    // too, give 10.
    static int Band(LONG z) {
        static const LONG ranges[10][2] = {{0, 1},   {2, 3},   {4, 5},   {6, 7},   {8, 9},
                                           {10, 11}, {12, 15}, {16, 24}, {25, 45}, {46, 200}};
        for (int b = 0; b < 10; ++b)
            if (ranges[b][0] <= z && z <= ranges[b][1]) return b;
        return 10;
    }
    // The offset from the centre grows as z shrinks, and the division drops the fraction: x = 24
    // at z = 10 gives 480, outside a bound of 320. z must not be 0. sx and sy are set even when
    // the result is false.
    bool Project(Star& s) {
        const LONG ox = s.x * 200 / s.z, oy = s.y * 200 / s.z;
        s.sx = centreX + ox, s.sy = centreY + oy;
        onBound += ox == bounds.xLeft || ox == bounds.xRight || oy == bounds.yBottom || oy == bounds.yTop;
        return bounds.xLeft < ox && ox < bounds.xRight && bounds.yBottom < oy && oy < bounds.yTop;
    }
    void Box(const Star& s, LONG color) {
        const LONG r = 10 - s.band;
        out.push_back("GpiSetColor(" + std::to_string(color) + ")");
        out.push_back("GpiMove(" + P(s.sx, s.sy) + ")");
        out.push_back("GpiBox(1," + P(s.sx + r, s.sy + r) + ",0,0)");
    }
    // No GpiMove is logged, because GpiLine starts from the current position, which is where the
    // previous drawing call left it.
    void LineTo(LONG color, LONG x, LONG y) {
        out.push_back("GpiSetColor(" + std::to_string(color) + ")");
        out.push_back("GpiLine(" + P(x, y) + ")");
    }
    LONG Color() {
        static const LONG table[5] = {1, 6, -2, -2, 2};
        return table[g.Below(5)];
    }
    // The draws must come in the order x, y, z to stay in step with the library. The 1 added keeps
    // z off 0, which Project divides by.
    void Place(Star& s) {
        s.x = g.Below(50) - 24;
        s.y = g.Below(50) - 24;
        s.z = g.Below(200) + 1;
    }
    // The result of Project is ignored, so a new star may lie out of view. It is drawn in -1, the
    // erasing colour, and shows its own colour at the next visit that keeps it.
    void Make(Star& s) {
        Place(s);
        s.band = Band(s.z);
        Project(s);
        s.color = Color();
        Box(s, -1);
    }
    void MakeWarp(Star& s) {
        Place(s);
        Project(s);
        s.color = Color();
        LineTo(-1, s.sx, s.sy);
    }
    // The erase comes first, while sx, sy and band still describe the old box. Then z moves: 3
    // less a speed of 5 is -2, so the star is made anew. A negative speed can instead carry z past
    // 200.
    void Visit(Star& s) {
        Box(s, -1);
        s.z -= speed;
        if (s.z <= 0 || s.z > 200) return Make(s);
        s.band = Band(s.z);
        if (!Project(s)) return Make(s);
        Box(s, s.color);
    }
    void VisitWarp(Star& s) {
        LineTo(-1, s.sx, s.sy);
        s.z -= speed;
        // A star out of depth is remade by Make and logs a box, while one out of view goes to
        // MakeWarp and logs a line. The depth test has to precede Project, which divides by z.
        if (s.z <= 0 || s.z > 200) return Make(s);
        if (!Project(s)) return MakeWarp(s);
        LineTo(s.color, s.sx, s.sy);
    }
    void Start(int algorithm, int startSpeed) {
        for (Star& s : stars) algorithm == 4 ? MakeWarp(s) : Make(s);
        if (algorithm != 5) step = 0;
        speed = startSpeed;
    }
    void Frame(int algorithm) {
        // The speed changes on each eleventh frame. Reaching 11 turns breath to -1, and the next
        // value, 10, is back in range, so breath turns just once at each end.
        if (algorithm == 5 && ++loopCount > 10) {
            loopCount = 0;
            speed += breath;
            if (speed < -10 || speed > 10) breath = -breath;
        }
        // After thirty visits one frame draws nothing, and the library must log nothing for it
        // either, so a round takes 31 frames.
        if (++step > 30) {
            step = 0;
            return;
        }
        algorithm == 4 ? VisitWarp(stars[step]) : Visit(stars[step]);
    }
    Lines Take() {
        Lines l;
        l.swap(out);
        return l;
    }
};

// Runs `frames` frames of a star algorithm against the model; returns it.
template <class EachFrame>
void RunAgainstModel(LONG algorithm, LONG param, int expectedSpeed, SHORT w, SHORT h, int frames,
                     EachFrame each) {
    DrawLib lib;
    TopWindow win(0, 0, w, h);
    // The library is seeded from the clock, so the model's seed is known only if the start-up
    // frame began and ended in the same second. Otherwise the library is reset and tried again, up
    // to five times.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const ULONG before = DosQuerySeconds();
        const Lines first = lib.Frame(win.hwnd, algorithm, param, kReset);
        if (DosQuerySeconds() != before) continue;
        StarModel m(SeedAt(before), w, h);
        m.Start(int(algorithm), expectedSpeed);
        // The start-up call also makes the first visit, so the model has to run one frame before
        // the two are compared.
        m.Frame(int(algorithm));
        ASSERT_EQ(first, m.Take()) << "start-up frame";
        for (int f = 2; f <= frames; ++f) {
            m.Frame(int(algorithm));
            ASSERT_EQ(lib.Frame(win.hwnd, algorithm, param), m.Take()) << "frame " << f;
            each(m, f);
        }
        return;
    }
    FAIL() << "the clock kept crossing seconds";
}

struct SpeedCase {
    LONG param;
    int speed;
};

class MovingStars : public testing::TestWithParam<SpeedCase> {};

TEST_P(MovingStars, SpeedFromTheParameter) {
    RunAgainstModel(3, GetParam().param, GetParam().speed, 640, 480, 400, [](StarModel&, int) {});
}

// Speeds 1 and 40 are taken as given, while 0, 41 and negative values fall back to 5. That 65536 +
// 7 gives 7 shows that the low 16 bits count.
INSTANTIATE_TEST_SUITE_P(Params, MovingStars,
                         testing::Values(SpeedCase{0, 5}, SpeedCase{-3, 5}, SpeedCase{41, 5},
                                         SpeedCase{40, 40}, SpeedCase{1, 1}, SpeedCase{65536 + 7, 7},
                                         SpeedCase{65535, 5}));

TEST(WarpingStars, StreaksFromEachStarsLastPosition) {
    RunAgainstModel(4, 0, 5, 640, 480, 400, [](StarModel&, int) {});
}

// 5, 6 ... 11, 10 ... -11, -10 ...: one unit every 11 frames.
TEST(BreathingStars, SpeedSwingsBetweenMinusAndPlusEleven) {
    std::vector<int> speeds;
    // One change in 11 frames makes 100 changes in 1100 frames, so 101 speeds are gathered, more
    // than the 62 expected.
    RunAgainstModel(5, 0, 5, 640, 480, 1100, [&](StarModel& m, int) {
        if (speeds.empty() || speeds.back() != m.speed) speeds.push_back(m.speed);
    });
    std::vector<int> expected;
    for (int s = 5; s <= 11; ++s) expected.push_back(s);
    for (int s = 10; s >= -11; --s) expected.push_back(s);
    for (int s = -10; s <= 11; ++s) expected.push_back(s);
    for (int s = 10; s >= 0; --s) expected.push_back(s);
    ASSERT_GE(speeds.size(), expected.size());
    speeds.resize(expected.size());
    EXPECT_EQ(speeds, expected);
}

// In a tiny window many projections land on a bound; each counts as outside.
TEST(MovingStars, ProjectionOnABoundIsOutside) {
    int onBound = 0;
    // The bounds are -10 and 10 here, so x = 1 at z = 20 lands right on one. The model ends with
    // the run, so its total is copied out.
    RunAgainstModel(3, 0, 5, 20, 20, 3000, [&](StarModel& m, int) { onBound = m.onBound; });
    EXPECT_GT(onBound, 0) << "the run met no projection on a bound";
}

TEST(StarDepth, BandsAndBoxReach) {
    DrawLib lib;
    auto check = lib.sym<VOID (*)(LONG, PBYTE)>("_CheckZRange");
    const std::pair<LONG, int> cases[] = {{1, 0},  {0, 0},  {2, 1},  {11, 5}, {12, 6},  {15, 6},   {16, 7},
                                          {24, 7}, {25, 8}, {45, 8}, {46, 9}, {200, 9}, {201, 10}, {-1, 10}};
    for (const auto& [z, band] : cases) {
        // The start value 99 is no band, so a call that wrote nothing would fail the check.
        BYTE b = 99;
        check(z, &b);
        EXPECT_EQ(b, band) << "depth " << z;
    }
}

// Stars the start-up did not create (the idle flag read 0) are zeroed:
// depth 0, so their first visit erases a box at the origin and creates them.
TEST(MovingStars, IdleStartUpCreatesNoStars) {
    DrawLib lib;
    TopWindow w(0, 0, 640, 480);
    BYTE idle = 0;
    const Lines first = lib.Frame(w.hwnd, 3, 0, kReset, &idle);
    // Three calls erase and three draw the new star. The zeroed star has band 0, hence the reach
    // of 10 in the first box.
    ASSERT_EQ(first.size(), 6u) << testing::PrintToString(first);
    EXPECT_EQ(first[0], "GpiSetColor(-1)");
    EXPECT_EQ(first[1], "GpiMove(0,0)");
    EXPECT_EQ(first[2], "GpiBox(1,10,10,0,0)");
    EXPECT_EQ(first[3], "GpiSetColor(-1)") << "created anew, black";
}

// The boxes of one frame of spinning stars, as (x, y) of their GpiMove.
std::vector<Pt> Boxes(const Lines& lines) {
    std::vector<Pt> out;
    for (size_t i = 0; i + 1 < lines.size(); ++i)
        if (StartsWith(lines[i], "GpiMove(") && StartsWith(lines[i + 1], "GpiBox("))
            out.push_back(PointOf(lines[i]));
    return out;
}

// Frames visit records 0-8, 9-17, 18-26 and again: each visit first erases
// the record where it was last drawn, so the erases name the records.
TEST(SpinningStars, EveryRecordCreatedIsVisitedInTurn) {
    DrawLib lib;
    TopWindow w(0, 0, 640, 480);
    std::vector<Pt> last = Boxes(lib.Frame(w.hwnd, 12, 0, kReset));
    ASSERT_EQ(last.size(), 27u + 18u) << "27 records created, then nine visits of two boxes";
    // The start-up frame's visits already moved records 0-8.
    std::vector<Pt> where(last.begin(), last.begin() + 27);
    // For i = 0 the erase is box 27 and the redraw box 28. The redraw becomes the place that the
    // record's next visit must erase.
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(last[27 + 2 * i], where[size_t(i)]) << "record " << i;
        where[size_t(i)] = last[27 + 2 * i + 1];
    }
    for (int f = 2; f <= 12; ++f) {
        const auto boxes = Boxes(lib.Frame(w.hwnd, 12));
        ASSERT_EQ(boxes.size(), 18u) << "frame " << f;
        // Frame 2 gives 9, frame 3 gives 18 and frame 4 gives 0 again.
        const int first = ((f - 1) % 3) * 9;
        for (int i = 0; i < 9; ++i) {
            EXPECT_EQ(boxes[size_t(2 * i)], where[size_t(first + i)])
                << "frame " << f << " record " << first + i;
            where[size_t(first + i)] = boxes[size_t(2 * i + 1)];
        }
    }
}

TEST(SpinningStars, StarsTurnAboutTheCentre) {
    // Over 48 visits a star that stays in view goes once round the centre, so
    // the drawn boxes fall on every side of it.
    DrawLib lib;
    TopWindow w(0, 0, 640, 480);
    int quadrant[4] = {};
    for (int f = 0; f < 400; ++f) {
        const Lines lines = lib.Frame(w.hwnd, 12, 0, f == 0 ? kReset : 0);
        for (size_t i = 0; i + 2 < lines.size(); ++i)
            if (StartsWith(lines[i], "GpiSetColor(") && lines[i] != "GpiSetColor(-1)") {
                const Pt p = PointOf(lines[i + 1]);
                ++quadrant[(p.x >= 320 ? 1 : 0) + (p.y >= 240 ? 2 : 0)];
            }
    }
    for (int q = 0; q < 4; ++q) EXPECT_GT(quadrant[q], 0) << q;
}

// ---- Star Field ------------------------------------------------------------

struct Dash {
    Pt at;
    bool operator==(const Dash&) const = default;
};

TEST(StarField, WipesEveryDashAfterThreeThousand) {
    DrawLib lib;
    TopWindow w(0, 0, 320, 200);
    std::vector<Pt> dashes;
    Lines wipe;
    for (int f = 1; f <= 3000; ++f) {
        const Lines lines = lib.Frame(w.hwnd, 2, 0, f == 1 ? kReset : 0);
        ASSERT_GE(lines.size(), 3u);
        const Pt a = PointOf(lines[1]), b = PointOf(lines[2]);
        ASSERT_EQ(b, (Pt{a.x + 1, a.y}));
        // The largest x is the width less 3, so both ends of a dash stay inside. The same sum
        // leaves just x = 0 in a window 3 pels wide.
        ASSERT_TRUE(a.x >= 0 && a.x <= 317 && a.y >= 0 && a.y <= 199);
        dashes.push_back(a);
        if (f < 3000)
            ASSERT_EQ(lines.size(), 3u) << "frame " << f;
        else
            wipe.assign(lines.begin() + 3, lines.end());
    }
    // One colour call, then a move and a line for each dash, 6001 calls in the order the dashes
    // were drawn.
    ASSERT_EQ(wipe.size(), 1u + 2 * 3000);
    EXPECT_EQ(wipe[0], "GpiSetColor(-1)");
    for (size_t i = 0; i < 3000; ++i) {
        ASSERT_EQ(wipe[1 + 2 * i], "GpiMove(" + P(dashes[i].x, dashes[i].y) + ")");
        ASSERT_EQ(wipe[2 + 2 * i], "GpiLine(" + P(dashes[i].x + 1, dashes[i].y) + ")");
    }
    EXPECT_EQ(lib.Frame(w.hwnd, 2).size(), 3u) << "the count starts over";
}

TEST(StarField, LeftoverCountWipesEarlierAndCoversOlderEntries) {
    DrawLib lib;
    TopWindow w(0, 0, 320, 200);
    *lib.sym<USHORT*>("_loop_count") = 50;
    // Counting starts at 50 and the reset leaves that alone, so the count reaches 3000 at frame
    // 2950 and the first fifty entries stay unwritten.
    for (int f = 1; f < 2950; ++f) ASSERT_EQ(lib.Frame(w.hwnd, 2, 0, f == 1 ? kReset : 0).size(), 3u);
    const Lines last = lib.Frame(w.hwnd, 2);
    ASSERT_EQ(last.size(), 3u + 1 + 2 * 3000) << "frame 2950 wipes";
    // Calls 0 to 2 are the frame's own dash and call 3 is the wipe's colour, so call 4 belongs to
    // the first entry wiped.
    EXPECT_EQ(last[4], "GpiMove(0,0)") << "an older, never written entry";
}

TEST(StarField, NarrowWindowAndIdleStop) {
    DrawLib lib;
    TopWindow w(0, 0, 3, 50);
    BYTE idle = 1;
    for (int f = 1; f <= 3000; ++f) {
        if (f == 3000) idle = 0;
        const Lines lines = lib.Frame(w.hwnd, 2, 0, f == 1 ? kReset : 0, &idle);
        ASSERT_EQ(PointOf(lines.at(1)).x, 0) << "a 3-pixel window puts every dash at x = 0";
        if (f == 3000) {
            // The fourth call is the wipe's colour; with idle at 0 no dash is erased after it.
            EXPECT_EQ(lines.size(), 4u) << "the wipe stops at once: " << testing::PrintToString(lines);
        }
    }
    idle = 1;
    EXPECT_EQ(lib.Frame(w.hwnd, 2, 0, 0, &idle).size(), 3u) << "the count was reset anyway";
}

}  // namespace
}  // namespace drawtest
