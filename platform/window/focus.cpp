// focus.cpp — keyboard focus, the active top-level window, enabling and
// pointer capture.  There is one focus for the whole process.
#include "drivers/driver.h"
#include "window/deliver.h"
#include "window/internal.h"

namespace zpm::win {

// Clears only the handles that name this window. It takes no lock and sends no messages, so no
// other window gains the focus or becomes active as a result.
void ForgetWindow(HWND hwnd) {
    System& s = Sys();
    if (s.focus == hwnd) s.focus = 0;
    if (s.active == hwnd) s.active = 0;
    if (s.capture == hwnd) s.capture = 0;
}

}  // namespace zpm::win

using namespace zpm;
using namespace zpm::win;

extern "C" {

PM_API BOOL WinSetFocus(HWND, HWND hwndSetFocus) {
    HWND old, oldActive, newActive;
    {
        SystemLock lk;
        System& s = Sys();
        if (hwndSetFocus == 0 || hwndSetFocus == HWND_DESKTOP) {
            old = s.focus;
            s.focus = 0;
            if (old) {
                // The lock is still in scope here, so it is opened for the call: the old window's
                // procedure may run directly inside Notify.
                SystemUnlock open;
                Notify(old, WM_SETFOCUS, MPFROMHWND(0), MPFROMSHORT(FALSE));
            }
            return TRUE;
        }
        Window* w = FindNormal(hwndSetFocus);
        // A window inside a disabled one is refused as well, with the focus left where it was.
        if (!w || !IsEnabledChain(*w)) return FALSE;
        old = s.focus;
        if (old == hwndSetFocus) return TRUE;
        // Focus and active window are both changed before any message goes out, so a procedure
        // that queries them while handling one sees the new state.
        s.focus = hwndSetFocus;
        oldActive = s.active;
        newActive = TopLevelOf(hwndSetFocus);
        s.active = newActive;
        if (newActive && newActive != oldActive) TheDriver().topLevelFocused(newActive);
    }
    if (newActive != oldActive) {
        // Going from A1 in frame A to B1 in frame B, A gets WM_ACTIVATE FALSE, B gets WM_ACTIVATE
        // TRUE, then A1 loses and B1 gains the focus. Within one frame only the two WM_SETFOCUS
        // messages are sent. Windows of other threads get theirs queued.
        if (oldActive) Notify(oldActive, WM_ACTIVATE, MPFROMSHORT(FALSE), MPFROMHWND(oldActive));
        if (newActive) Notify(newActive, WM_ACTIVATE, MPFROMSHORT(TRUE), MPFROMHWND(newActive));
    }
    if (old) Notify(old, WM_SETFOCUS, MPFROMHWND(hwndSetFocus), MPFROMSHORT(FALSE));
    Notify(hwndSetFocus, WM_SETFOCUS, MPFROMHWND(old), MPFROMSHORT(TRUE));
    return TRUE;
}

PM_API HWND WinQueryFocus(HWND, BOOL) {
    SystemLock lk;
    return Sys().focus;
}

PM_API HWND WinQueryActiveWindow(HWND, BOOL) {
    SystemLock lk;
    return Sys().active;
}

PM_API BOOL WinEnableWindow(HWND hwnd, BOOL fEnable) {
    {
        SystemLock lk;
        Window* w = FindNormal(hwnd);
        if (!w) return FALSE;
        bool was = !(w->style & WS_DISABLED);
        // fEnable is reduced to true or false first, so passing 5 for an enabled window counts as
        // no change and sends no WM_ENABLE.
        if (was == (fEnable != 0)) return TRUE;
        if (fEnable)
            w->style &= ~WS_DISABLED;
        else
            w->style |= WS_DISABLED;
        // Input routing prefers the capture to the window under the pointer and delivers nothing
        // to a disabled target. A capture left here would swallow pointer events meant for other
        // windows.
        if (!fEnable && Sys().capture && IsDescendant(Sys().capture, hwnd)) Sys().capture = 0;
    }
    Notify(hwnd, WM_ENABLE, MPFROMSHORT(fEnable ? TRUE : FALSE), nullptr);
    return TRUE;
}

PM_API BOOL WinIsWindowEnabled(HWND hwnd) {
    SystemLock lk;
    Window* w = Find(hwnd);
    // Tests the window's own flag only. A window inside a disabled parent still reports TRUE,
    // though WinSetFocus would refuse it.
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

PM_API HWND WinSetCapture(HWND, HWND hwnd) {
    SystemLock lk;
    if (hwnd == 0 || hwnd == HWND_DESKTOP) {
        Sys().capture = 0;
        return TRUE;
    }
    Window* w = FindNormal(hwnd);
    // A handle that FindNormal does not accept leaves the present capture in place.
    if (!w) return FALSE;
    Sys().capture = hwnd;
    return TRUE;
}

PM_API HWND WinQueryCapture(HWND, BOOL) {
    SystemLock lk;
    return Sys().capture;
}

}  // extern "C"
