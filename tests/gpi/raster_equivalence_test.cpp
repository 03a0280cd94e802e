// The raster fast paths against their reference: seeded random lines and
// fills, compared pixel for pixel.  Lines count the writes to each pixel, so
// a pixel drawn twice or missed shows as well as a wrong one.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "gpi/canvas.h"
#include "gpi/raster.h"

using namespace zpm;

namespace {

constexpr int W = 97, H = 61;

// Random boxes inside the surface, with empty and one-pixel ones among them.
Rect RandomBox(std::mt19937_64& rng) {
    std::uniform_int_distribution<int> x(0, W), y(0, H);
    int x0 = x(rng), x1 = x(rng), y0 = y(rng), y1 = y(rng);
    return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
}

// Ends near the surface, far outside it, or at coordinates no LONG sum
// reaches, so the clipping arithmetic is tried at every scale.
DevPoint RandomEnd(std::mt19937_64& rng) {
    std::uniform_int_distribution<int> scale(0, 9);
    int64_t span = 0;
    switch (scale(rng)) {
        case 0:
            span = 2;
            break;
        case 1:
            span = 1'000'000;
            break;
        case 2:
            span = int64_t(1) << 40;
            break;
        default:
            span = 150;
            break;
    }
    std::uniform_int_distribution<int64_t> d(-span, span);
    return {W / 2 + d(rng), H / 2 + d(rng)};
}

struct Line {
    DevPoint a, b;
    Rect box;  // the clip
};

// A point, a short line or a long one, and a clip box.
Line RandomLine(std::mt19937_64& rng) {
    DevPoint a = RandomEnd(rng), b = rng() % 4 == 0 ? a : RandomEnd(rng);
    if (rng() % 3 == 0) b = {a.x + int64_t(rng() % 9) - 4, a.row + int64_t(rng() % 9) - 4};
    return {a, b, RandomBox(rng)};
}

TEST(RasterEquivalence, LinesDrawTheReferencePixelsOnce) {
    std::mt19937_64 rng(19);
    for (int round = 0; round < 20000; ++round) {
        auto [a, b, box] = RandomLine(rng);
        Surface ref(W, H), fast(W, H);
        LinePixels(a, b, box, [&](int64_t x, int64_t row) { ++ref.at(int32_t(x), int32_t(row)); });
        LineClip L;
        bool any = ClipLine(a, b, box, L);
        if (any) WriteLine(fast.row(0), W, L, [](uint32_t d) { return d + 1; });
        bool same = std::equal(ref.row(0), ref.row(0) + W * H, fast.row(0));
        ASSERT_TRUE(same) << "round " << round << ": (" << a.x << "," << a.row << ")-(" << b.x << "," << b.row
                          << ") in [" << box.x0 << "," << box.y0 << "," << box.x1 << "," << box.y1 << ")";
        if (any) {
            // The clipped ends are the reference's first and last pixels.
            std::vector<DevPoint> order;
            LinePixels(a, b, box, [&](int64_t x, int64_t row) { order.push_back({x, row}); });
            ASSERT_FALSE(order.empty());
            EXPECT_EQ(L.at(L.iLo), order.front()) << round;
            EXPECT_EQ(L.at(L.iHi), order.back()) << round;
        }
    }
}

// The damage a line reports: pieces that cover every pixel the reference
// draws, whose pixel counts add up to the line's, each box at most kLineRuns
// times its pixels (a diagonal's bounding box would be far more).
TEST(RasterEquivalence, LinePiecesCoverTheLineAndLittleElse) {
    std::mt19937_64 rng(31);
    for (int round = 0; round < 20000; ++round) {
        auto [a, b, box] = RandomLine(rng);
        LineClip L;
        if (!ClipLine(a, b, box, L)) continue;
        std::vector<DamagePiece> pieces;
        LinePieces(L, kLineRuns, [&](const Rect& r, int64_t n) { pieces.push_back({r, n}); });
        int64_t pixels = 0, counted = 0;
        LinePixels(a, b, box, [&](int64_t x, int64_t row) {
            ++pixels;
            bool in = std::any_of(pieces.begin(), pieces.end(), [&](const DamagePiece& p) {
                return p.r.contains(int32_t(x), int32_t(row));
            });
            ASSERT_TRUE(in) << "round " << round << ": (" << x << "," << row << ") of (" << a.x << ","
                            << a.row << ")-(" << b.x << "," << b.row << ") is in no piece";
        });
        for (const DamagePiece& p : pieces) {
            counted += p.weight;
            ASSERT_TRUE(!p.r.empty() && p.r.intersect(box) == p.r) << "round " << round;
            ASSERT_LE(Area(p.r), kLineRuns * p.weight) << "round " << round;
        }
        ASSERT_EQ(counted, pixels) << "round " << round;
    }
}

TEST(RasterEquivalence, FillMatchesFillNAndStaysInside) {
    std::mt19937_64 rng(23);
    std::vector<uint32_t> ref(300), fast(300);
    for (int round = 0; round < 5000; ++round) {
        size_t at = rng() % 40, n = rng() % 250;
        uint32_t c = uint32_t(rng()), guard = uint32_t(rng());
        std::fill(ref.begin(), ref.end(), guard);
        std::fill(fast.begin(), fast.end(), guard);
        std::fill_n(ref.data() + at, n, c);
        FillPixels(fast.data() + at, n, c);
        ASSERT_EQ(ref, fast) << "round " << round << ": " << n << " at " << at;
    }
}

// A span through the raster primitive under each mix writes what the mix
// says, only inside [x0, x1).
TEST(RasterEquivalence, SpansApplyTheirMixInsideOnly) {
    std::mt19937_64 rng(29);
    for (Mix m : {Mix::Overpaint, Mix::Or, Mix::Xor, Mix::And, Mix::Invert, Mix::LeaveAlone}) {
        for (int round = 0; round < 500; ++round) {
            Surface s(W, 1), ref(W, 1);
            for (int x = 0; x < W; ++x) ref.at(x, 0) = s.at(x, 0) = uint32_t(rng()) & 0xFFFFFF;
            int32_t x0 = int32_t(rng() % W), x1 = x0 + int32_t(rng() % (W - x0 + 1));
            Paint p;
            p.mix = m;
            p.color = uint32_t(rng()) & 0xFFFFFF;
            RasterSpan(s, 0, x0, x1, p);
            for (int32_t x = x0; x < x1; ++x) ref.at(x, 0) = ApplyMix(m, ref.at(x, 0), p.color);
            ASSERT_TRUE(std::equal(ref.row(0), ref.row(0) + W, s.row(0))) << int(m) << " round " << round;
        }
    }
}

}  // namespace
