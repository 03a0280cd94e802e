// xerrors.cpp — protocol error log, error trap and the lost-display exit.
#include "drivers/x11/xerrors.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>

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

int OnIOError(Display*) { ExitLostDisplay(); }

}  // namespace

void InstallErrorHandlers(const std::string& name) {
    std::snprintf(g_name, sizeof g_name, "%s", name.c_str());
    XSetErrorHandler(OnError);
    XSetIOErrorHandler(OnIOError);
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
