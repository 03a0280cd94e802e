/* plot.cpp — the plotted figures: Spirograph(tm), Rose, Spirals, Spiraling
 * Squares and Point to Point, and the small world-coordinate toolkit they
 * share (_setup_coordinate_system, _fx, _fy, _moveto, _lineto, _hcf).
 *
 * Each figure lives in a world of its own width with the origin at the
 * window's centre, y up, one scale for both axes.  Sums are worked in double
 * precision and whatever is carried to the next frame is kept in single
 * precision, so the figures land on the same pixels from run to run.  A frame
 * draws one line, triangle, square or chord; at the end of a figure the step
 * clears the initialised flag and the next call starts afresh. */
#include <algorithm>
#include <chrono>
#include <cmath>

#include "drawlib.h"

ZEPDRAW_EXPORT VOID _setup_coordinate_system(VOID);
ZEPDRAW_EXPORT LONG _fx(float t);
ZEPDRAW_EXPORT LONG _fy(float t);
ZEPDRAW_EXPORT BOOL _moveto(HPS hps, float x, float y);
ZEPDRAW_EXPORT LONG _lineto(HPS hps, float x, float y);
ZEPDRAW_EXPORT SHORT _hcf(SHORT a, SHORT b);
ZEPDRAW_EXPORT float _mu;

namespace zepdraw {
namespace {

constexpr double kTwoPi = 6.283185307;
constexpr double kPi = 3.1415926535;
constexpr float kHundredthTurn = 0.06283185631f;
constexpr int kMaxPoints = 100;
constexpr ULONG kFigurePause = 2000;  // ms the finished Rose and Point to Point stay up
constexpr ULONG kPauseSlice = 10;     // ms between looks at the idle flag during it

struct FPoint {
    float x, y;
};

/* The world and its mapping onto the window. */
float worldWidth = 0, worldHeight = 0;
float widthReal = 0, heightReal = 0;
float scale = 0;

/* Shared by the figures. */
float angularStep = kHundredthTurn;
FPoint pointsA[kMaxPoints]{}, pointsB[kMaxPoints]{};

LONG RandomColor() { return _colorTable[Rand() % 15]; }

void ClearWindow(HPS hps) { WinFillRect(hps, &shared.window, CLR_BLACK); }

/* Shows the finished figure for kFigurePause; input (the caller clearing the
 * idle flag from its own thread) ends the pause at once. */
void Pause(const DrawCall& call) {
    using namespace std::chrono;
    const auto end = steady_clock::now() + milliseconds(kFigurePause);
    for (auto now = steady_clock::now(); now < end && call.awake(); now = steady_clock::now())
        DosSleep(ULONG(std::min<long long>(kPauseSlice, duration_cast<milliseconds>(end - now).count() + 1)));
}

void StartWorld(float width) {
    worldWidth = width;
    _setup_coordinate_system();
}

POINTL Device(FPoint p) { return {_fx(p.x), _fy(p.y)}; }

/* ---- Spirograph(tm): a hypotrochoid, one line per frame ------------------- */

struct Spirograph {
    SHORT bigR = 0, smallR = 0, d = 0;
    float theta = 0;
    FPoint previous{};
    SHORT steps = 0;  // the figure's length; shared.step counts towards it
    ULONG figures = 0;
    LONG color = 0;
} spiro;

void NewSpirograph(HPS hps) {
    spiro.bigR = SHORT(Rand() % 12 + 2);
    spiro.smallR = SHORT(Rand() % 10 + 2);
    spiro.d = SHORT(Rand() % 6 + 2);
    spiro.theta = 0.0f;
    const SHORT turns = SHORT(spiro.smallR / _hcf(spiro.bigR, spiro.smallR));
    spiro.steps = SHORT(turns * 150);  // one and a half times round the closed curve
    spiro.previous = {float(spiro.bigR - spiro.smallR + spiro.d), 0.0f};
    _moveto(hps, spiro.previous.x, spiro.previous.y);
    shared.step = 0;
    spiro.color = RandomColor();
}

/* ---- Rose: rings of filled triangles -------------------------------------- */

struct Rose {
    SHORT rings = 0, points = 0;  // N1, N2
    SHORT ring = 0, point = 0, triangle = 0;
    float theta = 0, radius = 0;
    LONG color = 0;
} rose;

/* ---- Spirals: arms winding out from the centre ---------------------------- */

struct Spirals {
    SHORT arms = 0, turns = 0, stepsPerArm = 0, arm = 0;
    float largestRadius = 0, armAngle = 0, theta = 0;
    FPoint previous{};
    LONG color = 0;
} spirals;

/* ---- Spiraling Squares: each square's corners a share towards the next ---- */

struct Squares {
    FPoint corner[4]{};
    float factor = 0;
    SHORT count = 0;
} squares;

/* ---- Point to Point: every chord between points on a circle --------------- */

struct Chords {
    SHORT points = 0, i = 0, j = 0;
} chords;

}  // namespace

void SpirographStep(const DrawCall& call) {
    if (!shared.initialised) {
        shared.initialised = 1;
        StartWorld(40.0f);
        NewSpirograph(call.hps);
        spiro.figures = 0;
        angularStep = kHundredthTurn;
    }
    if (shared.step >= spiro.steps || !call.awake()) {
        // The figure has ended: the next one goes over it, until enough are up.
        if (++spiro.figures >= ULONG(call.param)) {
            spiro.figures = 0;
            shared.initialised = 0;
            ClearWindow(call.hps);
            return;
        }
        NewSpirograph(call.hps);
        return;
    }
    spiro.theta = float(double(spiro.theta) + double(angularStep));
    const double theta = spiro.theta;
    const double arm = spiro.bigR - spiro.smallR;
    const double phi = arm * theta / spiro.smallR;
    const float x = float(arm * std::cos(theta) + spiro.d * std::cos(phi));
    const float y = float(arm * std::sin(theta) - spiro.d * std::sin(phi));
    GpiSetColor(call.hps, spiro.color);
    _moveto(call.hps, spiro.previous.x, spiro.previous.y);
    _lineto(call.hps, x, y);
    spiro.previous = {x, y};
    ++shared.step;
}

void RoseStep(const DrawCall& call) {
    if (!shared.initialised) {
        GpiSetPattern(call.hps, PATSYM_SOLID);
        shared.initialised = 1;
        StartWorld(15.0f);
        rose.rings = SHORT(Rand() % 30 + 5);
        rose.points = SHORT(Rand() % 40 + 2);
        angularStep = float(kTwoPi / rose.points);
        for (int i = 0; i < rose.points; ++i) pointsA[i] = {0.0f, 0.0f};  // the centre is ring 0
        rose.ring = 1;
        rose.point = 0;
        rose.triangle = 0;
        rose.theta = float(-kPi / rose.points);
        rose.radius = float(1.0 / rose.rings * 5.0);
        rose.color = RandomColor();
    }
    if (rose.ring > rose.rings) {
        Pause(call);
        ClearWindow(call.hps);
        shared.initialised = 0;
        return;
    }
    if (rose.point < rose.points) {
        rose.theta = float(double(rose.theta) + double(angularStep));
        pointsB[rose.point] = {float(std::cos(double(rose.theta)) * rose.radius),
                               float(std::sin(double(rose.theta)) * rose.radius)};
        ++rose.point;
        return;
    }
    if (rose.triangle < rose.points) {
        const int k = rose.triangle;
        const FPoint p = pointsB[k], q = pointsB[(k + 1) % rose.points], s = pointsA[k];
        if (call.awake()) {
            const POINTL start = Device(p);
            const POINTL rest[2] = {Device(q), Device(s)};
            GpiSetColor(call.hps, rose.color);
            GpiBeginArea(call.hps, BA_BOUNDARY);
            GpiMove(call.hps, &start);
            GpiPolyLine(call.hps, 2, rest);
            GpiEndArea(call.hps);
            GpiSetColor(call.hps, CLR_WHITE);
            _moveto(call.hps, p.x, p.y);
            _lineto(call.hps, q.x, q.y);
            _lineto(call.hps, s.x, s.y);
            _lineto(call.hps, p.x, p.y);
        }
        ++rose.triangle;
        return;
    }
    // The ring is done: it becomes the inner ring of the next.
    for (int i = 0; i < rose.points && call.awake(); ++i) pointsA[i] = pointsB[i];
    rose.point = 0;
    rose.triangle = 0;
    ++rose.ring;
    rose.radius = float(double(rose.ring) / rose.rings * 5.0);
}

void SpiralsStep(const DrawCall& call) {
    if (!shared.initialised) {
        spirals.arms = SHORT(call.param & 0xffff);
        if (spirals.arms <= 0) spirals.arms = 1;
        shared.initialised = 1;
        StartWorld(20.0f);
        spirals.armAngle = float(kTwoPi / spirals.arms);
        spirals.largestRadius = float(double(worldHeight) / 2.0);
        spirals.turns = SHORT(Rand() % 10 + 4);
        spirals.stepsPerArm = SHORT(spirals.turns * 100);
        angularStep = kHundredthTurn;
        shared.step = 0;
        spirals.arm = 0;
        spirals.previous = {0.0f, 0.0f};
        spirals.theta = 0.0f;
        spirals.color = RandomColor();
    }
    if (spirals.arm >= spirals.arms) {
        shared.initialised = 0;
        ClearWindow(call.hps);
        return;
    }
    if (++shared.step >= spirals.stepsPerArm) {
        ++spirals.arm;
        spirals.theta = float(double(spirals.arm) * double(spirals.armAngle));
        shared.step = 0;
        spirals.previous = {0.0f, 0.0f};
        return;
    }
    GpiSetColor(call.hps, spirals.color);
    _moveto(call.hps, spirals.previous.x, spirals.previous.y);
    spirals.theta = float(double(spirals.theta) + double(angularStep));
    const double radius = double(shared.step) * double(spirals.largestRadius) / spirals.stepsPerArm;
    const FPoint p{float(std::cos(double(spirals.theta)) * radius),
                   float(std::sin(double(spirals.theta)) * radius)};
    _lineto(call.hps, p.x, p.y);
    spirals.previous = p;
}

void SpiralingSquaresStep(const DrawCall& call) {
    if (!shared.initialised) {
        StartWorld(3.0f);
        shared.initialised = 1;
        squares.factor = float(1.0 - double(_mu));
        squares.count = 0;
        squares.corner[0] = {1.0f, 1.0f};
        squares.corner[1] = {1.0f, -1.0f};
        squares.corner[2] = {-1.0f, -1.0f};
        squares.corner[3] = {-1.0f, 1.0f};
    }
    ++_curColor;
    GpiSetColor(call.hps, _colorTable[_curColor % 15]);
    if (squares.count > 50) {
        // The same squares again over these, in new colours.
        shared.initialised = 0;
        return;
    }
    ++squares.count;
    FPoint next[4];
    _moveto(call.hps, squares.corner[3].x, squares.corner[3].y);
    for (int k = 0; k < 4; ++k) {
        const FPoint c = squares.corner[k], n = squares.corner[(k + 1) % 4];
        _lineto(call.hps, c.x, c.y);
        next[k] = {float(double(c.x) * squares.factor + double(n.x) * _mu),
                   float(double(c.y) * squares.factor + double(n.y) * _mu)};
    }
    for (int k = 0; k < 4; ++k) squares.corner[k] = next[k];
}

void PointToPointStep(const DrawCall& call) {
    if (!shared.initialised) {
        shared.initialised = 1;
        StartWorld(3.0f);
        chords.points = SHORT(Rand() % 40 + 3);
        angularStep = float(kTwoPi / chords.points);
        float theta = 0.0f;
        for (int p = 0; p < chords.points; ++p) {
            pointsA[p] = {float(std::cos(double(theta))), float(std::sin(double(theta)))};
            theta = float(double(theta) + double(angularStep));
        }
        chords.i = 0;
        chords.j = 1;
        ++_curColor;
    }
    GpiSetColor(call.hps, _colorTable[_curColor % 15]);
    if (chords.i >= chords.points - 1) {
        shared.initialised = 0;
        Pause(call);
        ClearWindow(call.hps);
    } else if (chords.j < chords.points) {
        _moveto(call.hps, pointsA[chords.i].x, pointsA[chords.i].y);
        _lineto(call.hps, pointsA[chords.j].x, pointsA[chords.j].y);
        ++chords.j;
    } else {
        ++chords.i;
        chords.j = SHORT(chords.i + 1);
    }
}

}  // namespace zepdraw

using namespace zepdraw;

extern "C" {

ZEPDRAW_API float _mu = 0.1f;

ZEPDRAW_API VOID _setup_coordinate_system(VOID) {
    widthReal = shared.cx;
    heightReal = shared.cy;
    worldHeight = float(double(heightReal) / double(widthReal) * double(worldWidth));
    scale = float((double(widthReal) - 1.0) / double(worldWidth));
}

ZEPDRAW_API LONG _fx(float t) { return LONG(double(t) * double(scale) + double(widthReal) * 0.5 - 0.5); }

ZEPDRAW_API LONG _fy(float t) { return LONG(double(t) * double(scale) + double(heightReal) * 0.5 - 0.5); }

ZEPDRAW_API BOOL _moveto(HPS hps, float x, float y) {
    const POINTL p{_fx(x), _fy(y)};
    return GpiMove(hps, &p);
}

ZEPDRAW_API LONG _lineto(HPS hps, float x, float y) {
    const POINTL p{_fx(x), _fy(y)};
    return GpiLine(hps, &p);
}

/* Euclid.  A zero b would divide by zero: the factor of a and 0 is a. */
ZEPDRAW_API SHORT _hcf(SHORT a, SHORT b) {
    while (b != 0) {
        const SHORT r = SHORT(a % b);
        a = b;
        b = r;
    }
    return a;
}

}  // extern "C"
