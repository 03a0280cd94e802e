// icons.cpp — the built-in icons.
#include "dialog/icons.h"

#include <algorithm>
#include <cmath>

#include "dialog/dialog.h"
#include "dialog/draw3d.h"

namespace zpm {
namespace {

// Draws the message box icons as stacked filled shapes, each later shape covering the middle of
// the one before so that its rim remains as an outline. PaintIcon picks a size and centre from the
// rectangle and builds each icon from Polygon, Octagon, Disc, Box and text. Order matters
// throughout: larger and darker parts go first.
void Polygon(HPS hps, const POINTL* pts, int n, LONG color) {
    GpiSetColor(hps, color);
    GpiBeginArea(hps, BA_NOBOUNDARY | BA_ALTERNATE);
    GpiMove(hps, &pts[n - 1]);
    GpiPolyLine(hps, n, pts);
    GpiEndArea(hps);
}

// radius reaches the corners, not the sides. Starting at 22.5 degrees puts the first corners at
// 22.5 and 67.5, which leaves flat edges at the top, bottom, left and right.
void Octagon(HPS hps, LONG cx, LONG cy, double radius, LONG color) {
    POINTL p[8];
    for (int i = 0; i < 8; ++i) {
        double a = (22.5 + 45.0 * i) * M_PI / 180.0;
        p[i] = {cx + LONG(std::lround(radius * std::cos(a))), cy + LONG(std::lround(radius * std::sin(a)))};
    }
    Polygon(hps, p, 8, color);
}

void Disc(HPS hps, LONG cx, LONG cy, LONG radius, LONG color) {
    // Equal first two parameters and zero for the others map the unit circle to a circle of this
    // radius; the multiplier of 1.0 below keeps that size.
    ARCPARAMS ap{radius, radius, 0, 0};
    GpiSetArcParams(hps, &ap);
    POINTL c{cx, cy};
    GpiMove(hps, &c);
    GpiSetColor(hps, color);
    GpiFullArc(hps, DRO_OUTLINEFILL, MAKEFIXED(1, 0));
}

void Box(HPS hps, LONG x0, LONG y0, LONG x1, LONG y1, LONG color) {
    look::Fill(hps, RECTL{x0, y0, x1, y1}, color);
}

}  // namespace

void PaintIcon(HPS hps, const RECTL& r, int id) {
    // The icon grows to 40 pixels at most, and under 8 nothing is drawn.
    LONG size = std::min<LONG>({r.xRight - r.xLeft, r.yTop - r.yBottom, 40});
    if (size < 8) return;
    LONG cx = (r.xLeft + r.xRight) / 2, cy = (r.yBottom + r.yTop) / 2;
    double rad = size / 2.0 - 0.5;
    LONG u = std::max<LONG>(size / 16, 1);  // one sixteenth of the icon
    switch (id) {
        case kIconHand:
            // Dividing by cos(22.5°) turns a centre-to-side distance into a corner radius. At size
            // 40, rad is 19.5 and the result about 20.7, which puts the flat sides about 19 from
            // the centre.
            Octagon(hps, cx, cy, rad / std::cos(M_PI / 8) * 0.98, CLR_DARKRED);
            Octagon(hps, cx, cy, rad / std::cos(M_PI / 8) * 0.98 - 1.5, CLR_WHITE);
            Octagon(hps, cx, cy, rad / std::cos(M_PI / 8) * 0.98 - 3.0, CLR_RED);
            // The white bar of a stop sign.
            Box(hps, cx - 5 * u, cy - u - u / 2, cx + 5 * u + 1, cy + u + u / 2 + 1, CLR_WHITE);
            break;
        case kIconExclamation: {
            LONG half = size / 2;
            POINTL outer[3] = {{cx - half, cy - half + 2}, {cx + half, cy - half + 2}, {cx, cy + half - 1}};
            Polygon(hps, outer, 3, CLR_BLACK);
            POINTL inner[3] = {
                {cx - half + 3, cy - half + 4}, {cx + half - 3, cy - half + 4}, {cx, cy + half - 5}};
            Polygon(hps, inner, 3, CLR_YELLOW);
            // At size 40, u is 2: the stroke covers cy-4 up to cy+10 and the dot cy-10 up to cy-6,
            // leaving a gap of 2. The +1 makes up for the exclusive right edge, so both are
            // centred on cx.
            Box(hps, cx - u, cy - 2 * u, cx + u + 1, cy + 5 * u, CLR_BLACK);  // the stroke
            Box(hps, cx - u, cy - 5 * u, cx + u + 1, cy - 3 * u, CLR_BLACK);  // the dot
            break;
        }
        case kIconQuestion:
        case kIconAsterisk: {
            Disc(hps, cx, cy, LONG(rad), CLR_BLUE);
            // The system font is small for an icon: drawn four times over, one
            // pixel apart, the sign reads as bold.
            for (LONG dx = 0; dx < 2; ++dx)
                for (LONG dy = 0; dy < 2; ++dy) {
                    RECTL t{r.xLeft + dx, r.yBottom - dy, r.xRight + dx, r.yTop - dy};
                    look::Text(hps, id == kIconQuestion ? "?" : "i", t, CLR_WHITE, CLR_BLUE,
                               DT_CENTER | DT_VCENTER);
                }
            break;
        }
        default:
            break;
    }
}

}  // namespace zpm
