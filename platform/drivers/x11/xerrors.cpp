// xerrors.cpp — protocol error log, error trap and the lost-display exit.
#include "drivers/x11/xerrors.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace zpm::x11 {
namespace {

// Plain storage: the handlers may run while static destructors do.
char g_name[256];
std::atomic<bool> g_reported{false};

// The trap of ErrorTrap: errors of requests from `serial` on are counted.
std::atomic<Display*> g_trapDisplay{nullptr};
std::atomic<unsigned long> g_trapSerial{0};
std::atomic<int> g_trapped{0};

int OnError(Display* dpy, XErrorEvent* e) {
    if (g_trapDisplay.load() == dpy && e->serial >= g_trapSerial.load()) {
        g_trapped.fetch_add(1);
        return 0;
    }
    char text[160] = "";
    XGetErrorText(dpy, e->error_code, text, sizeof text);
    std::fprintf(stderr, "zeplo: X error: %s (request %d.%d, resource 0x%lx)\n", text, int(e->request_code),
                 int(e->minor_code), static_cast<unsigned long>(e->resourceid));
    return 0;
}

std::atomic<LostHandler> g_onLost{nullptr};
std::atomic<void*> g_lostContext{nullptr};

int OnIOError(Display*) {
    ReportLostDisplay();
    LostHandler h = g_onLost.load();
    if (h) {
        h(g_lostContext.load());
    } else {
        ExitLostDisplay();
    }
    return 0;
}

// Returning lets Xlib mark the display broken and carry on.
void OnIOErrorExit(Display*, void*) {}

std::atomic<bool> g_lostStatus{false};

void EndWithLostStatus() {
    std::fflush(nullptr);
    _exit(1);
}

}  // namespace

void InstallErrorHandlers(Display* dpy, const std::string& name, LostHandler onLost, void* context) {
    std::snprintf(g_name, sizeof g_name, "%s", name.c_str());
    g_lostContext.store(context);
    g_onLost.store(onLost);
    XSetErrorHandler(OnError);
    XSetIOErrorHandler(OnIOError);
    XSetIOErrorExitHandler(dpy, OnIOErrorExit, nullptr);
}

void ForgetDisplay(void* context) {
    if (g_lostContext.load() != context) return;
    g_onLost.store(nullptr);
    g_lostContext.store(nullptr);
}

// Registered last, it runs first at exit: whatever status the program
// returns, the lost display's is the one that counts.
void ExitStatusIsLostDisplay() {
    if (!g_lostStatus.exchange(true)) std::atexit(EndWithLostStatus);
}

void ReportLostDisplay() {
    if (g_reported.exchange(true)) return;
    std::fprintf(stderr, "zeplo: lost the X display \"%s\"\n", g_name);
    std::fflush(stderr);
}

void ExitLostDisplay() {
    ReportLostDisplay();
    // Other threads may be inside Xlib or the window system; running the
    // static destructors under them would crash instead of ending cleanly.
    _exit(1);
}

ErrorTrap::ErrorTrap(Display* dpy) : dpy_(dpy) {
    XSync(dpy_, False);
    g_trapped.store(0);
    g_trapSerial.store(NextRequest(dpy_));
    g_trapDisplay.store(dpy_);
}

bool ErrorTrap::clean() {
    XSync(dpy_, False);
    return g_trapped.load() == 0;
}

ErrorTrap::~ErrorTrap() {
    XSync(dpy_, False);
    g_trapDisplay.store(nullptr);
}

}  // namespace zpm::x11
