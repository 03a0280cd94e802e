// gpi_bench — drawing speed on a 1920 × 1080 memory bitmap and on the
// headless screen (run with ZPM_DRIVER=headless ZPM_SCREEN=1920x1080):
// lines, filled boxes, ellipses, blits and text, the work one animation
// frame does.  The Plain* cases are the reference: the same work as a bare
// loop over a pixel array, the floor the real paths are measured against.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "pm/pm.h"

namespace {

// Owns a device context, a presentation space and a bitmap, made in that order because each needs
// the one before. A copy would delete the same handles twice, so pass it by reference.
struct Mem {
    HDC hdc;
    HPS hps;
    HBITMAP hbm;
    Mem(LONG w, LONG h) {
        hdc = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, 0);
        SIZEL sz{w, h};
        hps = GpiCreatePS(0, hdc, &sz, PU_PELS | GPIA_ASSOC);
        // 12 is the byte length of this short header: a ULONG and four USHORTs. Width and height
        // go through USHORT, so neither may exceed 65535.
        BITMAPINFOHEADER bh{12, USHORT(w), USHORT(h), 1, 24};
        hbm = GpiCreateBitmap(hps, &bh, 0, nullptr, nullptr);
        GpiSetBitmap(hps, hbm);
    }
    ~Mem() {
        // The bitmap must be deselected first, since one still selected into a presentation space
        // cannot be deleted.
        GpiSetBitmap(hps, 0);
        GpiDeleteBitmap(hbm);
        GpiDestroyPS(hps);
        DevCloseDC(hdc);
    }
};

// Argument 0 draws into the memory bitmap, any other value on the desktop. The caller must release
// the desktop space with WinReleasePS, but never mem.hps, which Mem destroys.
HPS Target(benchmark::State& st, Mem& mem) { return st.range(0) ? WinGetPS(HWND_DESKTOP) : mem.hps; }

// Linear congruential generator giving 0 to 32767; the unsigned product wraps by design. Seed 1
// becomes 2745024, whose upper bits give 41. A fixed seed makes every run repeat the same
// sequence.
uint32_t Next(uint32_t& s) {
    s = s * 214013u + 2531011u;
    return (s >> 16) & 0x7FFF;
}

// Pixels on a line with both ends drawn: the longer axis plus one. (0,0) to (10,3) gives 11, and a
// single point gives 1.
int64_t LineLength(const POINTL& a, const POINTL& b) {
    int64_t dx = std::abs(b.x - a.x), dy = std::abs(b.y - a.y);
    return std::max(dx, dy) + 1;
}

void Lines(benchmark::State& st) {
    Mem mem(1920, 1080);
    HPS hps = Target(st, mem);
    uint32_t seed = 1;
    int64_t pixels = 0;
    for (auto _ : st) {
        POINTL a{LONG(Next(seed) % 1920), LONG(Next(seed) % 1080)},
            b{LONG(Next(seed) % 1920), LONG(Next(seed) % 1080)};
        GpiSetColor(hps, LONG(Next(seed) % 16));
        GpiMove(hps, &a);
        GpiLine(hps, &b);
        pixels += LineLength(a, b);
    }
    st.SetItemsProcessed(pixels);
    if (st.range(0)) WinReleasePS(hps);
}
BENCHMARK(Lines)->Arg(0)->Arg(1)->ArgName("screen");

// The same lines as a textbook Bresenham loop into a bare array.
void PlainLines(benchmark::State& st) {
    std::vector<uint32_t> px(1920 * 1080);
    uint32_t seed = 1;
    int64_t pixels = 0;
    for (auto _ : st) {
        // Takes five numbers per round in the same order as Lines, so round n draws the same line
        // in both. Keep the two in step.
        POINTL a{LONG(Next(seed) % 1920), LONG(Next(seed) % 1080)},
            b{LONG(Next(seed) % 1920), LONG(Next(seed) % 1080)};
        uint32_t c = Next(seed) % 16;
        // dy is kept negative so one error term serves all slopes. For (0,0) to (3,1), dx is 3, dy
        // is -1 and err starts at 2; the loop plots (0,0), (1,0), (2,1), (3,1), the four pixels
        // LineLength counts.
        int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
        int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1, err = dx + dy;
        int x = a.x, y = a.y;
        for (;;) {
            px[size_t(y) * 1920 + size_t(x)] = c;
            // Tested after plotting, so a line of zero length still sets its one pixel.
            if (x == b.x && y == b.y) break;
            // Doubled once before either step, so both tests see the same error and a diagonal
            // move can happen in one pass.
            int e2 = 2 * err;
            if (e2 >= dy) err += dy, x += sx;
            if (e2 <= dx) err += dx, y += sy;
        }
        benchmark::DoNotOptimize(px.data());
        pixels += LineLength(a, b);
    }
    st.SetItemsProcessed(pixels);
}
BENCHMARK(PlainLines);

void FilledBoxes(benchmark::State& st) {
    Mem mem(1920, 1080);
    HPS hps = Target(st, mem);
    uint32_t seed = 1;
    for (auto _ : st) {
        // The limits keep the box on the bitmap: its far corner reaches at most (1899, 1049), so
        // no clipping shortens the work.
        POINTL a{LONG(Next(seed) % 1700), LONG(Next(seed) % 900)};
        POINTL b{a.x + 200, a.y + 150};
        GpiMove(hps, &a);
        GpiBox(hps, DRO_FILL, &b, 0, 0);
    }
    // Both corners belong to the box, so 200 by 150 apart covers 201 by 151 pixels.
    st.SetItemsProcessed(st.iterations() * 201 * 151);
    if (st.range(0)) WinReleasePS(hps);
}
BENCHMARK(FilledBoxes)->Arg(0)->Arg(1)->ArgName("screen");

void FullScreenFill(benchmark::State& st) {
    Mem mem(1920, 1080);
    HPS hps = Target(st, mem);
    RECTL all{0, 0, 1920, 1080};
    for (auto _ : st) WinFillRect(hps, &all, CLR_BLACK);
    st.SetItemsProcessed(st.iterations() * 1920 * 1080);
    if (st.range(0)) WinReleasePS(hps);
}
BENCHMARK(FullScreenFill)->Arg(0)->Arg(1)->ArgName("screen");

void PlainFill(benchmark::State& st) {
    std::vector<uint32_t> px(1920 * 1080);
    for (auto _ : st) {
        std::memset(px.data(), 0, px.size() * 4);
        benchmark::DoNotOptimize(px.data());
    }
    st.SetItemsProcessed(st.iterations() * 1920 * 1080);
}
BENCHMARK(PlainFill);

void Ellipses(benchmark::State& st) {
    Mem mem(1920, 1080);
    HPS hps = Target(st, mem);
    uint32_t seed = 1;
    for (auto _ : st) {
        POINTL c{LONG(Next(seed) % 1920), LONG(Next(seed) % 1080)};
        // The first two terms are the half axes, 0 to 299, and the zero shear terms keep the
        // ellipse upright. Centres near an edge give partly clipped ellipses, so no pixel count is
        // reported.
        ARCPARAMS arc{LONG(Next(seed) % 300), LONG(Next(seed) % 300), 0, 0};
        GpiMove(hps, &c);
        GpiSetArcParams(hps, &arc);
        GpiFullArc(hps, DRO_OUTLINE, MAKEFIXED(1, 0));
    }
    if (st.range(0)) WinReleasePS(hps);
}
BENCHMARK(Ellipses)->Arg(0)->Arg(1)->ArgName("screen");

// The space pictures: a 320 × 240 copy from a memory bitmap per frame.
void BlitPicture(benchmark::State& st) {
    Mem mem(1920, 1080), pic(320, 240);
    HPS hps = Target(st, mem);
    uint32_t seed = 1;
    for (auto _ : st) {
        LONG x = LONG(Next(seed) % 1600), y = LONG(Next(seed) % 840);
        // Target corners come first, then source corners. Equal sizes mean a copy without
        // stretching.
        POINTL pts[] = {{x, y}, {x + 320, y + 240}, {0, 0}, {320, 240}};
        GpiBitBlt(hps, pic.hps, 4, pts, ROP_SRCCOPY, BBO_OR);
    }
    st.SetItemsProcessed(st.iterations() * 320 * 240);
    if (st.range(0)) WinReleasePS(hps);
}
BENCHMARK(BlitPicture)->Arg(0)->Arg(1)->ArgName("screen");

void PlainBlit(benchmark::State& st) {
    std::vector<uint32_t> dst(1920 * 1080), src(320 * 240);
    uint32_t seed = 1;
    for (auto _ : st) {
        size_t x = Next(seed) % 1600, y = Next(seed) % 840;
        // Source rows are packed 320 apart but target rows lie 1920 apart, so each row of 1280
        // bytes needs its own copy.
        for (size_t r = 0; r < 240; ++r) std::memcpy(&dst[(y + r) * 1920 + x], &src[r * 320], 320 * 4);
        benchmark::DoNotOptimize(dst.data());
    }
    st.SetItemsProcessed(st.iterations() * 320 * 240);
}
BENCHMARK(PlainBlit);

void BlitXor(benchmark::State& st) {
    Mem mem(1920, 1080), pic(320, 240);
    HPS hps = Target(st, mem);
    for (auto _ : st) {
        POINTL pts[] = {{100, 100}, {420, 340}, {0, 0}, {320, 240}};
        // Unlike a plain copy, this operation must also read the target pixels.
        GpiBitBlt(hps, pic.hps, 4, pts, ROP_SRCINVERT, BBO_OR);
    }
    st.SetItemsProcessed(st.iterations() * 320 * 240);
    if (st.range(0)) WinReleasePS(hps);
}
BENCHMARK(BlitXor)->Arg(0)->Arg(1)->ArgName("screen");

void Text(benchmark::State& st) {
    Mem mem(1920, 1080);
    HPS hps = Target(st, mem);
    POINTL at{100, 500};
    const char* s = "Space bitmaps routine for Zeplo! v2.0";
    // 37 is the length of s and also the item count below; change all three together.
    for (auto _ : st) GpiCharStringAt(hps, &at, 37, s);
    st.SetItemsProcessed(st.iterations() * 37);
    if (st.range(0)) WinReleasePS(hps);
}
BENCHMARK(Text)->Arg(0)->Arg(1)->ArgName("screen");

}  // namespace

BENCHMARK_MAIN();
