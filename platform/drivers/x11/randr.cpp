// randr.cpp — the screen as XRandR describes it: its size, which follows
// the display's (RRScreenChangeNotify), its monitors (RandR 1.5), and the
// dpi the desktop asks text to be drawn at (Xft.dpi).
//
// A new size is taken at once for the driver's own use (the image the
// framebuffer travels through, where each top-level window shows) and goes
// up to the platform as a ScreenChanged event, which resizes the
// framebuffer under the platform's lock.
#include <X11/Xresource.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "drivers/x11/x11driver.h"

namespace zpm::x11 {

void X11Driver::openRandr() {
    int error = 0, major = 0, minor = 0;
    if (!XRRQueryExtension(dpy_, &rrEvent_, &error) || !XRRQueryVersion(dpy_, &major, &minor)) {
        rrEvent_ = -1;  // a fixed screen, as the connection reported it
        return;
    }
    rrMonitors_ = major > 1 || (major == 1 && minor >= 5);
    XRRSelectInput(dpy_, root_, RRScreenChangeNotifyMask);
}

bool X11Driver::handleScreenEvent(XEvent& e) {
    if (rrEvent_ < 0 || e.type != rrEvent_ + RRScreenChangeNotify) return false;
    XRRUpdateConfiguration(&e);  // Xlib's own idea of the screen's size
    const int32_t w = DisplayWidth(dpy_, screen_), h = DisplayHeight(dpy_, screen_);
    if (w == width_ && h == height_) return true;
    const bool opened = image_.open(dpy_, visual_, depth_, w, h, format_);
    sharedImage_ = image_.sharedMemory();
    if (!opened)
        std::fprintf(stderr, "zeplo: cannot make a %dx%d image for the X display \"%s\"; not shown\n", w, h,
                     displayName_.c_str());
    width_ = w;
    height_ = h;
    // The platform counts from the bottom: a window keeps its place there.
    for (auto& [hwnd, t] : tops_) {
        t.rows = rowsOf(t.info.rect);
        if (t.xwin)
            XMoveResizeWindow(dpy_, t.xwin, t.rows.x0, t.rows.y0, unsigned(std::max(1, t.rows.width())),
                              unsigned(std::max(1, t.rows.height())));
    }
    InputEvent ev;
    ev.kind = InputEvent::Kind::ScreenChanged;
    ev.toHooks = ev.toWindows = false;
    ev.area = Rect{0, 0, w, h};
    ev.timeMs = ClockMs();
    pending_.push_back(ev);
    return true;
}

std::vector<RECTL> X11Driver::monitors() {
    std::vector<RECTL> out;
    Session s(*this);
    if (s.live() && rrMonitors_) {
        int n = 0;
        if (XRRMonitorInfo* m = XRRGetMonitors(dpy_, root_, True, &n)) {
            for (int i = 0; i < n; ++i)
                if (m[i].width > 0 && m[i].height > 0)
                    out.push_back(
                        RECTL{m[i].x, height_ - m[i].y - m[i].height, m[i].x + m[i].width, height_ - m[i].y});
            XRRFreeMonitors(m);
        }
    }
    if (out.empty()) out.push_back(RECTL{0, 0, width_, height_});
    return out;
}

// Xft.dpi from the resources on the root window (xrdb), as toolkits read it.
void X11Driver::readDpi() {
    const char* text = XResourceManagerString(dpy_);
    if (!text) return;
    XrmInitialize();
    XrmDatabase db = XrmGetStringDatabase(text);
    if (!db) return;
    char* type = nullptr;
    XrmValue value{};
    if (XrmGetResource(db, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr) {
        char* end = nullptr;
        double dpi = std::strtod(value.addr, &end);
        if (end != value.addr && dpi >= 24 && dpi <= 960)
            dpi_ = int(std::lround(dpi));
        else
            std::fprintf(stderr, "zeplo: Xft.dpi \"%s\" is not a dpi from 24 to 960; using 96\n", value.addr);
    }
    XrmDestroyDatabase(db);
}

}  // namespace zpm::x11
