// corner.cpp — the corner test: is a point the single extreme pixel of the
// saver window in a given corner?  No tolerance: the pointer must rest on
// that one pixel.  Differences are taken modulo 2^32, as 32-bit values.
#include "activation.h"
#include "activation_engine.h"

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

namespace activation {

uint64_t CornerWatch::Pack(POINTL pt) { return uint64_t(ULONG(pt.x)) << 32 | ULONG(pt.y); }

// 0 outside both corners, 1 in the activate-now pixel, 2 in the never one.
int CornerWatch::cornerOf(uint64_t packed) const {
    if (packed == kNone) return 0;
    if (packed == never_.load()) return 2;
    return packed == activate_.load() ? 1 : 0;
}

bool CornerWatch::note(POINTL pt) {
    const uint64_t now = Pack(pt);
    const uint64_t before = pos_.exchange(now);
    return now != before && cornerOf(now) != cornerOf(before);
}

bool CornerWatch::position(POINTL* pt) const {
    const uint64_t p = pos_.load();
    if (p == kNone) return false;
    pt->x = LONG(ULONG(p >> 32));
    pt->y = LONG(ULONG(p));
    return true;
}

void CornerWatch::correct(POINTL pt) { pos_.store(Pack(pt)); }

void CornerWatch::watch(const RECTL& r, BYTE activateCorner, BYTE neverCorner) {
    // The one pixel CornerTestIn matches for each code; right and top are exclusive.
    auto pixel = [&r](BYTE corner) -> uint64_t {
        const LONG right = LONG(ULONG(r.xRight) - 1), top = LONG(ULONG(r.yTop) - 1);
        switch (corner) {
            case 0:
                return Pack({r.xLeft, top});
            case 1:
                return Pack({right, top});
            case 2:
                return Pack({right, r.yBottom});
            case 3:
                return Pack({r.xLeft, r.yBottom});
            default:
                return kNone;
        }
    };
    activate_.store(pixel(activateCorner));
    never_.store(pixel(neverCorner));
}

}  // namespace activation
