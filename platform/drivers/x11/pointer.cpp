// pointer.cpp — the real pointer, the keyboard's state and the bell.
//
// The platform's hide level is system-wide; this driver only follows it:
// invisible means exactly one XFixes hide of ours outstanding (XFixes counts
// per client, so hiding twice would need two shows), visible means none.
// Without XFixes the pointer is hidden over our own windows only, with an
// empty cursor.
#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

#include <algorithm>

#include "drivers/x11/keymap.h"
#include "drivers/x11/x11driver.h"
#include "pm/win.h"

namespace zpm::x11 {

bool X11Driver::queryPointer(int32_t* x, int32_t* y) {
    Session s(*this);
    if (!s.live()) return false;
    Window root = 0, child = 0;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    if (!XQueryPointer(dpy_, root_, &root, &child, &rx, &ry, &wx, &wy, &mask)) return false;  // other screen
    if (x) *x = rx;
    if (y) *y = height_ - 1 - ry;
    return true;
}

void X11Driver::setPointerPos(int32_t x, int32_t y) {
    Session s(*this);
    if (!s.live()) return;
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    XWarpPointer(dpy_, None, root_, 0, 0, 0, 0, x, height_ - 1 - y);
    XFlush(dpy_);
}

void X11Driver::applyBlankCursor(Window w) {
    if (!blankCursor_) {
        char bits[1] = {0};
        Pixmap p = XCreateBitmapFromData(dpy_, root_, bits, 1, 1);
        XColor black{};
        blankCursor_ = XCreatePixmapCursor(dpy_, p, p, &black, &black, 0, 0);
        XFreePixmap(dpy_, p);
    }
    XDefineCursor(dpy_, w, blankCursor_);
}

void X11Driver::setPointerVisible(bool visible) {
    Session s(*this);
    if (!s.live() || visible == !cursorHidden_) return;
    cursorHidden_ = !visible;
    if (xfixes_) {
        if (visible) {
            XFixesShowCursor(dpy_, root_);
            --hidesOutstanding_;
        } else {
            XFixesHideCursor(dpy_, root_);
            ++hidesOutstanding_;
        }
    } else {
        for (auto& [hwnd, t] : tops_) {
            if (!t.xwin) continue;
            if (visible)
                XUndefineCursor(dpy_, t.xwin);
            else
                applyBlankCursor(t.xwin);
        }
    }
    XFlush(dpy_);
}

bool X11Driver::cursorHidden() {
    Session s(*this);
    return cursorHidden_;
}

int X11Driver::cursorHidesOutstanding() {
    Session s(*this);
    return hidesOutstanding_;
}

int16_t X11Driver::keyState(uint16_t vkey) {
    Session s(*this);
    if (!s.live()) return 0;
    int16_t state = 0;
    if (vkey >= VK_BUTTON1 && vkey <= VK_BUTTON3) {
        Window root = 0, child = 0;
        int rx, ry, wx, wy;
        unsigned mask = 0;
        XQueryPointer(dpy_, root_, &root, &child, &rx, &ry, &wx, &wy, &mask);
        // VK_BUTTON2 is the right button, X's button 3.
        unsigned bit = vkey == VK_BUTTON1 ? Button1Mask : vkey == VK_BUTTON2 ? Button3Mask : Button2Mask;
        return (mask & bit) ? int16_t(0x8000) : 0;
    }
    char keys[32] = {};
    XQueryKeymap(dpy_, keys);
    for (unsigned long sym : KeysymsOf(vkey)) {
        KeyCode kc = XKeysymToKeycode(dpy_, KeySym(sym));
        if (kc && ((keys[kc / 8] >> (kc % 8)) & 1)) state = int16_t(0x8000);
    }
    if (vkey == VK_CAPSLOCK || vkey == VK_NUMLOCK || vkey == VK_SCRLLOCK) {
        const char* name = vkey == VK_CAPSLOCK  ? "Caps Lock"
                           : vkey == VK_NUMLOCK ? "Num Lock"
                                                : "Scroll Lock";
        Atom indicator = XInternAtom(dpy_, name, False);
        Bool on = False;
        if (XkbGetNamedIndicator(dpy_, indicator, nullptr, &on, nullptr, nullptr) && on)
            state |= 0x0001;
        else if (vkey == VK_CAPSLOCK) {  // a keyboard without that indicator still has the lock
            XkbStateRec st{};
            if (XkbGetState(dpy_, XkbUseCoreKbd, &st) == Success && (st.locked_mods & LockMask))
                state |= 0x0001;
        }
    }
    return state;
}

void X11Driver::beep(unsigned hz, unsigned ms) {
    Session s(*this);
    if (!s.live()) return;
    // The bell's pitch and length are the user's settings; borrow them for
    // this one bell only.
    XKeyboardState saved{};
    XGetKeyboardControl(dpy_, &saved);
    XKeyboardControl c{};
    c.bell_pitch = int(std::min(hz, 32767u));
    c.bell_duration = int(std::min(ms, 32767u));
    XChangeKeyboardControl(dpy_, KBBellPitch | KBBellDuration, &c);
    XBell(dpy_, 0);
    c.bell_pitch = int(saved.bell_pitch);
    c.bell_duration = int(saved.bell_duration);
    XChangeKeyboardControl(dpy_, KBBellPitch | KBBellDuration, &c);
    XFlush(dpy_);
}

}  // namespace zpm::x11
