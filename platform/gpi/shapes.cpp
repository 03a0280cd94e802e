// shapes.cpp — paths, polygon fills, ellipses and boxes on a Canvas.
#include "gpi/shapes.h"

#include <algorithm>
#include <cmath>

namespace zpm {
namespace {

// Turns paths, polygons, ellipses and boxes into device pixels and row spans, and passes them to a
// Canvas with the Paint. Paths and polygons arrive as PointD and are mapped through the Target,
// while the ellipse and box functions take device positions. Shapes whose parts can overlap are
// collected in a list and painted by one call, because under Xor or Invert a second write would
// change the pixel again; fills that make one span a row paint directly. Loops run over the
// visible rows and columns, so a huge shape costs no more than the part inside the bounds.
DevPoint Round(const Target& t, PointD p) {
    PointD d = t.devD(p);
    return {ClampCoord(d.x), ClampCoord(d.y)};
}

}  // namespace

void DrawPath(Canvas& c, const Target& t, const std::vector<PointD>& pts, bool closed, const Paint& p) {
    if (c.empty() || pts.empty()) return;
    std::vector<DevPoint> px;
    // Neighbouring segments share their joint, so the list can hold a pixel twice.
    auto emit = [&](int64_t x, int64_t row) { px.push_back({x, row}); };
    DevPoint prev = Round(t, pts[0]);
    // A single point has no segment, so it is drawn as a line of no length.
    if (pts.size() == 1) LinePixels(prev, prev, c.bounds(), emit);
    for (size_t i = 1; i <= pts.size(); ++i) {
        // The last round is the closing segment. Three points give 0-1, 1-2 and, only if closed,
        // 2-0.
        if (i == pts.size() && !closed) break;
        DevPoint cur = Round(t, pts[i % pts.size()]);
        LinePixels(prev, cur, c.bounds(), emit);
        prev = cur;
    }
    c.pixels(px, p);
}

// Scan conversion: for each visible row, finds where the edges cross it, sorts the crossings and
// fills the gaps the rule calls inside. Every figure is closed implicitly, and all figures count
// together, so one can cut a hole in another.
void FillFigures(Canvas& c, const Target& t, const std::vector<std::vector<PointD>>& figs, FillRule rule,
                 Edges edges, const Paint& p) {
    if (c.empty()) return;
    struct Edge {
        double x0, y0, x1, y1;  // y0 < y1, device rows
        int dir;
    };
    std::vector<Edge> list;
    // Start reversed, so figures without points give an empty row range.
    double top = 1e300, bottom = -1e300;
    for (const auto& f : figs) {
        for (size_t i = 0; i < f.size(); ++i) {
            PointD a = t.devD(f[i]), b = t.devD(f[(i + 1) % f.size()]);
            top = std::min({top, a.y, b.y});
            bottom = std::max({bottom, a.y, b.y});
            // A level edge crosses no row and would divide by zero in the interpolation below. Its
            // ends still count towards top and bottom.
            if (a.y == b.y) continue;
            // Edges are stored running downwards; dir remembers the original direction for the
            // winding rule.
            if (a.y < b.y)
                list.push_back({a.x, a.y, b.x, b.y, 1});
            else
                list.push_back({b.x, b.y, a.x, a.y, -1});
        }
    }
    std::vector<SpanRec> spans;
    const Rect& bx = c.bounds();
    int64_t r0 = std::max<int64_t>(ClampCoord(std::ceil(top)), bx.y0);
    int64_t r1 = std::min<int64_t>(ClampCoord(std::floor(bottom)), bx.y1 - 1);
    // Edges enter the active list at their first row and leave after their
    // last, so each row looks only at the edges that cross it.
    std::sort(list.begin(), list.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
    std::vector<const Edge*> active;
    size_t next = 0;
    std::vector<std::pair<double, int>> xs;
    for (int64_t r = r0; r <= r1; ++r) {
        double y = double(r);
        while (next < list.size() && list[next].y0 <= y) active.push_back(&list[next++]);
        // An edge covers its first row but not its last, so a vertex between two edges counts
        // once: of 0..5 and 5..9, only the second is active at row 5. The lowest row therefore has
        // no crossings, and only the outline pass can fill it.
        active.erase(std::remove_if(active.begin(), active.end(), [&](const Edge* e) { return e->y1 <= y; }),
                     active.end());
        xs.clear();
        // Linear interpolation along the edge: from (0, 0) to (10, 4), row 1 is crossed at x =
        // 2.5.
        for (const Edge* e : active)
            xs.push_back({e->x0 + (y - e->y0) * (e->x1 - e->x0) / (e->y1 - e->y0), e->dir});
        std::sort(xs.begin(), xs.end());
        int wind = 0;
        for (size_t i = 0; i + 1 < xs.size(); ++i) {
            // For two nested squares drawn the same way, the count after the first three crossings
            // is 1, 2, 1 by winding, which fills everything, and 1, 2, 3 by alternation, which
            // leaves the inner square empty.
            wind += rule == FillRule::Winding ? xs[i].second : 1;
            bool inside = rule == FillRule::Winding ? wind != 0 : (wind & 1) != 0;
            if (!inside) continue;
            // Both ends are inclusive: crossings at 2.5 and 6.2 give pixels 3 to 6. Limiting them
            // to one pixel outside the bounds keeps far-off coordinates small.
            int64_t a = std::max<int64_t>(ClampCoord(std::ceil(xs[i].first)), bx.x0 - 1);
            int64_t b = std::min<int64_t>(ClampCoord(std::floor(xs[i + 1].first)), bx.x1);
            // A gap between two pixel centres, such as 3.2 to 3.8, gives 4 to 3 and is dropped.
            if (a <= b) spans.push_back({r, a, b});
        }
    }
    if (edges == Edges::Included) {
        for (const auto& f : figs) {
            if (f.empty()) continue;
            // Starting from the last point makes the first line the closing edge.
            DevPoint prev = Round(t, f.back());
            for (const PointD& q : f) {
                DevPoint cur = Round(t, q);
                // Outline pixels go in as spans one pixel wide, which also keeps parts too thin to
                // contain a pixel centre.
                LinePixels(prev, cur, bx, [&](int64_t x, int64_t row) { spans.push_back({row, x, x}); });
                prev = cur;
            }
        }
    }
    c.spans(spans, p);
}

namespace {

// Half the chord, along the a axis, of the ellipse with semi-axes a and b at
// distance d (at most b) from its centre.
double HalfChord(double a, double b, double d) { return a * std::sqrt(std::max(0.0, 1 - (d / b) * (d / b))); }

// Half-width of the ellipse's row dy: the larger of the row's own extent and
// the columns whose rounded height lands on this row, so the rows of a fill
// reach every pixel of the outline.
int64_t RowExtent(double a, double b, int64_t dy) {
    double ady = double(dy < 0 ? -dy : dy);
    // -1 means the row has no pixels. An ellipse without height is just its centre row.
    if (b <= 0) return dy == 0 ? ClampCoord(a) : -1;
    double w = ady <= b ? HalfChord(a, b, ady) : 0;
    int64_t ext = ClampCoord(w);
    if (ady >= 1) {
        // A column's height rounds to this row from ady - 0.5 upwards, so the width is taken there
        // too. With a = 10, b = 3 and row 3, the chord is 0, but t = 2.5 / 3 gives 5.5, so the row
        // reaches 5 pixels each way. The 1e-9 keeps a whole number from being floored to the one
        // below.
        double t = (ady - 0.5) / b;
        if (t <= 1) ext = std::max<int64_t>(ext, int64_t(std::floor(a * std::sqrt(1 - t * t) + 1e-9)));
    }
    return ext;
}

}  // namespace

// Walks rows and then columns: rows alone would leave gaps in the flat top and bottom, columns
// alone in the steep sides. Pixels found by both walks are in the list twice.
void OutlineEllipse(Canvas& c, DevPoint ctr, double a, double b, const Paint& p) {
    if (c.empty()) return;
    const Rect& bx = c.bounds();
    int64_t A = ClampCoord(a), B = ClampCoord(b);
    std::vector<DevPoint> px;
    auto put = [&](int64_t x, int64_t row) {
        if (x >= bx.x0 && x < bx.x1 && row >= bx.y0 && row < bx.y1) px.push_back({x, row});
    };
    // Rows of the visible part: the left and right ends of each.
    int64_t dyLo = std::max<int64_t>(-B, bx.y0 - ctr.row), dyHi = std::min<int64_t>(B, bx.y1 - 1 - ctr.row);
    for (int64_t dy = dyLo; dy <= dyHi; ++dy) {
        double ady = double(dy < 0 ? -dy : dy);
        // With b = 0 the ellipse is a level line: this walk sets its two ends and the column walk
        // fills in between.
        double w = b > 0 && ady <= b ? HalfChord(a, b, ady) : (B == 0 ? a : 0);
        int64_t X = ClampCoord(w);
        put(ctr.x - X, ctr.row + dy);
        put(ctr.x + X, ctr.row + dy);
    }
    // Columns: the top and bottom ends of each, for the flat parts.
    int64_t dxLo = std::max<int64_t>(-A, bx.x0 - ctr.x), dxHi = std::min<int64_t>(A, bx.x1 - 1 - ctr.x);
    for (int64_t dx = dxLo; dx <= dxHi; ++dx) {
        double adx = double(dx < 0 ? -dx : dx);
        double h = a > 0 && adx <= a ? HalfChord(b, a, adx) : (A == 0 ? b : 0);
        int64_t Y = ClampCoord(h);
        put(ctr.x + dx, ctr.row - Y);
        put(ctr.x + dx, ctr.row + Y);
    }
    c.pixels(px, p);
}

void FillEllipse(Canvas& c, DevPoint ctr, double a, double b, const Paint& p) {
    if (c.empty()) return;
    const Rect& bx = c.bounds();
    int64_t B = ClampCoord(b);
    int64_t dyLo = std::max<int64_t>(-B, bx.y0 - ctr.row), dyHi = std::min<int64_t>(B, bx.y1 - 1 - ctr.row);
    for (int64_t dy = dyLo; dy <= dyHi; ++dy) {
        int64_t ext = RowExtent(a, b, dy);
        if (ext < 0) continue;
        // One span a row, so no pixel is written twice and no list is needed.
        c.span(ctr.row + dy, std::max<int64_t>(ctr.x - ext, bx.x0), std::min<int64_t>(ctr.x + ext, bx.x1), p);
    }
}

void OutlineBox(Canvas& c, DevPoint p0, DevPoint p1, const Paint& p) {
    if (c.empty()) return;
    int64_t x0 = std::min(p0.x, p1.x), x1 = std::max(p0.x, p1.x);
    int64_t r0 = std::min(p0.row, p1.row), r1 = std::max(p0.row, p1.row);
    const Rect& bx = c.bounds();
    int64_t cx0 = std::max<int64_t>(x0, bx.x0), cx1 = std::min<int64_t>(x1, bx.x1);
    std::vector<SpanRec> s;
    s.push_back({r0, cx0, cx1});
    s.push_back({r1, cx0, cx1});
    // The sides leave out the first and last rows, which already contain the corners.
    for (int64_t r = std::max<int64_t>(r0 + 1, bx.y0); r <= std::min<int64_t>(r1 - 1, bx.y1 - 1); ++r) {
        s.push_back({r, x0, x0});
        s.push_back({r, x1, x1});
    }
    c.spans(s, p);
}

// The corners may come in any order and both belong to the box: (2, 2) and (4, 4) fill three rows
// of three pixels.
void FillBox(Canvas& c, DevPoint p0, DevPoint p1, const Paint& p) {
    if (c.empty()) return;
    int64_t x0 = std::min(p0.x, p1.x), x1 = std::max(p0.x, p1.x);
    int64_t r0 = std::min(p0.row, p1.row), r1 = std::max(p0.row, p1.row);
    const Rect& bx = c.bounds();
    x0 = std::max<int64_t>(x0, bx.x0);
    x1 = std::min<int64_t>(x1, bx.x1);
    for (int64_t r = std::max<int64_t>(r0, bx.y0); r <= std::min<int64_t>(r1, bx.y1 - 1); ++r)
        c.span(r, x0, x1, p);
}

namespace {

// A round box as an ellipse split in four: quadrant offsets are placed at
// the corner centres, and the gaps between them become straight edges.
struct RoundBox {
    // The edges x0, x1, r0 and r1 are inclusive; a and b are the corner radii, from which the
    // corner centres below follow.
    int64_t x0, x1, r0, r1, a, b;
    int64_t cxL() const { return x0 + a; }
    int64_t cxR() const { return x1 - a; }
    int64_t ryT() const { return r0 + b; }
    int64_t ryB() const { return r1 - b; }
};

RoundBox MakeRoundBox(DevPoint p0, DevPoint p1, int64_t rx, int64_t ry) {
    RoundBox k{
        std::min(p0.x, p1.x), std::max(p0.x, p1.x), std::min(p0.row, p1.row), std::max(p0.row, p1.row), 0, 0};
    // At most half the side, so the centres cannot pass each other: for columns 0 to 9 the radius
    // stops at 4, with centres at 4 and 5. A negative radius becomes 0, a square corner.
    k.a = std::clamp<int64_t>(rx, 0, (k.x1 - k.x0) / 2);
    k.b = std::clamp<int64_t>(ry, 0, (k.r1 - k.r0) / 2);
    return k;
}

}  // namespace

void OutlineRoundBox(Canvas& c, DevPoint p0, DevPoint p1, int64_t rx, int64_t ry, const Paint& p) {
    if (c.empty()) return;
    RoundBox k = MakeRoundBox(p0, p1, rx, ry);
    const Rect& bx = c.bounds();
    double a = double(k.a), b = double(k.b);
    std::vector<DevPoint> px;
    auto put = [&](int64_t x, int64_t row) {
        if (x >= bx.x0 && x < bx.x1 && row >= bx.y0 && row < bx.y1) px.push_back({x, row});
    };
    // Rows: left and right ends; straight between the corner centres.
    for (int64_t row = std::max<int64_t>(k.r0, bx.y0); row <= std::min<int64_t>(k.r1, bx.y1 - 1); ++row) {
        // Distance from the nearer corner centre, 0 between them. With r0 = 0 and b = 4, row 1
        // gives -3; rows with 0 get the full radius and so end exactly at x0 and x1.
        int64_t dy = row < k.ryT() ? row - k.ryT() : row > k.ryB() ? row - k.ryB() : 0;
        double ady = double(dy < 0 ? -dy : dy);
        // Without a vertical radius each row is full width, and the division by b is avoided.
        double w = k.b > 0 ? a * std::sqrt(std::max(0.0, 1 - (ady / b) * (ady / b))) : a;
        int64_t X = ClampCoord(w);
        put(k.cxL() - X, row);
        put(k.cxR() + X, row);
    }
    // Columns: top and bottom ends.
    for (int64_t x = std::max<int64_t>(k.x0, bx.x0); x <= std::min<int64_t>(k.x1, bx.x1 - 1); ++x) {
        int64_t dx = x < k.cxL() ? x - k.cxL() : x > k.cxR() ? x - k.cxR() : 0;
        double adx = double(dx < 0 ? -dx : dx);
        double h = k.a > 0 ? b * std::sqrt(std::max(0.0, 1 - (adx / a) * (adx / a))) : b;
        int64_t Y = ClampCoord(h);
        put(x, k.ryT() - Y);
        put(x, k.ryB() + Y);
    }
    c.pixels(px, p);
}

void FillRoundBox(Canvas& c, DevPoint p0, DevPoint p1, int64_t rx, int64_t ry, const Paint& p) {
    if (c.empty()) return;
    RoundBox k = MakeRoundBox(p0, p1, rx, ry);
    const Rect& bx = c.bounds();
    for (int64_t row = std::max<int64_t>(k.r0, bx.y0); row <= std::min<int64_t>(k.r1, bx.y1 - 1); ++row) {
        int64_t dy = row < k.ryT() ? row - k.ryT() : row > k.ryB() ? row - k.ryB() : 0;
        // The same extent as in FillEllipse, so the filled corners reach the pixels of the rounded
        // outline.
        int64_t ext = RowExtent(double(k.a), double(k.b), dy);
        if (ext < 0) continue;
        c.span(row, std::max<int64_t>(k.cxL() - ext, bx.x0), std::min<int64_t>(k.cxR() + ext, bx.x1), p);
    }
}

// The round box as points in the caller's coordinates, where y grows upwards, for use with
// DrawPath or FillFigures.
std::vector<PointD> RoundBoxPolygon(POINTL a, POINTL b, double rx, double ry) {
    double x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
    double y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
    rx = std::min(rx, (x1 - x0) / 2);
    ry = std::min(ry, (y1 - y0) / 2);
    std::vector<PointD> out;
    // The arcs follow one another round the box, so joining the end of one to the start of the
    // next makes the straight sides. Another order would make them cross.
    QuarterArc({x1 - rx, y1 - ry}, rx, ry, 0, out);  // top right
    QuarterArc({x0 + rx, y1 - ry}, rx, ry, 1, out);  // top left
    QuarterArc({x0 + rx, y0 + ry}, rx, ry, 2, out);  // bottom left
    QuarterArc({x1 - rx, y0 + ry}, rx, ry, 3, out);  // bottom right
    return out;
}

}  // namespace zpm
