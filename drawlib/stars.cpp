/* stars.cpp — the star fields.
 *
 * "Star Field" scatters coloured dashes and wipes them after 3000.  Moving,
 * Warping and 'Breathing' stars fly 31 stars of a small 3-D space toward the
 * viewer, projected around the window's centre, one star per frame; Spinning
 * Stars also turn them about the centre.  A star that passes the viewer, falls
 * back too far or leaves the window is created anew in place. */
#include <cmath>

#include "drawlib.h"

/* A flying star; Warping Stars leave the band as they find it. */
struct STAR {
    LONG x, y, z;  // star space: -24 to 25, -24 to 25, depth 1 to 200
    LONG color;
    LONG sx, sy;  // projected, window coordinates
    BYTE band;
};
typedef STAR* PSTAR;

/* A spinning star. */
struct SPINSTAR {
    float x, y, z;
    float angle;  // radians
    LONG sx, sy;
    LONG color;
    BYTE band;
};
typedef SPINSTAR* PSPINSTAR;

ZEPDRAW_EXPORT LONG _starColorTable[5];
ZEPDRAW_EXPORT LONG _zRanges[10][2];
ZEPDRAW_EXPORT VOID _CheckZRange(LONG z, PBYTE pBand);
ZEPDRAW_EXPORT VOID _makeStar(PSTAR pStar, HPS hps, PBYTE pIdleFlag);
ZEPDRAW_EXPORT VOID _cycleStar(HPS hps, PBYTE pIdleFlag, SHORT n);
ZEPDRAW_EXPORT VOID _makeWarpStar(PSTAR pStar, HPS hps, PBYTE pIdleFlag);
ZEPDRAW_EXPORT VOID _cycleWarpStar(HPS hps, PBYTE pIdleFlag, SHORT n);
ZEPDRAW_EXPORT VOID _makeSpinStar(PSPINSTAR pStar, HPS hps, PBYTE pIdleFlag);
ZEPDRAW_EXPORT VOID _cycleSpinStar(HPS hps, PBYTE pIdleFlag, SHORT n);

namespace zepdraw {
namespace {

constexpr int kStars = 31;
/* Three batches of nine, so every record created is also shown. */
constexpr int kSpinStars = 27;
constexpr int kSpinBatch = 9;
constexpr int kDashes = 3000;
constexpr LONG kFarthest = 200;
constexpr SHORT kDefaultSpeed = 5;
constexpr SHORT kFastest = 40;
constexpr USHORT kBreathFrames = 10;  // the speed changes on every 11th frame
constexpr SHORT kBreathLimit = 10;
constexpr float kSpinTurn = 0.1308997f;  // pi/24: a full turn in 48 visits

struct StarState {
    POINTL centre{};
    RECTL bounds{};  // the window rectangle with the centre as origin
    SHORT speed = kDefaultSpeed;
    SHORT breath = 1;  // not reset by a start-up
    STAR stars[kStars]{};
    SPINSTAR spin[kSpinStars]{};
    POINTL dashes[kDashes]{};
};

StarState st;

bool Inside(LONG ox, LONG oy) {
    return st.bounds.xLeft < ox && ox < st.bounds.xRight && st.bounds.yBottom < oy && oy < st.bounds.yTop;
}

/* Returns whether the projection lies strictly inside the star bounds. */
bool Project(STAR& s) {
    const LONG ox = s.x * 200 / s.z;
    const LONG oy = s.y * 200 / s.z;
    s.sx = st.centre.x + ox;
    s.sy = st.centre.y + oy;
    return Inside(ox, oy);
}

bool Project(SPINSTAR& s) {
    const double c = std::cos(double(s.angle)), sn = std::sin(double(s.angle));
    const float xr = float(s.x * c + s.y * sn);
    const float yr = float(s.y * c - s.x * sn);
    const float ox = xr * 200.0f / s.z;
    const float oy = yr * 200.0f / s.z;
    s.sx = LONG(float(st.centre.x) + ox);
    s.sy = LONG(float(st.centre.y) + oy);
    return float(st.bounds.yBottom) < oy && oy < float(st.bounds.yTop) && float(st.bounds.xLeft) < ox &&
           ox < float(st.bounds.xRight);
}

void DrawBox(HPS hps, LONG sx, LONG sy, BYTE band, LONG color) {
    const LONG reach = 10 - band;
    GpiSetColor(hps, color);
    const POINTL at{sx, sy}, corner{sx + reach, sy + reach};
    GpiMove(hps, &at);
    GpiBox(hps, DRO_FILL, &corner, 0, 0);
}

void LineTo(HPS hps, LONG x, LONG y) {
    const POINTL p{x, y};
    GpiLine(hps, &p);
}

LONG RandomStarColor() { return _starColorTable[RandBelow(5)]; }

/* x, y, z, the projection and the colour, in the order the generator is drawn. */
void PlaceStar(STAR& s) {
    s.x = RandBelow(50) - 24;
    s.y = RandBelow(50) - 24;
    s.z = RandBelow(200) + 1;
}

bool OutOfDepth(LONG z) { return z <= 0 || z > kFarthest; }

/* Start-up shared by every star algorithm: the centre becomes the origin. */
void CentreStars(const DrawCall& call) {
    shared.initialised = 1;
    st.centre = {(shared.window.xLeft + shared.window.xRight) / 2,
                 (shared.window.yBottom + shared.window.yTop) / 2};
    WinOffsetRect(call.hab, &shared.window, SHORT(-st.centre.x), SHORT(-st.centre.y));
    st.bounds = shared.window;
}

SHORT MovingSpeed(LONG param) {
    const SHORT v = SHORT(USHORT(ULONG(param) & 0xffff));
    return v <= 0 || v > kFastest ? kDefaultSpeed : v;
}

void Breathe() {
    if (++_loop_count <= kBreathFrames) return;
    _loop_count = 0;
    st.speed = SHORT(st.speed + st.breath);
    if (st.speed < -kBreathLimit || st.speed > kBreathLimit) st.breath = SHORT(-st.breath);
}

}  // namespace

void FlyingStarsStep(const DrawCall& call) {
    const bool warping = call.algorithm == 4;
    const bool breathing = call.algorithm == 5;
    if (shared.initialised == 0) {
        CentreStars(call);
        for (int i = 0; i < kStars && call.awake(); ++i) {
            if (warping)
                _makeWarpStar(&st.stars[i], call.hps, call.idle);
            else
                _makeStar(&st.stars[i], call.hps, call.idle);
        }
        // Breathing stars go on with the pass where it stood.
        if (!breathing) shared.step = 0;
        st.speed = call.algorithm == 3 ? MovingSpeed(call.param) : kDefaultSpeed;
    }
    if (breathing) Breathe();
    if (++shared.step > kStars - 1) {
        shared.step = 0;
        return;
    }
    if (warping)
        _cycleWarpStar(call.hps, call.idle, shared.step);
    else
        _cycleStar(call.hps, call.idle, shared.step);
}

void StarFieldStep(const DrawCall& call) {
    shared.initialised = 1;
    // Another algorithm may leave the shared counter anywhere.
    if (_loop_count >= kDashes) _loop_count = 0;
    POINTL& dash = st.dashes[_loop_count++];
    dash.x = RandBelow(shared.cx - 2);
    dash.y = RandBelow(shared.cy);
    GpiSetColor(call.hps, RandBelow(31));  // 16 to 30 are refused: the colour stays
    GpiMove(call.hps, &dash);
    LineTo(call.hps, dash.x + 1, dash.y);
    if (_loop_count != kDashes) return;
    GpiSetColor(call.hps, CLR_BLACK);
    for (int i = 0; i < kDashes && call.awake(); ++i) {
        GpiMove(call.hps, &st.dashes[i]);
        LineTo(call.hps, st.dashes[i].x + 1, st.dashes[i].y);
    }
    _loop_count = 0;
}

void SpinningStarsStep(const DrawCall& call) {
    if (shared.initialised == 0) {
        CentreStars(call);
        for (int i = 0; i < kSpinStars && call.awake(); ++i) _makeSpinStar(&st.spin[i], call.hps, call.idle);
        shared.step = 0;
    }
    if (shared.step < 0 || shared.step > kSpinStars - kSpinBatch) shared.step = 0;
    for (int i = 0; i < kSpinBatch; ++i) _cycleSpinStar(call.hps, call.idle, SHORT(shared.step + i));
    shared.step = SHORT(shared.step + kSpinBatch);
    if (shared.step >= kSpinStars) shared.step = 0;
}

}  // namespace zepdraw

using namespace zepdraw;

extern "C" {

ZEPDRAW_API LONG _starColorTable[5] = {CLR_BLUE, CLR_YELLOW, CLR_WHITE, CLR_WHITE, CLR_RED};

ZEPDRAW_API LONG _zRanges[10][2] = {
    {0, 1}, {2, 3}, {4, 5}, {6, 7}, {8, 9}, {10, 11}, {12, 15}, {16, 24}, {25, 45}, {46, 200},
};

/* Band 10 (a box of no reach) for a depth outside every band. */
ZEPDRAW_API VOID _CheckZRange(LONG z, PBYTE pBand) {
    *pBand = 10;
    for (BYTE band = 0; band < 10; ++band)
        if (_zRanges[band][0] <= z && z <= _zRanges[band][1]) *pBand = band;
}

/* A new star stays black until its next visit. */
ZEPDRAW_API VOID _makeStar(PSTAR s, HPS hps, PBYTE) {
    PlaceStar(*s);
    _CheckZRange(s->z, &s->band);
    Project(*s);
    s->color = RandomStarColor();
    DrawBox(hps, s->sx, s->sy, s->band, CLR_BLACK);
}

ZEPDRAW_API VOID _cycleStar(HPS hps, PBYTE idle, SHORT n) {
    if (n < 0 || n >= kStars) return;
    STAR& s = st.stars[n];
    DrawBox(hps, s.sx, s.sy, s.band, CLR_BLACK);
    s.z -= st.speed;
    if (OutOfDepth(s.z)) return _makeStar(&s, hps, idle);
    _CheckZRange(s.z, &s.band);
    if (!Project(s)) return _makeStar(&s, hps, idle);
    DrawBox(hps, s.sx, s.sy, s.band, s.color);
}

/* The black line runs from wherever drawing stopped to the new star. */
ZEPDRAW_API VOID _makeWarpStar(PSTAR s, HPS hps, PBYTE) {
    PlaceStar(*s);
    Project(*s);
    s->color = RandomStarColor();
    GpiSetColor(hps, CLR_BLACK);
    LineTo(hps, s->sx, s->sy);
}

ZEPDRAW_API VOID _cycleWarpStar(HPS hps, PBYTE idle, SHORT n) {
    if (n < 0 || n >= kStars) return;
    STAR& s = st.stars[n];
    GpiSetColor(hps, CLR_BLACK);
    LineTo(hps, s.sx, s.sy);
    s.z -= st.speed;
    if (OutOfDepth(s.z)) return _makeStar(&s, hps, idle);
    if (!Project(s)) return _makeWarpStar(&s, hps, idle);
    GpiSetColor(hps, s.color);
    LineTo(hps, s.sx, s.sy);  // the streak, from the old position
}

ZEPDRAW_API VOID _makeSpinStar(PSPINSTAR s, HPS hps, PBYTE) {
    s->x = float(RandBelow(40) - 19);
    s->y = float(RandBelow(40) - 19);
    s->z = float(RandBelow(100) + 1);
    _CheckZRange(LONG(s->z), &s->band);
    s->angle = 0.0f;
    Project(*s);
    s->color = RandomStarColor();
    DrawBox(hps, s->sx, s->sy, s->band, CLR_BLACK);
}

ZEPDRAW_API VOID _cycleSpinStar(HPS hps, PBYTE idle, SHORT n) {
    if (n < 0 || n >= kSpinStars) return;
    SPINSTAR& s = st.spin[n];
    DrawBox(hps, s.sx, s.sy, s.band, CLR_BLACK);
    s.z -= 0.5f;
    if (s.z <= 0.0f || s.z > float(kFarthest)) return _makeSpinStar(&s, hps, idle);
    _CheckZRange(LONG(s.z), &s.band);
    s.angle += kSpinTurn;
    if (!Project(s)) return _makeSpinStar(&s, hps, idle);
    DrawBox(hps, s.sx, s.sy, s.band, s.color);
}

}  // extern "C"
