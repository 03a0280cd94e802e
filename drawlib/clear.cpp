/* clear.cpp — the effects that turn what the screen shows into black: Blank
 * Screen (nothing at all), Random Fade to black (a small black box at a
 * random place per frame), Wipe Down and Wipe Right to black (one black row
 * or column per frame).  The fade and the wipes have the erase flag 0, so the
 * caller leaves the picture in place for them.  None of them ends by itself:
 * once the window is black they go on drawing black, or nothing. */
#include "drawlib.h"

namespace zepdraw {
namespace {

/* The ends of a wipe line; shared.step is the row or column to come. */
POINTL first{}, second{};

void StartBlack(HPS hps) {
    shared.initialised = 1;
    GpiSetColor(hps, CLR_BLACK);
}

/* One line from the first point to the second, while the counter lasts. */
void WipeLine(HPS hps, LONG POINTL::*axis) {
    if (shared.step < 0) return;
    first.*axis = second.*axis = shared.step;
    --shared.step;
    GpiMove(hps, &first);
    GpiLine(hps, &second);
}

}  // namespace

/* Never sets the initialised flag, so every call measures the window and
 * takes the caller's algorithm number anew. */
void BlankScreenStep(const DrawCall&) {}

void RandomFadeStep(const DrawCall& call) {
    if (!shared.initialised) StartBlack(call.hps);
    POINTL corner{RandBelow(shared.cx) + 3, RandBelow(shared.cy) + 3};
    GpiMove(call.hps, &corner);
    corner.x -= Rand() % 9 + 1;
    corner.y -= Rand() % 9 + 1;
    GpiBox(call.hps, DRO_FILL, &corner, 0, 0);
}

void WipeDownStep(const DrawCall& call) {
    if (!shared.initialised) {
        StartBlack(call.hps);
        shared.step = shared.cy;  // one row above the top: the first line shows nothing
        first.x = 0;
        second.x = shared.cx;
    }
    WipeLine(call.hps, &POINTL::y);
}

void WipeRightStep(const DrawCall& call) {
    if (!shared.initialised) {
        StartBlack(call.hps);
        shared.step = shared.cx;  // one column beyond the right edge
        first.y = 0;
        second.y = shared.cy;
    }
    WipeLine(call.hps, &POINTL::x);
}

}  // namespace zepdraw
