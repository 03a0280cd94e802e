// curves.cpp — flattening with a fixed flatness (a quarter pixel), by
// recursive subdivision with a depth limit so no input can loop for long.
#include "gpi/curves.h"

#include <algorithm>
#include <cmath>

namespace zpm {
namespace {

// Largest distance, in the caller's units, that Cubic lets a control point lie from the chord
// before it splits.
constexpr double kFlatness = 0.25;
// Each level doubles the pieces, so one curve yields at most 2^16 = 65536 points.
constexpr int kMaxDepth = 16;

PointD Mid(PointD a, PointD b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

// Distance from p to the line through a and b: the cross product divided by the chord's length.
// When a and b coincide, as in a looping curve, there is no line to measure from, so the distance
// to a is used and the division by zero avoided.
double DistToChord(PointD p, PointD a, PointD b) {
    double dx = b.x - a.x, dy = b.y - a.y;
    double len = std::hypot(dx, dy);
    if (len < 1e-12) return std::hypot(p.x - a.x, p.y - a.y);
    return std::fabs((p.x - a.x) * dy - (p.y - a.y) * dx) / len;
}

void Cubic(PointD p0, PointD p1, PointD p2, PointD p3, int depth, std::vector<PointD>& out) {
    double d = std::max(DistToChord(p1, p0, p3), DistToChord(p2, p0, p3));
    // Written as !(d > kFlatness) so that a NaN d also ends the recursion. Only the end point goes
    // out, because the caller or the preceding piece already supplied p0.
    if (depth >= kMaxDepth || !(d > kFlatness)) {
        out.push_back(p3);
        return;
    }
    // De Casteljau split at t = 1/2: m lies on the curve and is shared by both halves. The first
    // half must recurse first, or the points would leave curve order.
    PointD a = Mid(p0, p1), b = Mid(p1, p2), c = Mid(p2, p3);
    PointD ab = Mid(a, b), bc = Mid(b, c), m = Mid(ab, bc);
    Cubic(p0, a, ab, m, depth + 1, out);
    Cubic(m, bc, c, p3, depth + 1, out);
}

}  // namespace

void FlattenCubic(PointD p0, PointD p1, PointD p2, PointD p3, std::vector<PointD>& out) {
    Cubic(p0, p1, p2, p3, 0, out);
}

void FlattenQuadratic(PointD p0, PointD p1, PointD p2, std::vector<PointD>& out) {
    // The same curve as a cubic.
    PointD c1{p0.x + 2.0 / 3 * (p1.x - p0.x), p0.y + 2.0 / 3 * (p1.y - p0.y)};
    // Each inner control point lies two thirds of the way from its end point to p1: for 0, 3, 6
    // they are 2 and 4.
    PointD c2{p2.x + 2.0 / 3 * (p1.x - p2.x), p2.y + 2.0 / 3 * (p1.y - p2.y)};
    Cubic(p0, c1, c2, p2, 0, out);
}

void FlattenFillet(PointD p0, const std::vector<PointD>& pts, std::vector<PointD>& out) {
    if (pts.empty()) return;
    // A lone point has no control point before it, so the fillet is a straight line.
    if (pts.size() == 1) {
        out.push_back(pts[0]);
        return;
    }
    PointD start = p0;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        // With points A, B, E the first conic ends at the middle of A and B, the second at E
        // itself; only the last one reaches a given point.
        bool last = i + 2 == pts.size();
        PointD end = last ? pts[i + 1] : Mid(pts[i], pts[i + 1]);
        FlattenQuadratic(start, pts[i], end, out);
        start = end;
    }
}

void EllipsePolygon(PointD c, double p, double q, double r, double s, std::vector<PointD>& out) {
    // Enough vertices that a chord strays less than the flatness from the arc.
    double radius = std::max(std::hypot(p, s), std::hypot(r, q));
    int n = 16;
    if (radius > kFlatness) {
        // A chord spanning the angle step sags radius * (1 - cos(step / 2)); solving for the
        // flatness gives step. A radius of 100 gives about 0.1414 radians, hence 45 vertices.
        double step = 2 * std::acos(std::max(-1.0, 1 - kFlatness / radius));
        n = int(std::clamp(std::ceil(2 * M_PI / step), 16.0, 4096.0));
    }
    for (int i = 0; i < n; ++i) {
        double t = 2 * M_PI * i / n;
        double ct = std::cos(t), st = std::sin(t);
        out.push_back({c.x + p * ct + r * st, c.y + s * ct + q * st});
    }
}

void QuarterArc(PointD c, double rx, double ry, int quarter, std::vector<PointD>& out) {
    double radius = std::max(rx, ry);
    int n = 4;
    if (radius > kFlatness) {
        double step = 2 * std::acos(std::max(-1.0, 1 - kFlatness / radius));
        n = int(std::clamp(std::ceil(M_PI / 2 / step), 4.0, 1024.0));
    }
    // Both ends are included, so n steps yield n + 1 points, and the end of one quarter coincides
    // with the start of the next.
    for (int i = 0; i <= n; ++i) {
        double t = M_PI / 2 * (quarter + double(i) / n);
        out.push_back({c.x + rx * std::cos(t), c.y + ry * std::sin(t)});
    }
}

}  // namespace zpm
