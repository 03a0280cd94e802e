// corner.cpp — the corner test: is a point the single extreme pixel of the
// saver window in a given corner?  No tolerance: the pointer must rest on
// that one pixel.  Differences are taken modulo 2^32, as 32-bit values.
#include "activation.h"

RECTL SaverRect{};

namespace {

bool DiffIsOne(LONG high, LONG low) { return static_cast<ULONG>(high) - static_cast<ULONG>(low) == 1; }

}  // namespace

BYTE CornerTestIn(const RECTL& r, BYTE corner, LONG x, LONG y) {
    switch (corner) {
        case 0:
            return x == r.xLeft && DiffIsOne(r.yTop, y);
        case 1:
            return DiffIsOne(r.xRight, x) && DiffIsOne(r.yTop, y);
        case 2:
            return DiffIsOne(r.xRight, x) && y == r.yBottom;
        case 3:
            return x == r.xLeft && y == r.yBottom;
        default:
            return 0;
    }
}

BYTE CornerTest(BYTE corner, LONG x, LONG y) { return CornerTestIn(SaverRect, corner, x, y); }
