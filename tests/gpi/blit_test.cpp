// Block transfers: exact copies, the raster operations as truth tables,
// overlapping source and target, clipping at both ends, stretching.
#include <gtest/gtest.h>

#include <thread>

#include "gpi_fixture.h"

using namespace gpitest;

namespace {

// A picture no two pixels of which are alike.
void Paint(const MemPS& m, LONG seed) {
    GpiCreateLogColorTable(m.hps, 0, LCOLF_RGB, 0, 0, nullptr);
    for (LONG y = 0; y < m.h; ++y)
        for (LONG x = 0; x < m.w; ++x) {
            GpiSetColor(m.hps, ((x * 37 + y * 11 + seed) * 0x10101 + x * 0x2000 + y * 0x40) & 0xFFFFFF);
            POINTL p{x, y};
            GpiSetPel(m.hps, &p);
        }
}

// The result bit of an 8-bit ROP, worked out bit by bit.
LONG RopByBits(LONG rop, LONG P, LONG S, LONG D) {
    LONG r = 0;
    for (int b = 0; b < 24; ++b) {
        int i = ((P >> b) & 1) << 2 | ((S >> b) & 1) << 1 | ((D >> b) & 1);
        r |= LONG((rop >> i) & 1) << b;
    }
    return r;
}

class Rops : public ::testing::TestWithParam<LONG> {};

TEST_P(Rops, EveryPixelFollowsTheTruthTable) {
    LONG rop = GetParam();
    MemPS src(6, 5), dst(6, 5), before(6, 5);
    Paint(src, 1);
    Paint(dst, 7);
    Paint(before, 7);
    GpiSetColor(dst.hps, 0x0F0F0F);  // the pattern's colour (solid pattern)
    POINTL pts[] = {{0, 0}, {6, 5}, {0, 0}, {6, 5}};
    ASSERT_EQ(GpiBitBlt(dst.hps, src.hps, 4, pts, rop, BBO_OR), GPI_OK);
    for (LONG y = 0; y < 5; ++y)
        for (LONG x = 0; x < 6; ++x)
            ASSERT_EQ(dst.pel(x, y), RopByBits(rop, 0x0F0F0F, src.pel(x, y), before.pel(x, y)))
                << std::hex << "rop " << rop << " at " << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Gpi, Rops,
                         ::testing::Values(ROP_SRCCOPY, ROP_ZERO, ROP_ONE, ROP_SRCPAINT, ROP_SRCAND,
                                           ROP_SRCINVERT, ROP_SRCERASE, ROP_NOTSRCCOPY, ROP_NOTSRCERASE,
                                           ROP_MERGECOPY, ROP_MERGEPAINT, ROP_PATCOPY, ROP_PATPAINT,
                                           ROP_PATINVERT, ROP_DSTINVERT, 0x1BL, 0xB8L));

TEST(GpiBitBlt, SameSizeCopyToAnOffset) {
    MemPS src(8, 8), dst(8, 8);
    Paint(src, 3);
    POINTL pts[] = {{2, 3}, {5, 7}, {1, 0}};  // 3 × 4 pixels from (1, 0)
    ASSERT_EQ(GpiBitBlt(dst.hps, src.hps, 3, pts, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
    for (LONG y = 0; y < 8; ++y)
        for (LONG x = 0; x < 8; ++x) {
            bool inside = x >= 2 && x < 5 && y >= 3 && y < 7;
            EXPECT_EQ(dst.pel(x, y), inside ? src.pel(x - 1, y - 3) : 0) << x << "," << y;
        }
}

// The Breakdown effect shifts a bitmap up within itself: the whole source
// must be read before the target is written, in either direction.
TEST(GpiBitBlt, OverlappingSourceAndTarget) {
    for (LONG shift : {2L, -2L}) {
        MemPS m(8, 8), ref(8, 8);
        Paint(m, 5);
        Paint(ref, 5);
        LONG y0 = shift > 0 ? 0 : 2;
        POINTL pts[] = {{0, y0 + shift}, {8, y0 + shift + 4}, {0, y0}, {8, y0 + 4}};
        ASSERT_EQ(GpiBitBlt(m.hps, m.hps, 4, pts, ROP_SRCCOPY, BBO_OR), GPI_OK);
        for (LONG y = 0; y < 8; ++y)
            for (LONG x = 0; x < 8; ++x) {
                bool moved = y >= y0 + shift && y < y0 + shift + 4;
                EXPECT_EQ(m.pel(x, y), moved ? ref.pel(x, y - shift) : ref.pel(x, y))
                    << shift << ": " << x << "," << y;
            }
    }
}

// The bouncing smiley erases its last place with ROP_ZERO.
TEST(GpiBitBlt, ZeroFillsTheTargetRectangle) {
    MemPS src(3, 3), dst(6, 4);
    dst.fill(CLR_WHITE);
    POINTL pts[] = {{1, 1}, {4, 3}, {0, 0}, {3, 2}};
    ASSERT_EQ(GpiBitBlt(dst.hps, src.hps, 4, pts, ROP_ZERO, BBO_OR), GPI_OK);
    EXPECT_EQ(dst.art(), Pic({"######", "#...##", "#...##", "######"}));
    POINTL none[] = {{0, 0}, {6, 4}, {0, 0}, {6, 4}};
    EXPECT_EQ(GpiBitBlt(dst.hps, 0, 4, none, ROP_ZERO, BBO_OR), GPI_OK) << "no source needed";
    EXPECT_EQ(dst.art(), Pic({"......", "......", "......", "......"}));
}

TEST(GpiBitBlt, ClippedByTargetAndSource) {
    MemPS src(4, 4), dst(6, 6);
    src.fill(CLR_RED);
    dst.fill(CLR_WHITE);
    // Target runs off the right and top; source runs off its left.
    POINTL pts[] = {{3, 3}, {9, 9}, {-2, 0}};
    ASSERT_EQ(GpiBitBlt(dst.hps, src.hps, 3, pts, ROP_SRCCOPY, BBO_OR), GPI_OK);
    EXPECT_EQ(dst.art(), Pic({"#####r", "#####r", "#####r", "######", "######", "######"}));
}

TEST(GpiBitBlt, StretchAndShrink) {
    MemPS src(2, 2), big(4, 4), small(1, 1);
    RECTL lr{1, 0, 2, 1};
    WinFillRect(src.hps, &lr, CLR_RED);
    RECTL ul{0, 1, 1, 2};
    WinFillRect(src.hps, &ul, CLR_BLUE);
    POINTL up[] = {{0, 0}, {4, 4}, {0, 0}, {2, 2}};
    ASSERT_EQ(GpiBitBlt(big.hps, src.hps, 4, up, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
    EXPECT_EQ(big.art(), Pic({"bb..", "bb..", "..rr", "..rr"}));
    POINTL down[] = {{0, 0}, {1, 1}, {0, 0}, {2, 2}};
    GpiBitBlt(small.hps, src.hps, 4, down, ROP_SRCCOPY, BBO_OR);
    EXPECT_EQ(small.art(), "p") << "OR of blue and red";
    GpiBitBlt(small.hps, src.hps, 4, down, ROP_SRCCOPY, BBO_AND);
    EXPECT_EQ(small.art(), ".");
}

// A source rectangle far larger than the bitmap: only the bitmap's pels take
// part, and the call stays as cheap as the bitmap is small.
TEST(GpiBitBlt, ShrinkFromAHugeRectangleReadsOnlyTheBitmap) {
    MemPS src(2, 2), dst(1, 1);
    RECTL a{0, 0, 1, 1}, b{1, 1, 2, 2};
    WinFillRect(src.hps, &a, CLR_RED);
    WinFillRect(src.hps, &b, CLR_BLUE);
    POINTL pts[] = {{0, 0}, {1, 1}, {0, 0}, {2000000000, 2000000000}};
    ASSERT_EQ(GpiBitBlt(dst.hps, src.hps, 4, pts, ROP_SRCCOPY, BBO_OR), GPI_OK);
    EXPECT_EQ(dst.art(), "p");
}

TEST(GpiBitBlt, RefusesBadArguments) {
    MemPS a(2, 2), b(2, 2);
    POINTL pts[] = {{0, 0}, {2, 2}, {0, 0}, {2, 2}};
    EXPECT_EQ(GpiBitBlt(a.hps, b.hps, 2, pts, ROP_SRCCOPY, BBO_OR), GPI_ERROR) << "copy needs a source point";
    EXPECT_EQ(GpiBitBlt(a.hps, b.hps, 5, pts, ROP_SRCCOPY, BBO_OR), GPI_ERROR);
    EXPECT_EQ(GpiBitBlt(a.hps, b.hps, 4, nullptr, ROP_SRCCOPY, BBO_OR), GPI_ERROR);
    EXPECT_EQ(GpiBitBlt(a.hps, b.hps, 4, pts, 0x100, BBO_OR), GPI_ERROR);
    EXPECT_EQ(GpiBitBlt(a.hps, 0x50FFFFFF, 4, pts, ROP_SRCCOPY, BBO_OR), GPI_ERROR) << "unknown source";
    EXPECT_EQ(GpiBitBlt(a.hps, b.hps, 4, pts, ROP_SRCCOPY, 7), GPI_ERROR);
}

}  // namespace

namespace {

// Worker threads may draw (the activation monitor does): concurrent calls
// on different presentation spaces give the same pictures as one thread.
TEST(GpiThreads, ConcurrentDrawingMatchesSerial) {
    auto draw = [](const MemPS& m, LONG seed) {
        uint32_t s = uint32_t(seed);
        for (int i = 0; i < 300; ++i) {
            s = s * 214013u + 2531011u;
            GpiSetColor(m.hps, LONG((s >> 16) % 16));
            POINTL a{LONG((s >> 4) % 40), LONG((s >> 10) % 30)},
                b{LONG((s >> 16) % 40), LONG((s >> 22) % 30)};
            GpiMove(m.hps, &a);
            if (i % 3)
                GpiLine(m.hps, &b);
            else
                GpiBox(m.hps, DRO_OUTLINEFILL, &b, 4, 4);
        }
    };
    MemPS ref1(40, 30), ref2(40, 30);
    draw(ref1, 1);
    draw(ref2, 2);
    int lit = 0;
    for (LONG x = 0; x < 40; ++x) lit += ref1.pel(x, 15) != 0;
    ASSERT_GT(lit, 5) << "the pictures are not empty";
    MemPS a(40, 30), b(40, 30);
    std::thread t1([&] { draw(a, 1); });
    std::thread t2([&] { draw(b, 2); });
    t1.join();
    t2.join();
    POINTL all[] = {{0, 0}, {40, 30}, {0, 0}};
    GpiBitBlt(a.hps, ref1.hps, 3, all, ROP_SRCINVERT, BBO_OR);
    GpiBitBlt(b.hps, ref2.hps, 3, all, ROP_SRCINVERT, BBO_OR);
    for (LONG y = 0; y < 30; ++y)
        for (LONG x = 0; x < 40; ++x) {
            ASSERT_EQ(a.pel(x, y), 0) << x << "," << y;
            ASSERT_EQ(b.pel(x, y), 0) << x << "," << y;
        }
}

}  // namespace
