// shapes.h — the figures of the drawing calls, brought to a Canvas: paths
// (lines joined end to end), filled polygons, axis-aligned ellipses and
// boxes.  Inputs are PS coordinates; the Target maps them to the surface.
#pragma once

#include <vector>

#include "gpi/canvas.h"
#include "gpi/curves.h"
#include "gpi/state.h"

namespace zpm {

// Lines through pts in order (closed: back to the first), each pixel once.
void DrawPath(Canvas& c, const Target& t, const std::vector<PointD>& pts, bool closed, const Paint& p);

enum class FillRule { Alternate, Winding };
enum class Edges { Included, Excluded };
// Fills closed figures by pixel centres; Edges::Included also covers the
// pixels of the figures' outlines, so a fill alone reaches its corners.
void FillFigures(Canvas& c, const Target& t, const std::vector<std::vector<PointD>>& figs, FillRule rule,
                 Edges edges, const Paint& p);

// The ellipse with half-axes a, b (pixels) around centre; a or b 0 gives a
// line, both 0 a point.
void OutlineEllipse(Canvas& c, DevPoint centre, double a, double b, const Paint& p);
void FillEllipse(Canvas& c, DevPoint centre, double a, double b, const Paint& p);

// The box between two corners, both included.
void OutlineBox(Canvas& c, DevPoint p0, DevPoint p1, const Paint& p);
void FillBox(Canvas& c, DevPoint p0, DevPoint p1, const Paint& p);

// A box whose corners are quarters of the ellipse with half-axes rx, ry
// (whole pels, at most half the box), drawn like OutlineEllipse.
void OutlineRoundBox(Canvas& c, DevPoint p0, DevPoint p1, int64_t rx, int64_t ry, const Paint& p);
void FillRoundBox(Canvas& c, DevPoint p0, DevPoint p1, int64_t rx, int64_t ry, const Paint& p);

// The outline of a box with rounded corners (rx, ry: corner half-axes), as a
// polygon in PS coordinates.
std::vector<PointD> RoundBoxPolygon(POINTL a, POINTL b, double rx, double ry);

}  // namespace zpm
