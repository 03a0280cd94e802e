// canvas.cpp — clipping of pixels, spans and lines to a call's clip region.
#include "gpi/canvas.h"

#include <algorithm>

#include "core/screen.h"
#include "gpi/raster.h"

namespace zpm {

Canvas::Canvas(Surface* surface, const std::vector<Rect>& clip, Damage damage)
    : surface_(surface), damageMode_(damage) {
    if (!surface_) return;
    for (const Rect& r : clip) {
        Rect c = r.intersect(surface_->bounds());
        if (c.empty()) continue;
        clip_.push_back(c);
        bounds_ = bounds_.unite(c);
    }
}

Canvas::~Canvas() {
    if (damageMode_ == Damage::Screen && !damage_.empty()) AddDamage(damage_);
}

void Canvas::touched(const Rect& r) { damage_ = damage_.unite(r); }

void Canvas::pixel(int64_t x, int64_t row, const Paint& p) {
    if (x < bounds_.x0 || x >= bounds_.x1 || row < bounds_.y0 || row >= bounds_.y1) return;
    for (const Rect& c : clip_) {
        if (c.contains(int32_t(x), int32_t(row))) {
            RasterSpan(*surface_, int32_t(row), int32_t(x), int32_t(x) + 1, p);
            touched({int32_t(x), int32_t(row), int32_t(x) + 1, int32_t(row) + 1});
            return;
        }
    }
}

void Canvas::blend(int64_t x, int64_t row, uint8_t coverage, const Paint& p) {
    if (x < bounds_.x0 || x >= bounds_.x1 || row < bounds_.y0 || row >= bounds_.y1) return;
    for (const Rect& c : clip_) {
        if (c.contains(int32_t(x), int32_t(row))) {
            RasterBlend(*surface_, int32_t(x), int32_t(row), coverage, p);
            touched({int32_t(x), int32_t(row), int32_t(x) + 1, int32_t(row) + 1});
            return;
        }
    }
}

void Canvas::span(int64_t row, int64_t x0, int64_t x1, const Paint& p) {
    if (row < bounds_.y0 || row >= bounds_.y1 || x1 < x0) return;
    // Clip rectangles do not overlap, so each pixel is written at most once.
    for (const Rect& c : clip_) {
        if (row < c.y0 || row >= c.y1) continue;
        int64_t a = std::max<int64_t>(x0, c.x0), b = std::min<int64_t>(x1 + 1, c.x1);
        if (a >= b) continue;
        RasterSpan(*surface_, int32_t(row), int32_t(a), int32_t(b), p);
        touched({int32_t(a), int32_t(row), int32_t(b), int32_t(row) + 1});
    }
}

void Canvas::line(DevPoint a, DevPoint b, const Paint& p) {
    if (empty()) return;
    LinePixels(a, b, bounds_, [&](int64_t x, int64_t row) { pixel(x, row, p); });
}

void Canvas::pixels(std::vector<DevPoint>& pts, const Paint& p) {
    if (empty()) return;
    if (!p.idempotent()) {
        std::sort(pts.begin(), pts.end(),
                  [](const DevPoint& l, const DevPoint& r) { return l.row != r.row ? l.row < r.row : l.x < r.x; });
        pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
    }
    for (const DevPoint& d : pts) pixel(d.x, d.row, p);
}

void Canvas::spans(std::vector<SpanRec>& v, const Paint& p) {
    if (empty() || v.empty()) return;
    std::sort(v.begin(), v.end(),
              [](const SpanRec& l, const SpanRec& r) { return l.row != r.row ? l.row < r.row : l.x0 < r.x0; });
    SpanRec cur = v[0];
    for (size_t i = 1; i < v.size(); ++i) {
        const SpanRec& s = v[i];
        if (s.row == cur.row && s.x0 <= cur.x1 + 1) {
            cur.x1 = std::max(cur.x1, s.x1);
            continue;
        }
        span(cur.row, cur.x0, cur.x1, p);
        cur = s;
    }
    span(cur.row, cur.x0, cur.x1, p);
}

}  // namespace zpm
