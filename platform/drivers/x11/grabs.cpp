// grabs.cpp — while the saver shows, its window holds the keyboard and the
// pointer, so the key or click that wakes the screen reaches no other
// application.  The grabs report our own windows' events as usual (owner
// events), so a dialog opened over the saver still gets its input; the raw
// events of the whole display reach the hooks whatever the grabs.
//
// Another client may hold a grab for a moment (a menu, a drag): the grab is
// tried again for a short while from the input thread's timers.  When the
// saver hides while the waking key or button is still down, the grab moves
// to the root window until it is released, so its release goes nowhere
// either.
#include <X11/Xlib.h>

#include <algorithm>

#include "drivers/x11/x11driver.h"

namespace zpm::x11 {
namespace {

constexpr uint32_t kGrabRetryMs = 1000;  // how long another client's grab is waited out
constexpr uint32_t kGrabRetryGapMs = 50;
constexpr uint32_t kLingerMs = 3000;  // at most this long after the hide
constexpr uint32_t kLingerPollMs = 100;
constexpr unsigned kPointerEvents = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;

}  // namespace

bool X11Driver::tryGrabs(Window w, bool ownerEvents) {
    if (!grabs_.keyboard)
        grabs_.keyboard =
            XGrabKeyboard(dpy_, w, ownerEvents, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
    if (!grabs_.pointer)
        grabs_.pointer = XGrabPointer(dpy_, w, ownerEvents, kPointerEvents, GrabModeAsync, GrabModeAsync,
                                      None, None, CurrentTime) == GrabSuccess;
    return grabs_.keyboard && grabs_.pointer;
}

void X11Driver::grabInput(TopLevel& t) {
    if (grabs_.window == t.xwin && !grabs_.lingering && grabs_.keyboard && grabs_.pointer) return;
    if (grabs_.window != t.xwin || grabs_.lingering) grabs_.keyboard = grabs_.pointer = false;
    grabs_.window = t.xwin;
    grabs_.lingering = false;
    if (tryGrabs(t.xwin, True)) {
        grabs_.retrying = false;
        return;
    }
    uint32_t now = ClockMs();
    grabs_.retrying = true;
    grabs_.retryUntil = now + kGrabRetryMs;
    grabs_.nextMs = now + kGrabRetryGapMs;
    nudge();  // the input thread's wait now ends at the retry
}

bool X11Driver::inputIsDown() {
    char keys[32] = {};
    XQueryKeymap(dpy_, keys);
    if (std::any_of(std::begin(keys), std::end(keys), [](char c) { return c != 0; })) return true;
    Window root = 0, child = 0;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    XQueryPointer(dpy_, root_, &root, &child, &rx, &ry, &wx, &wy, &mask);
    return (mask & (Button1Mask | Button2Mask | Button3Mask | Button4Mask | Button5Mask)) != 0;
}

void X11Driver::releaseGrabs() {
    if (grabs_.keyboard) XUngrabKeyboard(dpy_, CurrentTime);
    if (grabs_.pointer) XUngrabPointer(dpy_, CurrentTime);
    grabs_ = Grabs{};
}

void X11Driver::endGrabs(Window w) {
    if (!w || grabs_.window != w) return;
    if ((grabs_.keyboard || grabs_.pointer) && inputIsDown()) {
        // The grab window goes away: hold on to the root instead.  An active
        // grab of ours is changed in place, so nothing slips through between.
        grabs_.window = root_;
        grabs_.lingering = true;
        grabs_.retrying = false;
        grabs_.keyboard = grabs_.pointer = false;
        tryGrabs(root_, False);
        uint32_t now = ClockMs();
        grabs_.retryUntil = now + kLingerMs;
        grabs_.nextMs = now + kLingerPollMs;
        nudge();
        return;
    }
    releaseGrabs();
}

void X11Driver::inputReleased() {
    if (grabs_.lingering && !inputIsDown()) releaseGrabs();
}

void X11Driver::runGrabTimer(uint32_t now) {
    if (!grabs_.window || !(grabs_.retrying || grabs_.lingering) || int32_t(now - grabs_.nextMs) < 0) return;
    bool over = int32_t(now - grabs_.retryUntil) >= 0;
    if (grabs_.lingering) {
        if (over || !inputIsDown())
            releaseGrabs();
        else
            grabs_.nextMs = now + kLingerPollMs;
        return;
    }
    if (tryGrabs(grabs_.window, True) || over) {
        grabs_.retrying = false;  // what could not be had stays so; the hooks still see everything
        return;
    }
    grabs_.nextMs = now + kGrabRetryGapMs;
}

int X11Driver::msToGrabTimer(uint32_t now) const {
    if (!grabs_.window || !(grabs_.retrying || grabs_.lingering)) return -1;
    int32_t left = int32_t(grabs_.nextMs - now);
    return left < 0 ? 0 : int(left);
}

}  // namespace zpm::x11
