// canvas.cpp — clipping of pixels, spans and lines to a call's clip region.
#include "gpi/canvas.h"

#include <algorithm>

#include "core/screen.h"
#include "gpi/raster.h"

namespace zpm {

// Cuts each clip rectangle to the surface once, so drawing that stays inside clip_ also stays
// inside the surface's memory. A null surface leaves clip_ empty, and the drawing loops then find
// nothing to write.
Canvas::Canvas(Surface* surface, const std::vector<Rect>& clip, Damage damage)
    : surface_(surface), damageMode_(damage) {
    if (!surface_) return;
    for (const Rect& r : clip) {
        Rect c = r.intersect(surface_->bounds());
        if (c.empty()) continue;
        clip_.push_back(c);
        // The union also covers gaps between the rectangles, so it serves as a quick rejection and
        // visible() still tests each rectangle.
        bounds_ = bounds_.unite(c);
    }
}

// Damage gathers during the call and is handed over once, here, so the screen's list learns of the
// drawing only when the canvas is destroyed.
Canvas::~Canvas() {
    if (damageMode_ == Damage::Screen && !damage_.empty()) AddDamage(damage_);
}

void Canvas::touched(const Rect& r) { touched(r, Area(r)); }

void Canvas::touched(const Rect& r, int64_t changed) {
    if (damageMode_ == Damage::Screen) AddPiece(damage_, {r, changed});
}

namespace {
bool RowMajor(const DevPoint& l, const DevPoint& r) { return l.row != r.row ? l.row < r.row : l.x < r.x; }
}  // namespace

// The sort serves both searches, which need RowMajor order, and std::unique, which drops only
// neighbouring duplicates. An empty list ends the exclusion.
void Canvas::exclude(std::vector<DevPoint> pts) {
    std::sort(pts.begin(), pts.end(), RowMajor);
    pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
    exclude_ = std::move(pts);
}

bool Canvas::excluded(int64_t x, int64_t row) const {
    return !exclude_.empty() &&
           std::binary_search(exclude_.begin(), exclude_.end(), DevPoint{x, row}, RowMajor);
}

// A span with the excluded pixels of its row cut out.
void Canvas::spanExcluding(int64_t row, int64_t x0, int64_t x1, const Paint& p) {
    // Starts at the first excluded pixel at or right of x0 and draws the stretch before each one.
    // For a span 2 to 9 with 4 and 5 excluded, it draws 2 to 3, nothing between the two, then 6 to
    // 9.
    auto it = std::lower_bound(exclude_.begin(), exclude_.end(), DevPoint{x0, row}, RowMajor);
    int64_t from = x0;
    for (; it != exclude_.end() && it->row == row && it->x <= x1; ++it) {
        if (it->x > from) clippedSpan(row, from, it->x - 1, p);
        from = it->x + 1;
    }
    if (from <= x1) clippedSpan(row, from, x1, p);
}

bool Canvas::visible(int64_t x, int64_t row) const {
    // This test comes first because it proves the 64-bit coordinates fit the int32_t casts below;
    // a far-off coordinate could otherwise wrap into a rectangle.
    if (x < bounds_.x0 || x >= bounds_.x1 || row < bounds_.y0 || row >= bounds_.y1) return false;
    return std::any_of(clip_.begin(), clip_.end(),
                       [&](const Rect& c) { return c.contains(int32_t(x), int32_t(row)); });
}

void Canvas::pixel(int64_t x, int64_t row, const Paint& p) {
    if (!visible(x, row) || excluded(x, row)) return;
    if (collect_) {
        collect_->push_back({x, row});
        return;
    }
    RasterSpan(*surface_, int32_t(row), int32_t(x), int32_t(x) + 1, p);
    touched({int32_t(x), int32_t(row), int32_t(x) + 1, int32_t(row) + 1});
}

void Canvas::blend(int64_t x, int64_t row, uint8_t coverage, const Paint& p) {
    if (!visible(x, row)) return;
    RasterBlend(*surface_, int32_t(x), int32_t(row), coverage, p);
    touched({int32_t(x), int32_t(row), int32_t(x) + 1, int32_t(row) + 1});
}

void Canvas::span(int64_t row, int64_t x0, int64_t x1, const Paint& p) {
    if (row < bounds_.y0 || row >= bounds_.y1 || x1 < x0) return;
    if (exclude_.empty())
        clippedSpan(row, x0, x1, p);
    else
        spanExcluding(row, x0, x1, p);
}

void Canvas::clippedSpan(int64_t row, int64_t x0, int64_t x1, const Paint& p) {
    // Clip rectangles do not overlap, so each pixel is written at most once.
    for (const Rect& c : clip_) {
        if (row < c.y0 || row >= c.y1) continue;
        // x1 is included but c.x1 is not, hence the + 1. A span 2 to 9 in a rectangle covering 5
        // up to 8 gives a = 5 and b = 8, and writes 5, 6 and 7.
        int64_t a = std::max<int64_t>(x0, c.x0), b = std::min<int64_t>(x1 + 1, c.x1);
        if (a >= b) continue;
        // Collected pixels are not painted, so they leave no damage.
        if (collect_) {
            for (int64_t x = a; x < b; ++x) collect_->push_back({x, row});
            continue;
        }
        RasterSpan(*surface_, int32_t(row), int32_t(a), int32_t(b), p);
        touched({int32_t(a), int32_t(row), int32_t(b), int32_t(row) + 1});
    }
}

void Canvas::line(DevPoint a, DevPoint b, const Paint& p) {
    // Collecting and exclusion need a decision per pixel, so the line is walked once over bounds_
    // and pixel() applies the clip, the exclusion and the collecting.
    if (collect_ || !exclude_.empty()) {
        LinePixels(a, b, bounds_, [&](int64_t x, int64_t row) { pixel(x, row, p); });
        return;
    }
    // Each clip rectangle takes the line's pixels inside it; they do not
    // overlap, so every pixel is written once.
    const uint32_t color = p.color;
    for (const Rect& c : clip_) {
        LineClip L;
        if (!ClipLine(a, b, c, L)) continue;
        // WriteLine moves between rows by adding the stride to one pointer, so this relies on rows
        // lying back to back, width() pixels apart.
        uint32_t* px = surface_->row(0);
        const int64_t stride = surface_->width();
        // The mix is chosen outside the loop, giving the two cases here their own inner loop; the
        // rest go through ApplyMix for each pixel.
        switch (p.mix) {
            case Mix::Overpaint:
                WriteLine(px, stride, L, [color](uint32_t) { return color; });
                break;
            case Mix::Xor:
                WriteLine(px, stride, L, [color](uint32_t d) { return d ^ color; });
                break;
            default:
                WriteLine(px, stride, L, [&p](uint32_t d) { return ApplyMix(p.mix, d, p.color); });
                break;
        }
        // Pieces of a few runs: a diagonal's bounding box would be half the screen.
        if (damageMode_ == Damage::Screen)
            LinePieces(L, kLineRuns, [this](const Rect& r, int64_t n) { touched(r, n); });
    }
}

void Canvas::pixels(std::vector<DevPoint>& pts, const Paint& p) {
    if (empty()) return;
    // Under a mix such as XOR a repeated pixel would undo itself, so duplicates are removed first.
    // The sort reorders the caller's vector. An idempotent paint gives the same result when
    // repeated and skips this cost.
    if (!p.idempotent()) {
        std::sort(pts.begin(), pts.end(), RowMajor);
        pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
    }
    for (const DevPoint& d : pts) pixel(d.x, d.row, p);
}

void Canvas::spans(std::vector<SpanRec>& v, const Paint& p) {
    if (empty() || v.empty()) return;
    // With spans ordered by row and left end, each one needs comparing only with the span being
    // built. The caller's vector is reordered.
    std::sort(v.begin(), v.end(), [](const SpanRec& l, const SpanRec& r) {
        return l.row != r.row ? l.row < r.row : l.x0 < r.x0;
    });
    SpanRec cur = v[0];
    for (size_t i = 1; i < v.size(); ++i) {
        const SpanRec& s = v[i];
        // The + 1 also joins spans that merely touch: 2 to 5 and 6 to 9 become 2 to 9, while 7 to
        // 9 would stay separate. Taking the larger end keeps a short span inside a long one from
        // cutting it down.
        if (s.row == cur.row && s.x0 <= cur.x1 + 1) {
            cur.x1 = std::max(cur.x1, s.x1);
            continue;
        }
        span(cur.row, cur.x0, cur.x1, p);
        cur = s;
    }
    // The loop draws a span only when the next one starts apart from it, so the last is still
    // pending here.
    span(cur.row, cur.x0, cur.x1, p);
}

}  // namespace zpm
