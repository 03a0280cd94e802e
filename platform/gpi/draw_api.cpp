// draw_api.cpp — the primitives with a current position: moves, lines,
// pels, boxes, ellipses, splines and fillets, area brackets, WinFillRect.
// Inside an area bracket lines and curves only gather the figure; GpiEndArea
// fills it.
#include <cmath>
#include <functional>

#include "gpi/call.h"
#include "gpi/shapes.h"

namespace zpm {
namespace {

// Curve code works in doubles, so world points are widened here before any midpoint or
// trigonometry.
PointD D(const POINTL& p) { return {double(p.x), double(p.y)}; }

// Adds the points of a line or curve to the area's current figure.
void AreaAdd(PresentationSpace& ps, const std::vector<PointD>& pts) {
    // A figure starts lazily: the first line or curve after a move puts the current position in as
    // its first point. Callers must therefore update ps.pos only after this returns, or the figure
    // would start at the wrong place.
    AreaState& a = ps.area;
    if (!a.figureOpen) {
        a.figures.push_back({D(ps.pos)});
        a.figureOpen = true;
    }
    auto& f = a.figures.back();
    f.insert(f.end(), pts.begin(), pts.end());
}

// Boxes and full arcs are complete figures of their own. Clearing figureOpen makes the next line
// start a fresh figure at the current position instead of extending this one.
void AreaAddClosed(PresentationSpace& ps, std::vector<PointD> fig) {
    ps.area.figures.push_back(std::move(fig));
    ps.area.figureOpen = false;
}

// A path from the current position through pts: drawn, or added to the area.
void Stroke(PresentationSpace& ps, const std::vector<PointD>& pts) {
    // Inside an area bracket nothing reaches the surface; the points wait for GpiEndArea. Both
    // branches read ps.pos as the start, so callers move the position afterwards.
    if (ps.area.open) {
        AreaAdd(ps, pts);
        return;
    }
    Target t = ResolveTarget(ps);
    Canvas c(t.surface, t.clip, t.damage);
    std::vector<PointD> path{D(ps.pos)};
    path.insert(path.end(), pts.begin(), pts.end());
    DrawPath(c, t, path, false, LinePaint(ps));
}

// DRO_OUTLINEFILL: the interior, then the outline.  Under a mix that
// depends on repetition the interior leaves the outline's pels alone, so
// each pel is written once.
template <class Fill, class Outline>
void FillAndOutline(Canvas& c, const Paint& area, const Paint& line, Fill fill, Outline outline) {
    // When repeated writes change nothing, the outline may simply be painted over the filled
    // interior, and the pels need not be collected.
    if (area.idempotent() && line.idempotent()) {
        fill(area);
        outline(line);
        return;
    }
    std::vector<DevPoint> edge;
    // The outline runs once only to record its pels, which are then shut out of the fill and
    // finally written in one go. Recording must stop before the fill, or the interior would be
    // collected too, and the exclusion must be lifted before the last step, or the edge itself
    // would be left out. With an exclusive-or mix, for example, an edge pel written twice would
    // return to its old colour.
    c.collectInto(&edge);
    outline(line);
    c.collectInto(nullptr);
    c.exclude(edge);
    fill(area);
    c.exclude({});
    c.pixels(edge, line);
}

// Accepts exactly three values. DrawClosed relies on this check: its last branch draws the outline
// for whatever has no fill bit, so a control of 0 must be turned away beforehand.
bool ValidControl(LONG ctl) { return ctl == DRO_FILL || ctl == DRO_OUTLINE || ctl == DRO_OUTLINEFILL; }

// Draws a closed shape as lControl asks: its interior, its outline or both.
template <class Fill, class Outline>
void DrawClosed(Canvas& c, PresentationSpace& ps, LONG lControl, Fill fill, Outline outline) {
    // DRO_OUTLINEFILL is tested as the two bits DRO_FILL and DRO_OUTLINE together. The fill and
    // outline callables take the paint as an argument, so FillAndOutline can choose their order
    // and run the outline in its collecting pass.
    bool withFill = lControl & DRO_FILL, withOutline = lControl & DRO_OUTLINE;
    if (withFill && withOutline)
        FillAndOutline(c, AreaPaint(ps), LinePaint(ps), fill, outline);
    else if (withFill)
        fill(AreaPaint(ps));
    else
        outline(LinePaint(ps));
}

// A new current position ends the area's open figure.
LONG MoveTo(HPS hps, const char* name, const POINTL* pptl) {
    // Shared by GpiMove and GpiSetCurrentPosition, which differ only in the name they pass on.
    return OnPS(
        hps, name, [&] { return Pt(pptl); }, FALSE,
        [&](PresentationSpace& ps) {
            // A null point fails before anything changes, so both the position and an open figure
            // survive.
            if (!pptl) return false;
            ps.pos = *pptl;
            // Only the figure ends, not the area: figures gathered so far stay, and the next line
            // begins another one at the new position.
            ps.area.figureOpen = false;
            return true;
        });
}

// The corners go round the box, a, (b.x, a.y), b, (a.x, b.y); listing them in another order would
// make the edges cross.
std::vector<PointD> BoxFigure(POINTL a, POINTL b) {
    return {D(a), {double(b.x), double(a.y)}, D(b), {double(a.x), double(b.y)}};
}

}  // namespace
}  // namespace zpm

using namespace zpm;

extern "C" {

PM_API BOOL GpiMove(HPS hps, const POINTL* pptl) { return BOOL(MoveTo(hps, "GpiMove", pptl)); }

PM_API BOOL GpiSetCurrentPosition(HPS hps, const POINTL* pptl) {
    return BOOL(MoveTo(hps, "GpiSetCurrentPosition", pptl));
}

PM_API BOOL GpiQueryCurrentPosition(HPS hps, PPOINTL pptl) {
    return QueryPS(hps, BOOL(FALSE), [&](const PresentationSpace& ps) {
        // A null pointer gives the failure result and nothing is written.
        if (!pptl) return false;
        *pptl = ps.pos;
        return true;
    });
}

PM_API LONG GpiLine(HPS hps, const POINTL* pptl) {
    return OnPS(
        hps, "GpiLine", [&] { return Pt(pptl); }, GPI_ERROR,
        [&](PresentationSpace& ps) {
            if (!pptl) return GPI_ERROR;
            // In an area only the end point is added, since AreaAdd supplies the start when a new
            // figure begins. Outside one the segment is drawn straight from the old position.
            if (ps.area.open) {
                AreaAdd(ps, {D(*pptl)});
            } else {
                Target t = ResolveTarget(ps);
                Canvas c(t.surface, t.clip, t.damage);
                c.line(t.dev(ps.pos.x, ps.pos.y), t.dev(pptl->x, pptl->y), LinePaint(ps));
            }
            // Comes last because both branches use the old position as the start of the line.
            ps.pos = *pptl;
            return GPI_OK;
        });
}

PM_API LONG GpiPolyLine(HPS hps, LONG lCount, const POINTL* aptl) {
    return OnPS(
        hps, "GpiPolyLine", [&] { return FormatPoints(aptl, lCount); }, GPI_ERROR,
        [&](PresentationSpace& ps) {
            // A negative count, or points promised but not given, is an error. A count of zero
            // succeeds, draws nothing and leaves the position alone, which also keeps aptl[lCount
            // - 1] below from reading before the array.
            if (lCount < 0 || (lCount > 0 && !aptl)) return GPI_ERROR;
            if (lCount == 0) return GPI_OK;
            std::vector<PointD> pts;
            for (LONG i = 0; i < lCount; ++i) pts.push_back(D(aptl[i]));
            Stroke(ps, pts);
            ps.pos = aptl[lCount - 1];
            return GPI_OK;
        });
}

// Writes one pel with the line paint. The current position stays where it is, and the area state
// is not consulted, so the pel is drawn at once even between GpiBeginArea and GpiEndArea.
PM_API LONG GpiSetPel(HPS hps, const POINTL* pptl) {
    return OnPS(
        hps, "GpiSetPel", [&] { return Pt(pptl); }, GPI_ERROR,
        [&](PresentationSpace& ps) {
            if (!pptl) return GPI_ERROR;
            Target t = ResolveTarget(ps);
            Canvas c(t.surface, t.clip, t.damage);
            DevPoint d = t.dev(pptl->x, pptl->y);
            c.pixel(d.x, d.row, LinePaint(ps));
            return GPI_OK;
        });
}

PM_API LONG GpiQueryPel(HPS hps, const POINTL* pptl) {
    return QueryPS(hps, LONG(CLR_NOINDEX), [&](PresentationSpace& ps) {
        // A null point and a pel that cannot be read both end in CLR_NOINDEX. Otherwise indexOf
        // answers with the closest index; in index mode pure black and white come back as
        // CLR_BLACK and CLR_WHITE, not as table slots.
        auto rgb = pptl ? ReadPel(ps, *pptl) : std::nullopt;
        return rgb ? ps.colors.indexOf(*rgb) : LONG(CLR_NOINDEX);
    });
}

// The box spans from the current position to pptl, taken as opposite corners in any order, and the
// current position does not move.
PM_API LONG GpiBox(HPS hps, LONG lControl, const POINTL* pptl, LONG lHRound, LONG lVRound) {
    return OnPS(
        hps, "GpiBox",
        [&] {
            return std::to_string(lControl) + "," + Pt(pptl) + "," + std::to_string(lHRound) + "," +
                   std::to_string(lVRound);
        },
        GPI_ERROR,
        [&](PresentationSpace& ps) {
            if (!pptl || !ValidControl(lControl)) return GPI_ERROR;
            // The rounding gives the corner ellipse's full axes.
            int64_t rx = std::abs(int64_t(lHRound)) / 2, ry = std::abs(int64_t(lVRound)) / 2;
            // Both halves must be nonzero for round corners. A rounding of 20 gives a half-axis of
            // 10, while 1 halves to 0 and leaves the corners square. The widening to 64 bits above
            // lets the most negative LONG be negated without overflow.
            bool round = rx > 0 && ry > 0;
            POINTL a = ps.pos, b = *pptl;
            // The area's own options decide about fill and boundary at GpiEndArea, so lControl is
            // checked but otherwise has no effect here.
            if (ps.area.open) {
                AreaAddClosed(ps, round ? RoundBoxPolygon(a, b, double(rx), double(ry)) : BoxFigure(a, b));
                return GPI_OK;
            }
            Target t = ResolveTarget(ps);
            Canvas c(t.surface, t.clip, t.damage);
            DevPoint p0 = t.dev(a.x, a.y), p1 = t.dev(b.x, b.y);
            if (round) {
                DrawClosed(
                    c, ps, lControl, [&](const Paint& p) { FillRoundBox(c, p0, p1, rx, ry, p); },
                    [&](const Paint& p) { OutlineRoundBox(c, p0, p1, rx, ry, p); });
                return GPI_OK;
            }
            bool fill = lControl & DRO_FILL, outline = lControl & DRO_OUTLINE;
            if (fill && outline) {
                // The interior inside the outline, so each pel is written once.
                DevPoint i0{std::min(p0.x, p1.x) + 1, std::min(p0.row, p1.row) + 1};
                // Corners are inclusive, so the interior shrinks by one pel on each side: an
                // outline over columns 10 to 14 leaves 11 to 13.
                DevPoint i1{std::max(p0.x, p1.x) - 1, std::max(p0.row, p1.row) - 1};
                // A box only one or two pels wide or high has no interior: columns 10 to 11 would
                // give 11 to 10, and the fill is skipped.
                if (i0.x <= i1.x && i0.row <= i1.row) FillBox(c, i0, i1, AreaPaint(ps));
            } else if (fill) {
                FillBox(c, p0, p1, AreaPaint(ps));
            }
            // Serves both DRO_OUTLINE and DRO_OUTLINEFILL; the fill above has already kept off
            // these pels.
            if (outline) OutlineBox(c, p0, p1, LinePaint(ps));
            return GPI_OK;
        });
}

PM_API BOOL GpiSetArcParams(HPS hps, const ARCPARAMS* p) {
    return BOOL(OnPS(
        hps, "GpiSetArcParams",
        [&] {
            return p ? std::to_string(p->lP) + "," + std::to_string(p->lQ) + "," + std::to_string(p->lR) +
                           "," + std::to_string(p->lS)
                     : std::string("null");
        },
        FALSE,
        [&](PresentationSpace& ps) {
            if (!p) return FALSE;
            // Takes effect for later GpiFullArc calls; a null pointer leaves the old parameters in
            // force.
            ps.arc = *p;
            return TRUE;
        }));
}

PM_API BOOL GpiQueryArcParams(HPS hps, PARCPARAMS p) {
    return QueryPS(hps, BOOL(FALSE), [&](const PresentationSpace& ps) {
        if (!p) return false;
        *p = ps.arc;
        return true;
    });
}

// Draws the ellipse that the arc parameters describe, scaled by the multiplier and centred on the
// current position, which is not moved.
PM_API LONG GpiFullArc(HPS hps, LONG lControl, FIXED fxMultiplier) {
    return OnPS(
        hps, "GpiFullArc", [&] { return std::to_string(lControl) + "," + std::to_string(fxMultiplier); },
        GPI_ERROR,
        [&](PresentationSpace& ps) {
            if (!ValidControl(lControl)) return GPI_ERROR;
            // FIXED carries 16 fraction bits, so 65536 is a scale of 1 and 32768 is one half.
            double m = double(fxMultiplier) / 65536.0;
            double p = ps.arc.lP * m, q = ps.arc.lQ * m, r = ps.arc.lR * m, s = ps.arc.lS * m;
            PointD centre = D(ps.pos);
            if (ps.area.open) {
                // In an area the ellipse joins the figures as a polygon, whatever lControl asks,
                // because GpiEndArea works on points only.
                std::vector<PointD> poly;
                EllipsePolygon(centre, p, q, r, s, poly);
                AreaAddClosed(ps, std::move(poly));
                return GPI_OK;
            }
            Target t = ResolveTarget(ps);
            Canvas c(t.surface, t.clip, t.damage);
            std::function<void(const Paint&)> f, o;
            // Without the R and S terms the axes are parallel to the coordinate axes, so the
            // ellipse routines can work from a centre and two half-axes. The signs of p and q only
            // reverse the direction of travel, hence fabs. Sheared or rotated shapes take the
            // polygon route below.
            if (r == 0 && s == 0) {
                DevPoint ctr = t.dev(ps.pos.x, ps.pos.y);
                f = [&c, ctr, p, q](const Paint& pt) { FillEllipse(c, ctr, std::fabs(p), std::fabs(q), pt); };
                o = [&c, ctr, p, q](const Paint& pt) {
                    OutlineEllipse(c, ctr, std::fabs(p), std::fabs(q), pt);
                };
            } else {
                std::vector<PointD> poly;
                EllipsePolygon(centre, p, q, r, s, poly);
                // With an outline to follow, the fill leaves the boundary to it; a fill alone must
                // cover the edge pels itself.
                Edges edges = (lControl & DRO_OUTLINE) ? Edges::Excluded : Edges::Included;
                // poly is captured by value because it dies at the end of this block while the
                // callables run later in DrawClosed. The canvas and target outlive that call, so
                // references to them are enough.
                f = [&c, &t, poly, edges](const Paint& pt) {
                    FillFigures(c, t, {poly}, FillRule::Alternate, edges, pt);
                };
                o = [&c, &t, poly](const Paint& pt) { DrawPath(c, t, poly, true, pt); };
            }
            DrawClosed(c, ps, lControl, f, o);
            return GPI_OK;
        });
}

PM_API LONG GpiPolySpline(HPS hps, LONG lCount, const POINTL* aptl) {
    return OnPS(
        hps, "GpiPolySpline", [&] { return FormatPoints(aptl, lCount); }, GPI_ERROR,
        [&](PresentationSpace& ps) {
            // Each curve takes three points, two controls and an end, so 6 points make two curves
            // and 4 are refused as a whole, before anything is drawn.
            if (lCount <= 0 || lCount % 3 != 0 || !aptl) return GPI_ERROR;
            std::vector<PointD> pts;
            PointD p0 = D(ps.pos);
            for (LONG i = 0; i < lCount; i += 3) {
                FlattenCubic(p0, D(aptl[i]), D(aptl[i + 1]), D(aptl[i + 2]), pts);
                // The end of one curve is the start of the next. FlattenCubic leaves out its start
                // point, so the joint appears in pts only once.
                p0 = D(aptl[i + 2]);
            }
            Stroke(ps, pts);
            ps.pos = aptl[lCount - 1];
            return GPI_OK;
        });
}

PM_API LONG GpiPolyFillet(HPS hps, LONG lCount, const POINTL* aptl) {
    return OnPS(
        hps, "GpiPolyFillet", [&] { return FormatPoints(aptl, lCount); }, GPI_ERROR,
        [&](PresentationSpace& ps) {
            // Unlike GpiPolyLine, a count of zero is an error here.
            if (lCount <= 0 || !aptl) return GPI_ERROR;
            std::vector<PointD> ctl, pts;
            for (LONG i = 0; i < lCount; ++i) ctl.push_back(D(aptl[i]));
            // The last point is the end of the fillet and those before it are controls. Two points
            // give a single conic, one point a straight line.
            FlattenFillet(D(ps.pos), ctl, pts);
            Stroke(ps, pts);
            ps.pos = aptl[lCount - 1];
            return GPI_OK;
        });
}

PM_API BOOL GpiSetPattern(HPS hps, LONG lPatternSymbol) {
    return BOOL(OnPS(hps, "GpiSetPattern", NumArg(lPatternSymbol), FALSE, [&](PresentationSpace& ps) {
        if (!PatternFromSymbol(lPatternSymbol)) return false;
        // The default symbol is stored as the solid one, so GpiQueryPattern reports PATSYM_SOLID
        // after it. A symbol that PatternFromSymbol does not know is refused above and the old
        // pattern stays.
        ps.pattern = lPatternSymbol == PATSYM_DEFAULT ? PATSYM_SOLID : lPatternSymbol;
        return true;
    }));
}

PM_API LONG GpiQueryPattern(HPS hps) {
    return QueryPS(hps, LONG(GPI_ALTERROR), [](const PresentationSpace& ps) { return ps.pattern; });
}

PM_API BOOL GpiBeginArea(HPS hps, ULONG flOptions) {
    return BOOL(OnPS(hps, "GpiBeginArea", NumArg(flOptions), FALSE, [&](PresentationSpace& ps) {
        // Areas do not nest: a second begin fails and leaves the figures gathered so far
        // untouched.
        if (ps.area.open) return false;
        // Starts from an empty state, so no figure or flag of an earlier area carries over.
        ps.area = AreaState{};
        ps.area.open = true;
        ps.area.flags = flOptions;
        return true;
    }));
}

PM_API LONG GpiEndArea(HPS hps) {
    return OnPS(
        hps, "GpiEndArea", [] { return std::string(); }, GPI_ERROR,
        [&](PresentationSpace& ps) {
            if (!ps.area.open) return GPI_ERROR;
            // The figures are moved out and the state reset before painting, so the bracket is
            // closed from here on and the next GpiBeginArea can succeed.
            AreaState area = std::move(ps.area);
            ps.area = AreaState{};
            Target t = ResolveTarget(ps);
            Canvas c(t.surface, t.clip, t.damage);
            bool boundary = area.flags & BA_BOUNDARY;
            // Without BA_WINDING the alternate rule applies, under which overlapping figures cut
            // holes in each other.
            FillRule rule = (area.flags & BA_WINDING) ? FillRule::Winding : FillRule::Alternate;
            auto f = [&](const Paint& p) { FillFigures(c, t, area.figures, rule, Edges::Excluded, p); };
            // Each figure is drawn as a closed path, so one whose last point differs from its
            // first still gets its closing edge.
            auto o = [&](const Paint& p) {
                for (const auto& fig : area.figures) DrawPath(c, t, fig, true, p);
            };
            // The paints are made now, so the colours, mix and pattern in force at the end of the
            // area count, not those at its beginning. The boundary case fills without the edges
            // and lets the outline supply them.
            if (boundary)
                FillAndOutline(c, AreaPaint(ps), LinePaint(ps), f, o);
            else
                FillFigures(c, t, area.figures, rule, Edges::Included, AreaPaint(ps));
            return GPI_OK;
        });
}

PM_API BOOL WinFillRect(HPS hps, const RECTL* prcl, LONG lColor) {
    return BOOL(OnPS(
        hps, "WinFillRect", [&] { return Rc(prcl) + "," + std::to_string(lColor); }, FALSE,
        [&](PresentationSpace& ps) {
            // Resolving as a background makes CLR_DEFAULT white here. An index the table does not
            // hold fails the call before anything is drawn.
            auto rgb = ps.colors.resolve(lColor, ColorRole::Background);
            if (!prcl || !rgb) return FALSE;
            Target t = ResolveTarget(ps);
            Canvas c(t.surface, t.clip, t.damage);
            // Cutting the rectangle to the canvas first keeps the row loop short even for huge
            // coordinates.
            Rect r = t.devRect(prcl->xLeft, prcl->yBottom, prcl->xRight, prcl->yTop).intersect(c.bounds());
            // A fresh paint with only its colour set: the presentation space's pattern and mix
            // play no part.
            Paint p;
            p.color = *rgb;
            // The rectangle excludes its right edge and bottom row, while span takes the last
            // column inclusively: x0 = 10 and x1 = 20 paint columns 10 to 19.
            for (int32_t row = r.y0; row < r.y1; ++row) c.span(row, r.x0, r.x1 - 1, p);
            return TRUE;
        }));
}

}  // extern "C"
