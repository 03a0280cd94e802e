// curves.h — the one place where curves become straight segments: Bézier
// splines, fillets (quadratic conics), ellipses and rounded corners.  Points
// are doubles in the caller's coordinates; the output continues a path whose
// first point the caller already holds, so p0 is not repeated.
#pragma once

#include <vector>

namespace zpm {

struct PointD {
    double x = 0, y = 0;
};

void FlattenCubic(PointD p0, PointD p1, PointD p2, PointD p3, std::vector<PointD>& out);
void FlattenQuadratic(PointD p0, PointD p1, PointD p2, std::vector<PointD>& out);

// The fillet from p0 through the control points: for one control point and an
// end point a single conic; for more, conics joined at the midpoints of the
// inner control lines.  pts holds the control points and, last, the end point.
void FlattenFillet(PointD p0, const std::vector<PointD>& pts, std::vector<PointD>& out);

// The closed ellipse centre + (P cos t + R sin t, S cos t + Q sin t), as the
// points of a polygon (first point not repeated at the end).
void EllipsePolygon(PointD centre, double p, double q, double r, double s, std::vector<PointD>& out);

// A quarter of the axis-aligned ellipse with half-axes rx, ry around c, from
// angle a0 to a0 + 90 degrees (a0 in quarter turns 0..3).
void QuarterArc(PointD c, double rx, double ry, int quarter, std::vector<PointD>& out);

}  // namespace zpm
