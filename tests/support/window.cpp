// window.cpp — see support/window.h.
#include "support/window.h"

namespace zpmtest {

// Sets up the platform once, on first use, and creates and destroys windows of the class
// registered there.
TestPlatform& TestPlatform::Get() {
    static TestPlatform p;
    return p;
}

TestPlatform::TestPlatform() {
    hab = WinInitialize(0);
    hmq = WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, kWindowClass, WinDefWindowProc, 0, 0);
}

TopWindow::TopWindow(SHORT x, SHORT y, SHORT cx, SHORT cy) {
    // Called for its effect: the class must be registered before WinCreateWindow names it.
    TestPlatform::Get();
    hwnd = WinCreateWindow(HWND_DESKTOP, TestPlatform::kWindowClass, "", WS_VISIBLE, x, y, cx, cy, 0,
                           HWND_TOP, 0, nullptr, nullptr);
}

TopWindow::~TopWindow() {
    if (hwnd) WinDestroyWindow(hwnd);
}

}  // namespace zpmtest
