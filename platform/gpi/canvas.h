// canvas.h — clipped drawing in device coordinates.
//
// A Canvas is one drawing call's view of its target: the surface, the clip
// rectangles (framebuffer rows) and the damage the call leaves behind.  It
// turns lines, pixel sets and span sets into the physical primitives of
// raster.h, clipping each piece first, and reports the touched area to the
// screen's damage list when the target is the screen.  Coordinates are 64-bit
// so no sum of a PS origin and a LONG can overflow.
#pragma once

#include <cstdint>
#include <vector>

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
    // through other means, such as block copies).
    void touched(const Rect& r);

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
    Rect damage_;
    Damage damageMode_;
};

// Calls emit(x, row) for every pixel of the line a–b inside `box`, in order
// from a; the same pixels as an unclipped Bresenham line, whatever the box.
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

}  // namespace zpm
