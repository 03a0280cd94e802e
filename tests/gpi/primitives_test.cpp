// Exact pixels of the drawing primitives on 8 × 8 memory bitmaps: lines and
// their clipping, boxes, ellipses, curves, areas, patterns, mixes, fills.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "gpi_fixture.h"

using namespace gpitest;

namespace {

// One line from one point to another and the picture it must leave. The y axis points up while pic
// lists the top row first, so text row i shows y = 7 - i: the "Horizontal" line at y = 1 is in the
// seventh row.
struct LineCase {
    const char* name;
    POINTL from, to;
    std::string pic;
};

class Lines : public ::testing::TestWithParam<LineCase> {};

TEST_P(Lines, DrawsBothEndsAndClips) {
    const LineCase& c = GetParam();
    MemPS m(8, 8);
    GpiSetColor(m.hps, CLR_WHITE);
    GpiMove(m.hps, &c.from);
    // Clipping is not a failure: GPI_OK is also expected when no pel lands in the bitmap, as in
    // the "Outside" case at x = -3.
    EXPECT_EQ(GpiLine(m.hps, &c.to), GPI_OK);
    EXPECT_EQ(m.art(), c.pic);
    POINTL pos;
    // The current position must be the end point as given, not the last visible pel. In
    // "HugeDiagonal" it is 2000000000 in both axes although the drawing stops at (7,7).
    GpiQueryCurrentPosition(m.hps, &pos);
    EXPECT_EQ(pos.x, c.to.x);
    EXPECT_EQ(pos.y, c.to.y);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Gpi, Lines,
    ::testing::Values(
        LineCase{"Horizontal", {1, 1}, {6, 1}, Pic({
            "........",
            "........",
            "........",
            "........",
            "........",
            "........",
            ".######.",
            "........",
        })},
        LineCase{"Vertical", {2, 7}, {2, 4}, Pic({
            "..#.....",
            "..#.....",
            "..#.....",
            "..#.....",
            "........",
            "........",
            "........",
            "........",
        })},
        LineCase{"Point", {3, 3}, {3, 3}, Pic({
            "........",
            "........",
            "........",
            "........",
            "...#....",
            "........",
            "........",
            "........",
        })},
        LineCase{"Shallow", {0, 0}, {7, 2}, Pic({
            "........",
            "........",
            "........",
            "........",
            "........",
            "......##",
            "..####..",
            "##......",
        })},
        LineCase{"Steep", {0, 0}, {2, 7}, Pic({
            "..#.....",
            "..#.....",
            ".#......",
            ".#......",
            ".#......",
            ".#......",
            "#.......",
            "#.......",
        })},
        LineCase{"Diagonal", {7, 0}, {0, 7}, Pic({
            "#.......",
            ".#......",
            "..#.....",
            "...#....",
            "....#...",
            ".....#..",
            "......#.",
            ".......#",
        })},
        LineCase{"LeftEdge", {-5, 2}, {2, 2}, Pic({
            "........",
            "........",
            "........",
            "........",
            "........",
            "###.....",
            "........",
            "........",
        })},
        LineCase{"RightEdge", {5, 6}, {20, 6}, Pic({
            "........",
            ".....###",
            "........",
            "........",
            "........",
            "........",
            "........",
            "........",
        })},
        LineCase{"TopEdge", {4, 5}, {4, 30}, Pic({
            "....#...",
            "....#...",
            "....#...",
            "........",
            "........",
            "........",
            "........",
            "........",
        })},
        LineCase{"BottomEdge", {6, -9}, {6, 1}, Pic({
            "........",
            "........",
            "........",
            "........",
            "........",
            "........",
            "......#.",
            "......#.",
        })},
        LineCase{"Outside", {-3, -3}, {-3, 20}, Pic({
            "........",
            "........",
            "........",
            "........",
            "........",
            "........",
            "........",
            "........",
        })},
        LineCase{"HugeDiagonal", {-2000000000, -2000000000}, {2000000000, 2000000000}, Pic({
            ".......#",
            "......#.",
            ".....#..",
            "....#...",
            "...#....",
            "..#.....",
            ".#......",
            "#.......",
        })}),
    [](const auto& info) { return info.param.name; });
// clang-format on

// Clipping must not move a single pel: a line drawn into a small bitmap is
// exactly the window of the same line drawn into a large one.
TEST(GpiLineClip, MatchesUnclippedLine) {
    // The fixed seed repeats the same lines on each run of a build, so a reported failure can be
    // reproduced. Braced initialisers evaluate left to right, which also fixes the order in which
    // x and y take their random numbers.
    std::mt19937 rng(20261222);
    // The range reaches 40 pels beyond the 8 × 8 box on either side. Shifted by 44 it becomes 4 to
    // 91, which stays inside the 96-pel bitmap, so the big line is never clipped and can serve as
    // the truth. Widening the range means enlarging the big bitmap too.
    std::uniform_int_distribution<LONG> coord(-40, 47);
    MemPS small(8, 8), big(96, 96);
    for (int i = 0; i < 300; ++i) {
        POINTL a{coord(rng), coord(rng)}, b{coord(rng), coord(rng)};
        small.fill(CLR_BLACK);
        big.fill(CLR_BLACK);
        GpiSetColor(small.hps, CLR_WHITE);
        GpiSetColor(big.hps, CLR_WHITE);
        GpiMove(small.hps, &a);
        GpiLine(small.hps, &b);
        // Moving both ends by the same whole number of pels leaves dx and dy unchanged, so the
        // line takes the same steps in both bitmaps and only the window differs.
        POINTL a2{a.x + 44, a.y + 44}, b2{b.x + 44, b.y + 44};
        GpiMove(big.hps, &a2);
        GpiLine(big.hps, &b2);
        // The small bitmap corresponds to pels 44 to 51 of the big one in both axes.
        for (LONG y = 0; y < 8; ++y)
            for (LONG x = 0; x < 8; ++x)
                ASSERT_EQ(small.pel(x, y), big.pel(x + 44, y + 44))
                    << "line " << a.x << "," << a.y << " - " << b.x << "," << b.y << " at " << x << "," << y;
    }
}

// Far-away end points: the clipped line against a slow reference that walks
// every step of the whole line (the rounding of the minor axis is half up).
TEST(GpiLineClip, LongLinesMatchTheSlowReference) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<LONG> coord(-5000, 5000);
    MemPS m(8, 8);
    // Setting the colour once is enough for the whole loop, because fill() passes its own colour
    // to WinFillRect and the lines after it must still come out white.
    GpiSetColor(m.hps, CLR_WHITE);
    for (int i = 0; i < 200; ++i) {
        POINTL a{coord(rng), coord(rng)}, b{coord(rng), coord(rng)};
        // With b = 7 - a in each axis the midpoint is (3.5, 3.5), the centre of the box: a =
        // (-100, 50) gives b = (107, -43). Purely random lines over a range of 10001 would seldom
        // touch an 8-pel box, and an empty picture tests little.
        if (i % 4 == 0) b = {-a.x + 7, -a.y + 7};  // through the box
        m.fill(CLR_BLACK);
        GpiMove(m.hps, &a);
        GpiLine(m.hps, &b);
        // Indexed [y][x] with y up, like pel(), although the walk below counts rows downwards.
        bool want[8][8] = {};
        // Walk in framebuffer rows (y down), as the screen is stored.
        int64_t ax = a.x, ar = 7 - a.y, bxx = b.x, br = 7 - b.y;
        // n is the number of steps along the longer axis, so the line has n + 1 pels with both
        // ends counted. It is 0 when the two points coincide.
        int64_t dx = bxx - ax, dr = br - ar, n = std::max(std::abs(dx), std::abs(dr));
        for (int64_t s = 0; s <= n; ++s) {
            auto along = [&](int64_t d) {
                // This is s * |d| / n rounded half up in whole numbers. For the "Shallow" line, n
                // = 7 and |d| = 2: s = 1 gives 11 / 14 = 0, s = 2 gives 15 / 14 = 1 and s = 6
                // gives 31 / 14 = 2, hence its runs of 2, 4 and 2 pels. The test on n avoids
                // dividing by zero for a point. Rounding the magnitude and restoring the sign
                // afterwards sends ties away from the start, whichever way the line runs.
                int64_t q = n ? (2 * s * std::abs(d) + n) / (2 * n) : 0;
                return d < 0 ? -q : q;
            };
            // The longer axis moves one pel per step and the other is interpolated. On an exact
            // diagonal x counts as the longer axis, but either choice gives the same pels, since
            // along() then returns s with its sign.
            int64_t x = std::abs(dx) >= std::abs(dr) ? ax + (dx < 0 ? -s : s) : ax + along(dx);
            int64_t r = std::abs(dx) >= std::abs(dr) ? ar + along(dr) : ar + (dr < 0 ? -s : s);
            // The bounds are checked before indexing because nearly the whole walk may lie outside
            // the array. 7 - r turns the downward row back into y.
            if (x >= 0 && x < 8 && r >= 0 && r < 8) want[7 - r][x] = true;
        }
        for (LONG y = 0; y < 8; ++y)
            for (LONG x = 0; x < 8; ++x)
                ASSERT_EQ(m.pel(x, y), want[y][x] ? 0xFFFFFF : 0)
                    << "line " << a.x << "," << a.y << " - " << b.x << "," << b.y << " at " << x << "," << y;
    }
}

TEST(GpiPolyLine, JoinsFromCurrentPositionAndEndsAtLastPoint) {
    MemPS m(8, 8);
    GpiSetColor(m.hps, CLR_RED);
    Move(m.hps, 1, 1);
    POINTL pts[] = {{5, 1}, {5, 5}, {1, 5}};
    // Three points give three segments, the first starting at the current position (1,1). Nothing
    // closes the figure, so the left side between (1,1) and (1,5) stays open.
    EXPECT_EQ(GpiPolyLine(m.hps, 3, pts), GPI_OK);
    EXPECT_EQ(m.art(), Pic({"........", "........", ".rrrrr..", ".....r..", ".....r..", ".....r..",
                            ".rrrrr..", "........"}));
    POINTL pos;
    GpiQueryCurrentPosition(m.hps, &pos);
    EXPECT_EQ(pos.x, 1);
    EXPECT_EQ(pos.y, 5);
    // A negative count and a null array are both answered with GPI_ERROR.
    EXPECT_EQ(GpiPolyLine(m.hps, -1, pts), GPI_ERROR);
    EXPECT_EQ(GpiPolyLine(m.hps, 2, nullptr), GPI_ERROR);
}

// XOR twice restores, and a pel shared by two segments of one call is
// toggled once (rubber-band figures depend on both).
TEST(GpiMix, XorOutlineTogglesEachPelOnce) {
    MemPS m(8, 8);
    EXPECT_TRUE(GpiSetMix(m.hps, FM_XOR));
    GpiSetColor(m.hps, CLR_WHITE);
    POINTL tri[] = {{6, 1}, {1, 6}, {1, 1}};
    Move(m.hps, 1, 1);
    GpiPolyLine(m.hps, 3, tri);
    std::string once = m.art();
    // The three corners each belong to two segments, and the last segment ends on the very pel
    // where the first began. Were both segments to write the shared pel, XOR would turn it black
    // again and the corners would be missing here.
    EXPECT_EQ(once, Pic({"........", ".#......", ".##.....", ".#.#....", ".#..#...", ".#...#..", ".######.",
                         "........"}));
    Move(m.hps, 1, 1);
    GpiPolyLine(m.hps, 3, tri);
    // A fresh MemPS is black, so its art() is the expected blank picture.
    EXPECT_EQ(m.art(), MemPS(8, 8).art());
    EXPECT_FALSE(GpiSetMix(m.hps, 99));
}

// Outline and interior together still write each pel once under XOR: once
// on black gives what overpaint gives, twice gives black again.
TEST(GpiMix, XorOutlineFillWritesEachPelOnce) {
    // A figure as a function of the PS, so that the same calls can be made on two bitmaps and
    // repeated on one. Each figure sets its own position and arc parameters and so does not depend
    // on what the previous drawing left behind.
    struct Shape {
        const char* name;
        std::function<void(HPS)> draw;
    };
    const Shape shapes[] = {
        {"ellipse",
         [](HPS h) {
             Move(h, 8, 8);
             ARCPARAMS arc{6, 4, 0, 0};
             GpiSetArcParams(h, &arc);
             GpiFullArc(h, DRO_OUTLINEFILL, MAKEFIXED(1, 0));
         }},
        {"sheared ellipse",
         [](HPS h) {
             Move(h, 8, 8);
             ARCPARAMS arc{6, 5, 3, 1};
             GpiSetArcParams(h, &arc);
             GpiFullArc(h, DRO_OUTLINEFILL, MAKEFIXED(1, 0));
         }},
        {"rounded box",
         [](HPS h) {
             Move(h, 1, 2);
             POINTL c{14, 12};
             GpiBox(h, DRO_OUTLINEFILL, &c, 6, 6);
         }},
        {"area with boundary",
         [](HPS h) {
             GpiBeginArea(h, BA_BOUNDARY);
             Move(h, 1, 1);
             POINTL pts[] = {{14, 3}, {7, 14}};
             GpiPolyLine(h, 2, pts);
             GpiEndArea(h);
         }},
    };
    for (const Shape& sh : shapes) {
        MemPS over(16, 16), xored(16, 16);
        GpiSetColor(over.hps, CLR_WHITE);
        sh.draw(over.hps);
        GpiSetColor(xored.hps, CLR_WHITE);
        GpiSetMix(xored.hps, FM_XOR);
        sh.draw(xored.hps);
        // On black, a pel XORed with white an odd number of times is white and an even number of
        // times is black. A pel written by both the outline and the interior would thus be a hole
        // here, while under overpaint the double write would go unseen.
        EXPECT_EQ(xored.art(), over.art()) << sh.name;
        // The second pass must hit exactly the same pels as the first, or some would stay white.
        sh.draw(xored.hps);
        EXPECT_EQ(xored.art(), MemPS(16, 16).art()) << sh.name;
    }
}

TEST(GpiMix, InvertIgnoresColour) {
    MemPS m(4, 1);
    m.fill(CLR_RED);
    GpiSetMix(m.hps, FM_INVERT);
    GpiSetColor(m.hps, CLR_GREEN);
    Move(m.hps, 1, 0);
    LineTo(m.hps, 2, 0);
    // The line covers x = 1 and 2 only. Inverting red 0xFF0000 gives cyan 0x00FFFF; had the
    // current green been used in any way, the result would differ. A single row makes art() return
    // no newline.
    EXPECT_EQ(m.art(), "rccr");
}

// A box between two opposite corners, given in either order: "Fill" runs from (5,4) down to (1,1).
// hr and vr are the full axes of the corner ellipse, so 4 and 4 round with radius 2, and 0 and 0
// leave square corners.
struct BoxCase {
    const char* name;
    LONG control;
    POINTL from, to;
    LONG hr, vr;
    std::string pic;
};

class Boxes : public ::testing::TestWithParam<BoxCase> {};

TEST_P(Boxes, CornersIncluded) {
    const BoxCase& c = GetParam();
    MemPS m(8, 8);
    GpiSetColor(m.hps, CLR_WHITE);
    GpiMove(m.hps, &c.from);
    EXPECT_EQ(GpiBox(m.hps, c.control, &c.to, c.hr, c.vr), GPI_OK);
    // Both corner pels belong to the box, so (1,1) to (5,4) is 5 pels wide and 4 high. WinFillRect
    // differs here, as it leaves out the right and top edges.
    EXPECT_EQ(m.art(), c.pic);
    POINTL pos;
    GpiQueryCurrentPosition(m.hps, &pos);
    EXPECT_EQ(pos.x, c.from.x) << "GpiBox leaves the current position";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Gpi, Boxes,
    ::testing::Values(
        BoxCase{"Outline", DRO_OUTLINE, {1, 1}, {5, 4}, 0, 0, Pic({
            "........",
            "........",
            "........",
            ".#####..",
            ".#...#..",
            ".#...#..",
            ".#####..",
            "........",
        })},
        BoxCase{"Fill", DRO_FILL, {5, 4}, {1, 1}, 0, 0, Pic({
            "........",
            "........",
            "........",
            ".#####..",
            ".#####..",
            ".#####..",
            ".#####..",
            "........",
        })},
        BoxCase{"OutlineFill", DRO_OUTLINEFILL, {0, 0}, {7, 7}, 0, 0, Pic({
            "########",
            "########",
            "########",
            "########",
            "########",
            "########",
            "########",
            "########",
        })},
        BoxCase{"DegenerateLine", DRO_OUTLINE, {2, 1}, {2, 5}, 0, 0, Pic({
            "........",
            "........",
            "..#.....",
            "..#.....",
            "..#.....",
            "..#.....",
            "..#.....",
            "........",
        })},
        BoxCase{"DegeneratePoint", DRO_FILL, {6, 6}, {6, 6}, 0, 0, Pic({
            "........",
            "......#.",
            "........",
            "........",
            "........",
            "........",
            "........",
            "........",
        })},
        BoxCase{"ClippedAtEveryEdge", DRO_OUTLINE, {-1, -1}, {8, 8}, 0, 0, Pic({
            "........",
            "........",
            "........",
            "........",
            "........",
            "........",
            "........",
            "........",
        })},
        BoxCase{"ClippedFill", DRO_FILL, {-100, 6}, {100, 100}, 0, 0, Pic({
            "########",
            "########",
            "........",
            "........",
            "........",
            "........",
            "........",
            "........",
        })},
        // Corners are quarters of the radius-2 circle (compare the Circle arc).
        BoxCase{"Rounded", DRO_OUTLINE, {0, 0}, {7, 7}, 4, 4, Pic({
            ".######.",
            "#......#",
            "#......#",
            "#......#",
            "#......#",
            "#......#",
            "#......#",
            ".######.",
        })},
        BoxCase{"RoundedFill", DRO_FILL, {0, 0}, {7, 7}, 4, 4, Pic({
            ".######.",
            "########",
            "########",
            "########",
            "########",
            "########",
            "########",
            ".######.",
        })},
        BoxCase{"RoundingBeyondHalfIsClamped", DRO_OUTLINE, {0, 0}, {4, 4}, 100, 100, Pic({
            "........",
            "........",
            "........",
            ".###....",
            "#...#...",
            "#...#...",
            "#...#...",
            ".###....",
        })}),
    [](const auto& info) { return info.param.name; });
// clang-format on

TEST(GpiBox, RefusesUnknownControl) {
    MemPS m(4, 4);
    POINTL p{3, 3};
    // Zero rounding is legal and the PS is valid, so the control value alone causes the first two
    // errors and the null corner the third.
    EXPECT_EQ(GpiBox(m.hps, 0, &p, 0, 0), GPI_ERROR);
    EXPECT_EQ(GpiBox(m.hps, 7, &p, 0, 0), GPI_ERROR);
    EXPECT_EQ(GpiBox(m.hps, DRO_FILL, nullptr, 0, 0), GPI_ERROR);
}

// Arc parameters and the 16.16 multiplier that scales them. MAKEFIXED(0, 0x8000) is one half, so
// "ScaledByMultiplier" turns half-axes of 4 into 2 and matches "Circle". A raw multiplier of 1 is
// 1/65536, which brings -3 << 16 down to -3; the negative sign still gives an ordinary ellipse of
// half-width 3.
struct ArcCase {
    const char* name;
    LONG control;
    ARCPARAMS arc;
    FIXED mult;
    std::string pic;
};

class Arcs : public ::testing::TestWithParam<ArcCase> {};

TEST_P(Arcs, CentredOnCurrentPosition) {
    const ArcCase& c = GetParam();
    MemPS m(7, 7);
    GpiSetColor(m.hps, CLR_WHITE);
    // (3,3) is the middle pel of the 7 × 7 bitmap. A half-axis of r covers 2r + 1 pels, so 3 is
    // the largest that fits: "FlatIsALine" lights the full row from x = 0 to 6.
    Move(m.hps, 3, 3);
    EXPECT_TRUE(GpiSetArcParams(m.hps, &c.arc));
    EXPECT_EQ(GpiFullArc(m.hps, c.control, c.mult), GPI_OK);
    EXPECT_EQ(m.art(), c.pic);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Gpi, Arcs,
    ::testing::Values(
        ArcCase{"Circle", DRO_OUTLINE, {2, 2, 0, 0}, MAKEFIXED(1, 0), Pic({
            ".......",
            "..###..",
            ".#...#.",
            ".#...#.",
            ".#...#.",
            "..###..",
            ".......",
        })},
        ArcCase{"FilledCircle", DRO_FILL, {2, 2, 0, 0}, MAKEFIXED(1, 0), Pic({
            ".......",
            "..###..",
            ".#####.",
            ".#####.",
            ".#####.",
            "..###..",
            ".......",
        })},
        // The oval figure: half-axes as 16.16 integer parts, raw multiplier 1.
        ArcCase{"FixedPointAxes", DRO_OUTLINE, {-3 << 16, 1 << 16, 0, 0}, 1, Pic({
            ".......",
            ".......",
            ".#####.",
            "#.....#",
            ".#####.",
            ".......",
            ".......",
        })},
        ArcCase{"ScaledByMultiplier", DRO_OUTLINE, {4, 4, 0, 0}, MAKEFIXED(0, 0x8000), Pic({
            ".......",
            "..###..",
            ".#...#.",
            ".#...#.",
            ".#...#.",
            "..###..",
            ".......",
        })},
        ArcCase{"FlatIsALine", DRO_OUTLINE, {3, 0, 0, 0}, MAKEFIXED(1, 0), Pic({
            ".......",
            ".......",
            ".......",
            "#######",
            ".......",
            ".......",
            ".......",
        })},
        ArcCase{"ThinIsALine", DRO_FILL, {0, 2, 0, 0}, MAKEFIXED(1, 0), Pic({
            ".......",
            "...#...",
            "...#...",
            "...#...",
            "...#...",
            "...#...",
            ".......",
        })},
        ArcCase{"PointIsAPoint", DRO_OUTLINEFILL, {0, 0, 0, 0}, MAKEFIXED(1, 0), Pic({
            ".......",
            ".......",
            ".......",
            "...#...",
            ".......",
            ".......",
            ".......",
        })},
        ArcCase{"ClippedLarge", DRO_OUTLINE, {1000, 1000, 0, 0}, MAKEFIXED(1, 0), Pic({
            ".......",
            ".......",
            ".......",
            ".......",
            ".......",
            ".......",
            ".......",
        })}),
    [](const auto& info) { return info.param.name; });
// clang-format on

TEST(GpiFullArc, TransformedEllipseStaysInItsBox) {
    // R and S shear the unit circle; the result lies in the parallelogram.
    MemPS m(16, 16);
    GpiSetColor(m.hps, CLR_WHITE);
    Move(m.hps, 8, 8);
    // R = 2 pushes x sideways in proportion to height, so the half-width grows to sqrt(25 + 4),
    // about 5.4, while S = 0 keeps the half-height at 5. The limits of 6 and 5 below follow from
    // that, with room for rounding in x.
    ARCPARAMS arc{5, 5, 2, 0};
    GpiSetArcParams(m.hps, &arc);
    EXPECT_EQ(GpiFullArc(m.hps, DRO_OUTLINE, MAKEFIXED(1, 0)), GPI_OK);
    int lit = 0;
    for (LONG y = 0; y < 16; ++y)
        for (LONG x = 0; x < 16; ++x)
            if (m.pel(x, y) == 0xFFFFFF) {
                ++lit;
                EXPECT_LE(std::abs(x - 8), 6) << x << "," << y;
                EXPECT_LE(std::abs(y - 8), 5) << x << "," << y;
            }
    // Without a minimum count the limits above would also pass on an empty bitmap.
    EXPECT_GT(lit, 20);
    EXPECT_EQ(m.pel(8, 8), 0) << "outline only";
    EXPECT_EQ(GpiFullArc(m.hps, 0, MAKEFIXED(1, 0)), GPI_ERROR);
}

TEST(GpiPolySpline, RunsFromCurrentPositionToLastPoint) {
    MemPS m(8, 8);
    GpiSetColor(m.hps, CLR_WHITE);
    Move(m.hps, 0, 0);
    POINTL pts[] = {{0, 7}, {7, 7}, {7, 0}};
    EXPECT_EQ(GpiPolySpline(m.hps, 3, pts), GPI_OK);
    EXPECT_EQ(m.pel(0, 0), 0xFFFFFF);
    EXPECT_EQ(m.pel(7, 0), 0xFFFFFF);
    // The top of the arch is at 3/4 of the control height.
    EXPECT_TRUE(m.pel(3, 5) == 0xFFFFFF || m.pel(4, 5) == 0xFFFFFF);
    // The arch peaks at y = 5.25, three quarters of 7, so rows 6 and 7 must stay black. A curve
    // pulled right up to its control points would light them.
    for (LONG x = 0; x < 8; ++x) {
        EXPECT_EQ(m.pel(x, 7), 0) << "control points are not on the curve";
        EXPECT_EQ(m.pel(x, 6), 0);
    }
    POINTL pos;
    GpiQueryCurrentPosition(m.hps, &pos);
    EXPECT_EQ(pos.x, 7);
    EXPECT_EQ(pos.y, 0);
    // A curve takes three points, two controls and an end, so a count of 2 cannot make one and is
    // refused.
    EXPECT_EQ(GpiPolySpline(m.hps, 2, pts), GPI_ERROR);
}

TEST(GpiPolyFillet, TwoPointsMakeOneConic) {
    MemPS m(8, 8);
    GpiSetColor(m.hps, CLR_WHITE);
    Move(m.hps, 0, 0);
    POINTL pts[] = {{0, 7}, {7, 7}};
    EXPECT_EQ(GpiPolyFillet(m.hps, 2, pts), GPI_OK);
    EXPECT_EQ(m.pel(0, 0), 0xFFFFFF);
    EXPECT_EQ(m.pel(7, 7), 0xFFFFFF);
    EXPECT_EQ(m.pel(0, 7), 0) << "the corner is cut";
    // The middle of the conic is a quarter of each end plus half the control point: x = 7/4 = 1.75
    // and y = 7/2 + 7/4 = 5.25, which rounds to the pel (2,5).
    EXPECT_EQ(m.pel(2, 5), 0xFFFFFF) << "the conic's middle (1.75, 5.25)";
    POINTL pos;
    GpiQueryCurrentPosition(m.hps, &pos);
    EXPECT_EQ(pos.x, 7);
    EXPECT_EQ(pos.y, 7);
}

TEST(GpiPolyFillet, MorePointsPassThroughMidpoints) {
    MemPS m(16, 16);
    GpiSetColor(m.hps, CLR_WHITE);
    Move(m.hps, 0, 0);
    // The figure splits into two conics that meet halfway along the middle control line: (0,0) to
    // (7,14) bent towards (0,14), then (7,14) to (14,0) bent towards (14,14). The even size 14
    // puts the joint on a whole pel, so it can be checked exactly.
    POINTL pts[] = {{0, 14}, {14, 14}, {14, 0}};
    EXPECT_EQ(GpiPolyFillet(m.hps, 3, pts), GPI_OK);
    EXPECT_EQ(m.pel(7, 14), 0xFFFFFF) << "midpoint of the middle control line";
    EXPECT_EQ(m.pel(14, 0), 0xFFFFFF);
    EXPECT_EQ(m.pel(0, 14), 0);
    EXPECT_EQ(m.pel(14, 14), 0);
}

TEST(GpiPel, SetAndQuery) {
    MemPS m(4, 4);
    GpiSetColor(m.hps, CLR_BLUE);
    POINTL p{2, 1};
    EXPECT_EQ(GpiSetPel(m.hps, &p), GPI_OK);
    EXPECT_EQ(m.pel(2, 1), 0x0000FF);
    EXPECT_EQ(GpiQueryPel(m.hps, &p), CLR_BLUE);
    // x = 4 is the first column beyond a 4-pel bitmap. Reading there has no colour to return and
    // yields CLR_NOINDEX, whereas setting a pel there succeeds and writes nothing.
    POINTL out{4, 0};
    EXPECT_EQ(GpiQueryPel(m.hps, &out), CLR_NOINDEX);
    EXPECT_EQ(GpiSetPel(m.hps, &out), GPI_OK) << "outside is clipped, not an error";
}

TEST(WinFillRect, RightAndTopExcluded) {
    MemPS m(6, 4);
    // Left and bottom are included, right and top are not: x runs from 1 to 3 and y from 1 to 2,
    // giving 3 × 2 pels.
    RECTL r{1, 1, 4, 3};
    EXPECT_TRUE(WinFillRect(m.hps, &r, CLR_YELLOW));
    EXPECT_EQ(m.art(), Pic({"......", ".yyy..", ".yyy..", "......"}));
    // Left equals right, so the rectangle holds no pels. That counts as success, and the picture
    // check at the end shows that no red was written.
    RECTL empty{3, 3, 3, 4};
    EXPECT_TRUE(WinFillRect(m.hps, &empty, CLR_RED));
    // The rectangle covers the whole bitmap, so a refused colour that painted after all would show
    // in the comparison below.
    RECTL all{-100, -100, 100, 100};
    EXPECT_FALSE(WinFillRect(m.hps, &all, 16)) << "unknown colour index";
    EXPECT_EQ(m.art(), Pic({"......", ".yyy..", ".yyy..", "......"}));
}

struct PatternCase {
    LONG symbol;
    std::string pic;
};

class Patterns : public ::testing::TestWithParam<PatternCase> {};

TEST_P(Patterns, FillBoxThroughMask) {
    MemPS m(8, 4);
    GpiSetColor(m.hps, CLR_WHITE);
    EXPECT_TRUE(GpiSetPattern(m.hps, GetParam().symbol));
    Move(m.hps, 0, 0);
    // The box covers the whole 8 × 4 bitmap, which makes the picture the pattern mask itself, seen
    // on black.
    POINTL c{7, 3};
    GpiBox(m.hps, DRO_FILL, &c, 0, 0);
    EXPECT_EQ(m.art(), GetParam().pic);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Gpi, Patterns,
    ::testing::Values(
        PatternCase{PATSYM_SOLID, Pic({
            "########",
            "########",
            "########",
            "########",
        })},
        PatternCase{PATSYM_HALFTONE, Pic({
            "#.#.#.#.",
            ".#.#.#.#",
            "#.#.#.#.",
            ".#.#.#.#",
        })},
        PatternCase{PATSYM_VERT, Pic({
            "#...#...",
            "#...#...",
            "#...#...",
            "#...#...",
        })},
        PatternCase{PATSYM_HORIZ, Pic({
            "########",
            "........",
            "........",
            "........",
        })},
        PatternCase{PATSYM_NOSHADE, Pic({
            "........",
            "........",
            "........",
            "........",
        })},
        PatternCase{PATSYM_BLANK, Pic({
            "........",
            "........",
            "........",
            "........",
        })}));
// clang-format on

TEST(GpiSetPattern, DensitiesThinOut) {
    // One more than the 64 pels of the bitmap, so that the first pattern passes the strict
    // comparison whatever its density. From then on each symbol must light fewer pels than the one
    // before, but at least one.
    int previous = 65;
    for (LONG sym = PATSYM_DENSE1; sym <= PATSYM_DENSE8; ++sym) {
        MemPS m(8, 8);
        GpiSetColor(m.hps, CLR_WHITE);
        GpiSetPattern(m.hps, sym);
        Move(m.hps, 0, 0);
        POINTL c{7, 7};
        GpiBox(m.hps, DRO_FILL, &c, 0, 0);
        int lit = 0;
        for (LONG y = 0; y < 8; ++y)
            for (LONG x = 0; x < 8; ++x) lit += m.pel(x, y) == 0xFFFFFF;
        EXPECT_LT(lit, previous) << "DENSE" << sym;
        EXPECT_GT(lit, 0);
        previous = lit;
    }
    MemPS m(2, 2);
    EXPECT_FALSE(GpiSetPattern(m.hps, 40));
    // A refused symbol must leave the pattern alone, so the new PS still reports solid.
    EXPECT_EQ(GpiQueryPattern(m.hps), PATSYM_SOLID);
}

TEST(GpiArea, TriangleFilledWithBoundary) {
    MemPS m(8, 8);
    GpiSetColor(m.hps, CLR_GREEN);
    GpiSetPattern(m.hps, PATSYM_SOLID);
    EXPECT_TRUE(GpiBeginArea(m.hps, BA_BOUNDARY));
    Move(m.hps, 0, 0);
    // Only two sides are given; the area supplies the third, from (0,7) back to the start at
    // (0,0). The rows therefore grow from 1 pel at the top to 8 at the bottom.
    POINTL pts[] = {{7, 0}, {0, 7}};
    GpiPolyLine(m.hps, 2, pts);
    EXPECT_EQ(m.art(), MemPS(8, 8).art()) << "nothing is drawn before the area ends";
    EXPECT_EQ(GpiEndArea(m.hps), GPI_OK);
    EXPECT_EQ(m.art(), Pic({"g.......", "gg......", "ggg.....", "gggg....", "ggggg...", "gggggg..",
                            "ggggggg.", "gggggggg"}));
    // The first GpiEndArea closed the bracket, so a second one has nothing to end.
    EXPECT_EQ(GpiEndArea(m.hps), GPI_ERROR) << "no area open";
}

TEST(GpiArea, PatternInsideSolidBoundary) {
    MemPS m(8, 8);
    GpiSetColor(m.hps, CLR_WHITE);
    GpiSetPattern(m.hps, PATSYM_HALFTONE);
    GpiBeginArea(m.hps, BA_BOUNDARY);
    Move(m.hps, 0, 0);
    POINTL pts[] = {{7, 0}, {7, 7}, {0, 7}};
    GpiPolyLine(m.hps, 3, pts);
    GpiEndArea(m.hps);
    // Inside, the halftone lights a pel where x + y is odd. (0,6) and (7,5) have even sums and are
    // lit only because the boundary is solid. The left side comes from the area closing itself, as
    // the points stop at (0,7).
    EXPECT_EQ(m.art(), Pic({"########", "##.#.#.#", "#.#.#.##", "##.#.#.#", "#.#.#.##", "##.#.#.#",
                            "#.#.#.##", "########"}));
}

// Two squares drawn the same way round: alternate leaves their overlap
// open, winding fills it.
TEST(GpiArea, AlternateAndWindingRules) {
    // Draws the two squares under the given rule and returns the picture as text, so that each
    // call starts from a new black bitmap that is freed on return. The second Move starts another
    // figure, and the first square is closed although its fourth side is never drawn.
    auto draw = [](ULONG flags) {
        auto m = std::make_unique<MemPS>(8, 8);
        GpiSetColor(m->hps, CLR_WHITE);
        GpiBeginArea(m->hps, flags);
        Move(m->hps, 0, 0);
        POINTL a[] = {{5, 0}, {5, 5}, {0, 5}};
        GpiPolyLine(m->hps, 3, a);
        Move(m->hps, 2, 2);
        POINTL b[] = {{7, 2}, {7, 7}, {2, 7}};
        GpiPolyLine(m->hps, 3, b);
        GpiEndArea(m->hps);
        return m->art();
    };
    // The overlap lies inside both squares. Alternate counts two, an even number, and leaves it
    // open; winding adds the two equal turns to 2, which is not zero, and fills it. Squares drawn
    // in opposite directions would cancel to 0 and be open under both. The hole is only x and y 3
    // to 4, since the pels on the squares' sides at 2 and 5 stay lit.
    EXPECT_EQ(draw(BA_ALTERNATE), Pic({"..######", "..######", "########", "###..###", "###..###", "########",
                                       "######..", "######.."}));
    EXPECT_EQ(draw(BA_WINDING), Pic({"..######", "..######", "########", "########", "########", "########",
                                     "######..", "######.."}));
}

// Boxes and ellipses inside a bracket are closed figures of the area; a
// spline bounds it like a line.
TEST(GpiArea, BoxesArcsAndCurvesJoinTheArea) {
    MemPS m(8, 8);
    GpiSetColor(m.hps, CLR_WHITE);
    GpiBeginArea(m.hps, BA_ALTERNATE);
    Move(m.hps, 0, 0);
    POINTL c{7, 7};
    // Inside a bracket the control does not decide what is painted. This box asks for an outline,
    // yet (1,1) in its interior is filled at the end; the ellipse below asks for a fill, yet its
    // centre is left open.
    GpiBox(m.hps, DRO_OUTLINE, &c, 0, 0);
    Move(m.hps, 4, 4);
    ARCPARAMS arc{1, 1, 0, 0};
    GpiSetArcParams(m.hps, &arc);
    GpiFullArc(m.hps, DRO_FILL, MAKEFIXED(1, 0));
    EXPECT_EQ(m.pel(0, 0), 0) << "nothing before the end";
    GpiEndArea(m.hps);
    EXPECT_EQ(m.pel(1, 1), 0xFFFFFF);
    EXPECT_EQ(m.pel(4, 4), 0) << "the ellipse is a hole under the alternate rule";

    MemPS s(16, 16);
    GpiSetColor(s.hps, CLR_WHITE);
    GpiBeginArea(s.hps, BA_NOBOUNDARY);
    Move(s.hps, 0, 0);
    // The arch rises to 3/4 of 15, or 11.25, near x = 7.5, so (7,6) lies well under it, while the
    // corners at y = 15 are mere control points. The area closes along the bottom from (15,0) to
    // (0,0).
    POINTL arch[] = {{0, 15}, {15, 15}, {15, 0}};
    GpiPolySpline(s.hps, 3, arch);
    GpiEndArea(s.hps);
    EXPECT_EQ(s.pel(7, 6), 0xFFFFFF) << "inside the arch";
    EXPECT_EQ(s.pel(0, 15), 0) << "outside it";
    EXPECT_EQ(s.pel(15, 15), 0);
}

TEST(GpiArea, SecondBeginFails) {
    MemPS m(2, 2);
    EXPECT_TRUE(GpiBeginArea(m.hps, BA_NOBOUNDARY));
    EXPECT_FALSE(GpiBeginArea(m.hps, BA_NOBOUNDARY));
    // The refused second begin must not disturb the bracket already open, which can still be ended
    // normally.
    EXPECT_EQ(GpiEndArea(m.hps), GPI_OK);
}

TEST(GpiHandles, StaleHandleIsAnErrorNotACrash) {
    // Outlives the inner block on purpose: the MemPS destructor destroys the PS at the closing
    // brace, and only the handle value remains. No other PS is created afterwards, so the value
    // cannot have been given out again here.
    HPS stale;
    {
        MemPS m(2, 2);
        stale = m.hps;
    }
    POINTL p{1, 1};
    EXPECT_EQ(GpiLine(stale, &p), GPI_ERROR);
    EXPECT_FALSE(GpiSetColor(stale, CLR_RED));
    EXPECT_EQ(GpiBox(stale, DRO_FILL, &p, 0, 0), GPI_ERROR);
    // The rectangle is null as well, so the call has to fail without reading through it.
    EXPECT_FALSE(WinFillRect(stale, nullptr, 0));
    EXPECT_EQ(GpiLine(0x12345678, &p), GPI_ERROR);
}

}  // namespace

namespace {

// Every primitive in one picture, for a person to look at.
TEST(PrimitivesPicture, WritesPng) {
    // Only the writing of the file is asserted. The pixels are not compared, so figures may be
    // added or moved without updating any expectation.
    MemPS m(320, 240);
    m.fill(CLR_BLACK);
    HPS h = m.hps;
    // Flex-style lines in the sixteen colours.
    for (LONG i = 0; i < 15; ++i) {
        // The colour indexes run from 1 to 15. Start and end move in opposite directions by 4, so
        // the average x stays (5 + 70) / 2 = 37.5 and the lines all cross at one spot.
        GpiSetColor(h, i + 1);
        Move(h, 5 + i * 4, 5);
        LineTo(h, 70 - i * 4, 70);
    }
    // Ellipses: outline, fill, sheared, degenerate.
    GpiSetColor(h, CLR_YELLOW);
    Move(h, 110, 40);
    ARCPARAMS a1{30, 20, 0, 0};
    GpiSetArcParams(h, &a1);
    GpiFullArc(h, DRO_OUTLINE, MAKEFIXED(1, 0));
    GpiSetColor(h, CLR_DARKCYAN);
    Move(h, 175, 40);
    // 0xC000 / 65536 is 0.75, which scales the half-axes 30 and 20 still set from a1 to 22.5 and
    // 15.
    GpiFullArc(h, DRO_OUTLINEFILL, MAKEFIXED(0, 0xC000));
    GpiSetColor(h, CLR_PINK);
    Move(h, 250, 40);
    ARCPARAMS a2{30, 20, 15, 5};
    GpiSetArcParams(h, &a2);
    GpiFullArc(h, DRO_OUTLINE, MAKEFIXED(1, 0));
    // Boxes: plain, rounded, patterned.
    GpiSetColor(h, CLR_RED);
    Move(h, 10, 90);
    POINTL b1{60, 130};
    GpiBox(h, DRO_OUTLINE, &b1, 0, 0);
    GpiSetColor(h, CLR_GREEN);
    Move(h, 70, 90);
    POINTL b2{130, 130};
    // The corner ellipse measures 20 by 16, so each corner is rounded over 10 pels across and 8
    // up.
    GpiBox(h, DRO_OUTLINEFILL, &b2, 20, 16);
    LONG x = 140;
    for (LONG pat :
         {PATSYM_DENSE2, PATSYM_DENSE6, PATSYM_DIAG1, PATSYM_DIAG3, PATSYM_HALFTONE, PATSYM_VERT}) {
        GpiSetColor(h, CLR_WHITE);
        GpiSetPattern(h, pat);
        Move(h, x, 90);
        POINTL c{x + 24, 130};
        GpiBox(h, DRO_OUTLINEFILL, &c, 0, 0);
        // A box is 25 pels wide with both edges, so a step of 29 leaves 4 black columns between
        // neighbours. The sixth box starts at 285 and ends at 309, within the 320 pels.
        x += 29;
    }
    // The pattern stays with the PS, so without this reset the star's interior would be filled
    // with the last one used, PATSYM_VERT.
    GpiSetPattern(h, PATSYM_SOLID);
    // A Bézier arch, a fillet and a filled star area.
    GpiSetColor(h, CLR_CYAN);
    Move(h, 10, 150);
    POINTL s[] = {{10, 230}, {110, 230}, {110, 150}};
    GpiPolySpline(h, 3, s);
    GpiSetColor(h, CLR_BROWN);
    Move(h, 120, 150);
    // Four points make three conics, joined at the midpoints of the inner control lines, (145,190)
    // and (195,190). The result is a wave from (120,150) to (220,150).
    POINTL f[] = {{120, 230}, {170, 150}, {220, 230}, {220, 150}};
    GpiPolyFillet(h, 4, f);
    GpiSetColor(h, CLR_BLUE);
    GpiBeginArea(h, BA_BOUNDARY | BA_ALTERNATE);
    Move(h, 270, 230);
    // The five strokes cross one another and end at the starting point. The pentagon in the middle
    // is enclosed twice, so the alternate rule leaves it open.
    POINTL star[] = {{295, 150}, {230, 200}, {310, 200}, {245, 150}, {270, 230}};
    GpiPolyLine(h, 5, star);
    GpiEndArea(h);
    std::string path = std::string(GPI_OUT_DIR) + "/primitives.png";
    ASSERT_TRUE(ZpmWritePng(h, path.c_str()));
}

}  // namespace
