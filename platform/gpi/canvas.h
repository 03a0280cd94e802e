// canvas.h — clipped drawing in device coordinates.
//
// A Canvas is one drawing call's view of its target: the surface, the clip
// rectangles (framebuffer rows) and the damage the call leaves behind.  It
// turns lines, pixel sets and span sets into the physical primitives of
// raster.h, clipping each piece first, and reports the touched area to the
// screen's damage list when the target is the screen.  Coordinates are 64-bit
// so no sum of a PS origin and a LONG can overflow.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/damage.h"
#include "core/surface.h"
#include "gpi/paint.h"

namespace zpm {

struct DevPoint {
    int64_t x = 0, row = 0;
    bool operator==(const DevPoint&) const = default;
};

// Pixels [x0, x1] (both included) of one row.
struct SpanRec {
    int64_t row, x0, x1;
};

enum class Damage { Screen, None };

class Canvas {
public:
    // `surface` may be null: the call then draws nothing.
    Canvas(Surface* surface, const std::vector<Rect>& clip, Damage damage);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    bool empty() const { return clip_.empty(); }
    const Rect& bounds() const { return bounds_; }  // of all clip rectangles
    const std::vector<Rect>& clips() const { return clip_; }
    Surface* surface() const { return surface_; }

    void pixel(int64_t x, int64_t row, const Paint& p);
    void span(int64_t row, int64_t x0, int64_t x1, const Paint& p);  // x1 included
    void blend(int64_t x, int64_t row, uint8_t coverage, const Paint& p);
    void line(DevPoint a, DevPoint b, const Paint& p);  // both ends drawn

    // Each pixel / each pixel of the spans is written once, however often it
    // appears (so XOR outlines and fills do not cancel themselves).
    void pixels(std::vector<DevPoint>& pts, const Paint& p);
    void spans(std::vector<SpanRec>& spans, const Paint& p);

    // Marks a rectangle as written (for callers that write the surface
    // through other means, such as block copies); `changed` of its pixels
    // when not all.
    void touched(const Rect& r);
    void touched(const Rect& r, int64_t changed);

    // While set, drawing only gathers the pixels it would write (inside the
    // clip) into *out; nullptr draws again.
    void collectInto(std::vector<DevPoint>* out) { collect_ = out; }
    // Pixels that drawing leaves alone until cleared (an outline the fill
    // must not touch twice).
    void exclude(std::vector<DevPoint> pts);

private:
    bool visible(int64_t x, int64_t row) const;  // inside the clip region
    bool excluded(int64_t x, int64_t row) const;
    void spanExcluding(int64_t row, int64_t x0, int64_t x1, const Paint& p);
    void clippedSpan(int64_t row, int64_t x0, int64_t x1, const Paint& p);

    Surface* surface_;
    std::vector<DevPoint>* collect_ = nullptr;
    std::vector<DevPoint> exclude_;  // sorted by row, then x
    std::vector<Rect> clip_;
    Rect bounds_;
    std::vector<DamagePiece> damage_;
    Damage damageMode_;
};

// The reference line: calls emit(x, row) for every pixel of the line a–b
// inside `box`, in order from a; the same pixels as an unclipped Bresenham
// line, whatever the box.  WriteLine below must draw exactly these pixels.
template <class F>
void LinePixels(DevPoint a, DevPoint b, const Rect& box, F emit) {
    if (box.empty()) return;
    int64_t dx = b.x - a.x, dy = b.row - a.row;
    int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    int64_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    bool xMajor = adx >= ady;
    int64_t n = xMajor ? adx : ady, m = xMajor ? ady : adx;
    int64_t a0 = xMajor ? a.x : a.row, b0 = xMajor ? a.row : a.x;
    int64_t s0 = xMajor ? sx : sy, s1 = xMajor ? sy : sx;
    int64_t lo0 = xMajor ? box.x0 : box.y0, hi0 = (xMajor ? box.x1 : box.y1) - 1;
    int64_t lo1 = xMajor ? box.y0 : box.x0, hi1 = (xMajor ? box.y1 : box.x1) - 1;
    if (n == 0) {
        if (a.x >= box.x0 && a.x < box.x1 && a.row >= box.y0 && a.row < box.y1) emit(a.x, a.row);
        return;
    }
    // Steps i whose major coordinate lies inside the box.
    int64_t iLo, iHi;
    if (s0 > 0) {
        iLo = lo0 - a0;
        iHi = hi0 - a0;
    } else {
        iLo = a0 - hi0;
        iHi = a0 - lo0;
    }
    iLo = std::max<int64_t>(iLo, 0);
    iHi = std::min<int64_t>(iHi, n);
    // Skip the steps before the minor coordinate enters the box:
    // q(i) >= k  <=>  i >= (2nk - n) / 2m.
    int64_t k = s1 > 0 ? lo1 - b0 : b0 - hi1;
    if (k > 0) {
        if (m == 0) return;
        __int128 need = (__int128(2) * n * k - n + 2 * m - 1) / (2 * m);
        if (need > iHi) return;
        iLo = std::max<int64_t>(iLo, int64_t(need));
    }
    if (iLo > iHi) return;
    // Minor offset q(i) = floor((2 i m + n) / 2n), kept incrementally.
    __int128 num = __int128(2) * iLo * m + n;
    int64_t twoN = 2 * n;
    int64_t q = int64_t(num / twoN), r = int64_t(num % twoN);
    for (int64_t i = iLo; i <= iHi; ++i) {
        int64_t major = a0 + s0 * i, minor = b0 + s1 * q;
        if (minor >= lo1 && minor <= hi1) {
            if (xMajor)
                emit(major, minor);
            else
                emit(minor, major);
        } else if ((s1 > 0 && minor > hi1) || (s1 < 0 && minor < lo1)) {
            break;  // the minor coordinate only moves further away
        }
        r += 2 * m;
        if (r >= twoN) {
            r -= twoN;
            ++q;
        }
    }
}

// The steps of the line a–b that fall inside a box, found once: pixel i (of
// n + 1 from a) has major coordinate a0 + s0 i and minor coordinate
// b0 + s1 floor((2 i m + n) / 2n).
struct LineClip {
    bool xMajor = true;
    int64_t n = 0, m = 0, s0 = 1, s1 = 1, a0 = 0, b0 = 0;
    int64_t iLo = 0, iHi = -1;  // the steps inside, both included
    DevPoint at(int64_t i) const {
        int64_t q = n == 0 ? 0 : int64_t((__int128(2) * i * m + n) / (2 * n));
        int64_t major = a0 + s0 * i, minor = b0 + s1 * q;
        return xMajor ? DevPoint{major, minor} : DevPoint{minor, major};
    }
};

// False when no pixel of the line lies inside `box`.
inline bool ClipLine(DevPoint a, DevPoint b, const Rect& box, LineClip& L) {
    if (box.empty()) return false;
    int64_t dx = b.x - a.x, dy = b.row - a.row;
    int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    L.xMajor = adx >= ady;
    L.n = L.xMajor ? adx : ady;
    L.m = L.xMajor ? ady : adx;
    L.a0 = L.xMajor ? a.x : a.row;
    L.b0 = L.xMajor ? a.row : a.x;
    L.s0 = (L.xMajor ? dx : dy) < 0 ? -1 : 1;
    L.s1 = (L.xMajor ? dy : dx) < 0 ? -1 : 1;
    int64_t lo0 = L.xMajor ? box.x0 : box.y0, hi0 = (L.xMajor ? box.x1 : box.y1) - 1;
    int64_t lo1 = L.xMajor ? box.y0 : box.x0, hi1 = (L.xMajor ? box.y1 : box.x1) - 1;
    // Major coordinate inside.
    int64_t iLo = L.s0 > 0 ? lo0 - L.a0 : L.a0 - hi0, iHi = L.s0 > 0 ? hi0 - L.a0 : L.a0 - lo0;
    iLo = std::max<int64_t>(iLo, 0);
    iHi = std::min<int64_t>(iHi, L.n);
    // Minor coordinate: k steps to the near edge, K to the far one.
    int64_t k = L.s1 > 0 ? lo1 - L.b0 : L.b0 - hi1, K = L.s1 > 0 ? hi1 - L.b0 : L.b0 - lo1;
    if (K < 0) return false;
    if (L.m == 0) {
        if (k > 0) return false;
    } else {
        const __int128 n = L.n, m = L.m;
        if (k > 0) {  // q(i) >= k  <=>  i >= (2nk - n) / 2m
            __int128 need = (2 * n * k - n + 2 * m - 1) / (2 * m);
            if (need > iHi) return false;
            iLo = std::max<int64_t>(iLo, int64_t(need));
        }
        // q(i) <= K  <=>  i < (2n(K + 1) - n) / 2m
        __int128 last = (2 * n * (K + 1) - n + 2 * m - 1) / (2 * m) - 1;
        if (last < iHi) iHi = int64_t(last);
    }
    L.iLo = iLo;
    L.iHi = iHi;
    return iLo <= iHi;
}

// Writes the clipped line into rows of `stride` pixels starting at `px`
// (pixel (0, 0)), applying op(dst) to each pixel; no check per pixel.
template <class Op>
void WriteLine(uint32_t* px, int64_t stride, const LineClip& L, Op op) {
    DevPoint p = L.at(L.iLo);
    uint32_t* d = px + p.row * stride + p.x;
    const int64_t majorStep = L.xMajor ? L.s0 : L.s0 * stride, minorStep = L.xMajor ? L.s1 * stride : L.s1;
    const int64_t twoN = 2 * L.n, twoM = 2 * L.m;
    int64_t r = L.n == 0 ? 0 : int64_t((__int128(2) * L.iLo * L.m + L.n) % twoN);
    for (int64_t count = L.iHi - L.iLo + 1;;) {
        *d = op(*d);
        if (--count == 0) break;
        d += majorStep;
        r += twoM;
        if (r >= twoN) {
            r -= twoN;
            d += minorStep;
        }
    }
}

// The damage of a clipped line: groups of `runs` runs (steps of one minor
// coordinate), each reported as emit(box, pixels).  A group's box is at most
// `runs` times its pixels, whatever the slope.
template <class F>
void LinePieces(const LineClip& L, int64_t runs, F emit) {
    if (L.iLo > L.iHi) return;
    auto box = [&L](int64_t i0, int64_t i1, int64_t q0, int64_t q1) {
        int64_t ma = L.a0 + L.s0 * i0, mb = L.a0 + L.s0 * i1, na = L.b0 + L.s1 * q0, nb = L.b0 + L.s1 * q1;
        int64_t lo0 = std::min(ma, mb), hi0 = std::max(ma, mb) + 1, lo1 = std::min(na, nb),
                hi1 = std::max(na, nb) + 1;
        return L.xMajor ? Rect{int32_t(lo0), int32_t(lo1), int32_t(hi0), int32_t(hi1)}
                        : Rect{int32_t(lo1), int32_t(lo0), int32_t(hi1), int32_t(hi0)};
    };
    if (L.m == 0) {
        emit(box(L.iLo, L.iHi, 0, 0), L.iHi - L.iLo + 1);
        return;
    }
    // As in WriteLine: step i has remainder r; the minor coordinate moves
    // after step i + t - 1, the first t with r + t * 2m >= 2n.
    const int64_t twoN = 2 * L.n, twoM = 2 * L.m;
    const __int128 num = __int128(2) * L.iLo * L.m + L.n;
    int64_t q = int64_t(num / twoN), r = int64_t(num % twoN);
    for (int64_t i = L.iLo; i <= L.iHi;) {
        const int64_t i0 = i, q0 = q;
        for (int64_t g = 0; g < runs && i <= L.iHi; ++g) {
            int64_t t = (twoN - r + twoM - 1) / twoM;
            i += t;
            r += t * twoM - twoN;
            ++q;
        }
        const int64_t i1 = std::min(i - 1, L.iHi);
        emit(box(i0, i1, q0, q - 1), i1 - i0 + 1);
    }
}

}  // namespace zpm
