// gpi_fixture.h — small memory presentation spaces for exact-pixel tests,
// and pictures of them as text: one character per pixel, top row first.
#pragma once

#include <string>

#include "pm/pm.h"
#include "pm/testing.h"

namespace gpitest {

// '.' black, '#' white, r g b y c p for red, green, blue, yellow, cyan,
// pink; '?' anything else.
inline char CharOf(LONG rgb) {
    switch (rgb) {
        case 0x000000:
            return '.';
        case 0xFFFFFF:
            return '#';
        case 0xFF0000:
            return 'r';
        case 0x00FF00:
            return 'g';
        case 0x0000FF:
            return 'b';
        case 0xFFFF00:
            return 'y';
        case 0x00FFFF:
            return 'c';
        case 0xFF00FF:
            return 'p';
        default:
            return '?';
    }
}

// A w × h bitmap selected into a memory PS; starts black.
struct MemPS {
    HDC hdc = 0;
    HPS hps = 0;
    HBITMAP hbm = 0;
    LONG w, h;

    MemPS(LONG width, LONG height, USHORT bits = 24) : w(width), h(height) {
        hdc = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, 0);
        SIZEL sz{w, h};
        hps = GpiCreatePS(0, hdc, &sz, PU_PELS | GPIA_ASSOC);
        BITMAPINFOHEADER bh{12, USHORT(w), USHORT(h), 1, bits};
        hbm = GpiCreateBitmap(hps, &bh, 0, nullptr, nullptr);
        GpiSetBitmap(hps, hbm);
    }
    ~MemPS() {
        GpiSetBitmap(hps, 0);
        GpiDeleteBitmap(hbm);
        GpiDestroyPS(hps);
        DevCloseDC(hdc);
    }
    MemPS(const MemPS&) = delete;
    MemPS& operator=(const MemPS&) = delete;

    LONG pel(LONG x, LONG y) const {
        POINTL p{x, y};
        return ZpmQueryPelRGB(hps, &p);
    }
    void fill(LONG color) const {
        RECTL r{0, 0, w, h};
        WinFillRect(hps, &r, color);
    }
    // Rows joined by '\n', top row first.
    std::string art() const {
        std::string s;
        for (LONG y = h - 1; y >= 0; --y) {
            for (LONG x = 0; x < w; ++x) s += CharOf(pel(x, y));
            if (y) s += '\n';
        }
        return s;
    }
};

// Joins rows given top first, so expectations read like the picture.
inline std::string Pic(std::initializer_list<const char*> rows) {
    std::string s;
    for (const char* r : rows) {
        if (!s.empty()) s += '\n';
        s += r;
    }
    return s;
}

inline void Move(HPS hps, LONG x, LONG y) {
    POINTL p{x, y};
    GpiMove(hps, &p);
}
inline void LineTo(HPS hps, LONG x, LONG y) {
    POINTL p{x, y};
    GpiLine(hps, &p);
}

}  // namespace gpitest
