// seeded.h — helpers for tests that know the draw library's random numbers:
// the clock is set to a second whose seed gives what the test needs.
#pragma once

#include <functional>

#include "clock.h"
#include "drawlib_harness.h"

namespace drawtest {

// The first second (from 0) whose seed makes `wanted` true of a fresh
// generator; -1 when no seed does.
inline long SecondsWhere(const std::function<bool(Generator&)>& wanted) {
    for (long s = 0; s < 0x20000; ++s) {
        Generator g{SeedAt(ULONG(s))};
        if (wanted(g)) return s;
    }
    return -1;
}

// The generator as the library holds it after a start-up at `seconds`.
inline Generator GeneratorAt(long seconds) { return Generator{SeedAt(ULONG(seconds))}; }

// What a presentation space shows, y up: at(x, y) for 0 <= x < cx, 0 <= y < cy.
struct Pels {
    LONG cx = 0, cy = 0;
    std::vector<ULONG> rows;  // top row first, as ZpmReadPels gives them
    ULONG at(LONG x, LONG y) const { return rows[size_t(cy - 1 - y) * size_t(cx) + size_t(x)]; }
    ULONG& at(LONG x, LONG y) { return rows[size_t(cy - 1 - y) * size_t(cx) + size_t(x)]; }
};

inline Pels ReadPels(HWND hwnd, LONG cx, LONG cy) {
    Pels p{cx, cy, std::vector<ULONG>(size_t(cx) * size_t(cy))};
    HPS hps = WinGetPS(hwnd);
    ZpmReadPels(hps, cx, cy, p.rows.data());
    WinReleasePS(hps);
    return p;
}

// Paints every pel of hwnd's (0, 0)-(cx, cy) with colour(x, y) (0xRRGGBB).
inline void PaintPels(HWND hwnd, LONG cx, LONG cy, const std::function<ULONG(LONG, LONG)>& colour) {
    std::vector<BYTE> bits(size_t((cx * 3 + 3) & ~3) * size_t(cy));
    const size_t stride = size_t((cx * 3 + 3) & ~3);
    for (LONG y = 0; y < cy; ++y)
        for (LONG x = 0; x < cx; ++x) {
            const ULONG c = colour(x, y);
            BYTE* p = &bits[size_t(y) * stride + size_t(x) * 3];  // bottom row first
            p[0] = BYTE(c), p[1] = BYTE(c >> 8), p[2] = BYTE(c >> 16);
        }
    const BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER), USHORT(cx), USHORT(cy), 1, 24};
    const BITMAPINFO info{header.cbFix, header.cx, header.cy, 1, 24, {}};
    SIZEL size{cx, cy};
    HAB hab = Platform::Get().hab;
    HDC hdc = DevOpenDC(hab, OD_MEMORY, "*", 0, nullptr, 0);
    HPS mem = GpiCreatePS(hab, hdc, &size, PU_PELS | GPIA_ASSOC);
    HBITMAP hbm = GpiCreateBitmap(mem, &header, CBM_INIT, bits.data(), &info);
    GpiSetBitmap(mem, hbm);
    HPS hps = WinGetPS(hwnd);
    const POINTL pts[3] = {{0, 0}, {cx, cy}, {0, 0}};
    GpiBitBlt(hps, mem, 3, pts, ROP_SRCCOPY, BBO_IGNORE);
    WinReleasePS(hps);
    GpiSetBitmap(mem, 0);
    GpiDeleteBitmap(hbm);
    GpiDestroyPS(mem);
    DevCloseDC(hdc);
}

inline std::string Pt2(LONG x, LONG y) { return std::to_string(x) + "," + std::to_string(y); }

}  // namespace drawtest
