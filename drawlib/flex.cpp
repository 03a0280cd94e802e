/* flex.cpp — the flex family: points glide along straight slopes, bounce off
 * the window's edges, and every frame a figure through them is drawn in the
 * current colour while the figure of N frames ago is painted over in black.
 *
 * Two frame steps serve ten algorithms: the line step moves two points (Flex,
 * Randomized Flex, BoxFlex, TriangleFlex, OvalFlex, X Flex), the quad step
 * four (QuadFlex, BezierFlex, FilletFlex, Dual Flex).  The figure flags say
 * which figure the step draws; the current algorithm sets them every frame. */
#include <cstring>

#include "drawlib.h"

ZEPDRAW_EXPORT BYTE _box_qix;
ZEPDRAW_EXPORT BYTE _triangle_qix;
ZEPDRAW_EXPORT BYTE _oval_qix;
ZEPDRAW_EXPORT USHORT _spline_qix;
ZEPDRAW_EXPORT USHORT _fillet_qix;
ZEPDRAW_EXPORT USHORT _x_qix;
ZEPDRAW_EXPORT USHORT _dual_qix;
ZEPDRAW_EXPORT VOID _generateSlopes(VOID);
ZEPDRAW_EXPORT VOID _generateBoxSlopes(VOID);

namespace zepdraw {
namespace {

constexpr int kColorCount = 15;
constexpr int kLineHistory = 800;
constexpr int kQuadHistory = 100;
constexpr USHORT kLineColorFrames = 50;  // the colour changes on every 51st frame
constexpr USHORT kQuadColorFrames = 25;  // every 26th
constexpr USHORT kRandomizeFrames = 500;

struct Slope {
    SHORT dx, dy;
};

struct Line {
    POINTL a, b;
};

struct Quad {
    POINTL p[4];
};

struct LineState {
    Line points{};
    Slope a{}, b{};
    Line history[kLineHistory]{};  // newest first
    USHORT length = kLineHistory;
    BYTE randomize = 0;  // new slopes every 501st frame
};

struct QuadState {
    Quad points{};
    Slope slopes[4]{};
    Quad history[kQuadHistory]{};  // newest first
    USHORT length = kQuadHistory;
};

LineState line;
QuadState quad;

/* A slope is a non-zero value from -6 to 5. */
SHORT NewSlope() {
    SHORT s;
    do {
        s = SHORT(Rand() % 12 - 6);
    } while (s == 0);
    return s;
}

/* A coordinate beyond a bound (the bound itself is inside) turns its slope
 * round and goes back to where it was. */
void Bounce(LONG& c, SHORT& s, LONG low, LONG high) {
    c += s;
    if (c < low || c > high) {
        s = SHORT(-s);
        c += s;
    }
}

void Bounce(POINTL& p, Slope& s) {
    Bounce(p.x, s.dx, shared.window.xLeft, shared.window.xRight);
    Bounce(p.y, s.dy, shared.window.yBottom, shared.window.yTop);
}

/* 0 or more than the history holds gives the whole history. */
USHORT HistoryLength(LONG param, USHORT most) {
    const USHORT n = USHORT(ULONG(param) & 0xffff);
    return n == 0 || n > most ? most : n;
}

/* Counts a frame towards the next colour of _colorTable. */
void AdvanceColor(USHORT framesPerColor) {
    if (++_loop_count > framesPerColor) {
        _loop_count = 0;
        if (++_curColor > kColorCount - 1) _curColor = 0;
    }
}

LONG CurrentColor() { return _colorTable[_curColor % kColorCount]; }

void Move(HPS hps, LONG x, LONG y) {
    const POINTL p{x, y};
    GpiMove(hps, &p);
}

void LineTo(HPS hps, LONG x, LONG y) {
    const POINTL p{x, y};
    GpiLine(hps, &p);
}

void DrawLineFigure(HPS hps, const Line& l) {
    const POINTL& a = l.a;
    const POINTL& b = l.b;
    if (_box_qix) {
        GpiMove(hps, &a);
        LineTo(hps, b.x, a.y);
        GpiLine(hps, &b);
        LineTo(hps, a.x, b.y);
        GpiLine(hps, &a);
    } else if (_x_qix) {
        GpiMove(hps, &a);
        GpiLine(hps, &b);
        Move(hps, a.x, b.y);
        LineTo(hps, b.x, a.y);
    } else if (_oval_qix) {
        // Centred on B with A a corner of the bounding box; half-axes as 16.16
        // values of the 16-bit differences, drawn with the multiplier 1/65536.
        GpiMove(hps, &b);
        const ARCPARAMS arc{LONG(SHORT(a.x - b.x)) * 65536, LONG(SHORT(a.y - b.y)) * 65536, 0, 0};
        GpiSetArcParams(hps, &arc);
        GpiFullArc(hps, DRO_OUTLINE, FIXED(1));
    } else if (_triangle_qix) {
        GpiMove(hps, &a);
        LineTo(hps, b.x, a.y);
        LineTo(hps, b.x / 2, b.y);  // half of B.x, not the middle of A and B
        GpiLine(hps, &a);
    } else {
        GpiMove(hps, &a);
        GpiLine(hps, &b);
    }
}

/* Continues from P0, the current position. */
void DrawQuadFigure(HPS hps, const Quad& q) {
    if (_spline_qix) {
        GpiPolySpline(hps, 3, &q.p[1]);
    } else if (_fillet_qix) {
        GpiPolyFillet(hps, 2, &q.p[1]);
    } else if (_dual_qix) {
        GpiLine(hps, &q.p[2]);
        GpiMove(hps, &q.p[1]);
        GpiLine(hps, &q.p[3]);
    } else {
        GpiLine(hps, &q.p[1]);
        GpiLine(hps, &q.p[2]);
        GpiLine(hps, &q.p[3]);
        GpiLine(hps, &q.p[0]);
    }
}

void SetLineFigure(USHORT algorithm) {
    switch (algorithm) {
        case 1:
            break;
        case 20:
            _box_qix = 1;
            break;
        case 21:
            _triangle_qix = 1;
            break;
        case 22:
            _oval_qix = 1;
            break;
        case 26:
            _x_qix = 1;
            break;
        default:
            return;  // plain Flex neither draws a figure nor randomizes
    }
    line.randomize = 1;
}

void SetQuadFigure(USHORT algorithm) {
    switch (algorithm) {
        case 23:
            _spline_qix = 1;
            break;
        case 24:
            _fillet_qix = 1;
            break;
        case 25:
            _dual_qix = 1;
            break;
        default:
            break;
    }
}

POINTL RandomPoint() {
    POINTL p;
    p.x = RandBelow(shared.cx);
    p.y = RandBelow(shared.cy);
    return p;
}

void StartLine(const DrawCall& call) {
    MeasureWindow(call.hwnd);
    shared.initialised = 1;
    std::memset(line.history, 0, sizeof line.history);
    line.points.a = RandomPoint();
    line.points.b = RandomPoint();
    _generateSlopes();
    line.length = HistoryLength(call.param, kLineHistory);
    _loop_count = 0;
    _slopeCount = 0;
}

void StartQuad(const DrawCall& call) {
    shared.initialised = 1;
    MeasureWindow(call.hwnd);
    std::memset(quad.history, 0, sizeof quad.history);
    for (POINTL& p : quad.points.p) p = RandomPoint();
    _generateBoxSlopes();
    quad.length = HistoryLength(call.param, kQuadHistory);
    _loop_count = 0;
    _slopeCount = 0;
}

}  // namespace

void ResetFlexFigures() {
    _box_qix = _triangle_qix = _oval_qix = 0;
    _spline_qix = _fillet_qix = _x_qix = _dual_qix = 0;
    line.randomize = 0;
}

void LineFlexStep(const DrawCall& call) {
    SetLineFigure(call.algorithm);
    if (shared.initialised == 0) StartLine(call);

    Bounce(line.points.a, line.a);
    Bounce(line.points.b, line.b);
    AdvanceColor(kLineColorFrames);
    if (line.randomize && ++_slopeCount > kRandomizeFrames) {
        _generateSlopes();
        _slopeCount = 0;
    }

    const int n = line.length;
    GpiSetColor(call.hps, CurrentColor());
    DrawLineFigure(call.hps, line.points);
    GpiSetColor(call.hps, CLR_BLACK);
    DrawLineFigure(call.hps, line.history[n - 1]);
    std::memmove(&line.history[1], &line.history[0], size_t(n - 1) * sizeof(Line));
    line.history[0] = line.points;
}

void QuadFlexStep(const DrawCall& call) {
    SetQuadFigure(call.algorithm);
    if (shared.initialised == 0) StartQuad(call);

    for (int i = 0; i < 4; ++i) Bounce(quad.points.p[i], quad.slopes[i]);
    AdvanceColor(kQuadColorFrames);

    const int n = quad.length;
    const Quad& oldest = quad.history[n - 1];
    GpiSetColor(call.hps, CurrentColor());
    GpiMove(call.hps, &quad.points.p[0]);
    DrawQuadFigure(call.hps, quad.points);
    GpiSetColor(call.hps, CLR_BLACK);
    GpiMove(call.hps, &oldest.p[0]);
    DrawQuadFigure(call.hps, oldest);
    std::memmove(&quad.history[1], &quad.history[0], size_t(n - 1) * sizeof(Quad));
    quad.history[0] = quad.points;
}

}  // namespace zepdraw

using namespace zepdraw;

extern "C" {

ZEPDRAW_API BYTE _box_qix = 0;
ZEPDRAW_API BYTE _triangle_qix = 0;
ZEPDRAW_API BYTE _oval_qix = 0;
ZEPDRAW_API USHORT _spline_qix = 0;
ZEPDRAW_API USHORT _fillet_qix = 0;
ZEPDRAW_API USHORT _x_qix = 0;
ZEPDRAW_API USHORT _dual_qix = 0;

ZEPDRAW_API LONG _colorTable[kColorCount] = {
    CLR_DARKRED, CLR_RED,      CLR_PINK, CLR_DARKPINK, CLR_YELLOW,   CLR_BROWN,    CLR_GREEN, CLR_DARKGREEN,
    CLR_CYAN,    CLR_DARKCYAN, CLR_BLUE, CLR_DARKBLUE, CLR_PALEGRAY, CLR_DARKGRAY, CLR_WHITE,
};

/* In the order A.dx, A.dy, B.dx, B.dy. */
ZEPDRAW_API VOID _generateSlopes(VOID) {
    line.a.dx = NewSlope();
    line.a.dy = NewSlope();
    line.b.dx = NewSlope();
    line.b.dy = NewSlope();
}

/* Pair 0 to 3, dx then dy. */
ZEPDRAW_API VOID _generateBoxSlopes(VOID) {
    for (Slope& s : quad.slopes) {
        s.dx = NewSlope();
        s.dy = NewSlope();
    }
}

}  // extern "C"
