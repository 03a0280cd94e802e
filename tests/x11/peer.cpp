// peer.cpp — the test's own X client.
#include "peer.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "drivers/pngfile.h"
#include "support/waitfor.h"

namespace zpmtest {

// Gives the tests a second X connection, through which they read the root window's pixels, inspect
// or close other clients' windows and open their own. The connection is made once here and may
// fail, so ok() has to be checked before the other methods, which use it unguarded. The free
// functions at the end work on the driver instead: they pull its events until one matches or time
// runs out, and put exposed areas aside in one shared list.
Peer::Peer() {
    dpy_ = XOpenDisplay(nullptr);
    if (dpy_) root_ = DefaultRootWindow(dpy_);
}

Peer::~Peer() {
    if (dpy_) XCloseDisplay(dpy_);
}

uint32_t Peer::pixel(int x, int y) {
    XImage* img = XGetImage(dpy_, root_, x, y, 1, 1, AllPlanes, ZPixmap);
    // A real pixel is masked to 24 bits, so this value can't be mistaken for a colour and
    // waitPixel keeps polling after a failed read.
    if (!img) return 0xffffffffu;
    uint32_t v = uint32_t(XGetPixel(img, 0, 0)) & 0xffffff;
    XDestroyImage(img);
    return v;
}

std::vector<uint32_t> Peer::screen(int* w, int* h) {
    *w = DisplayWidth(dpy_, DefaultScreen(dpy_));
    *h = DisplayHeight(dpy_, DefaultScreen(dpy_));
    std::vector<uint32_t> out(size_t(*w) * size_t(*h));
    XImage* img = XGetImage(dpy_, root_, 0, 0, unsigned(*w), unsigned(*h), AllPlanes, ZPixmap);
    // The size has already been stored in w and h here, so a failed read shows only as an empty
    // vector.
    if (!img) return {};
    for (int y = 0; y < *h; ++y)
        for (int x = 0; x < *w; ++x)
            out[size_t(y) * size_t(*w) + size_t(x)] = uint32_t(XGetPixel(img, x, y)) & 0xffffff;
    XDestroyImage(img);
    return out;
}

uint32_t Peer::waitPixel(int x, int y, uint32_t want) {
    uint32_t v = 0;
    // The lambda stores each reading in v, so after a timeout the caller gets the last colour seen
    // and a failed expectation can print it.
    WaitFor([&] { return (v = pixel(x, y)) == want; });
    return v;
}

void Peer::snapshot(const char* name) {
    const char* dir = std::getenv("ZPM_X11_SHOTS");
    if (!dir || !*dir) return;
    int w = 0, h = 0;
    std::vector<uint32_t> px = screen(&w, &h);
    zpm::Surface shot(w, h);
    std::copy(px.begin(), px.end(), shot.data());
    zpm::WritePngFile(std::string(dir) + "/" + name + ".png", shot, shot.bounds());
}

void Peer::requestClose(Window w) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(dpy_, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(dpy_, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window, whatever events that client selected.
    XSendEvent(dpy_, w, False, NoEventMask, &e);
    // Flushes the request and waits until the server has handled it; the window's owner may still
    // not have reacted.
    XSync(dpy_, False);
}

bool Peer::eventually(const std::function<bool()>& done) { return WaitFor(done); }

Window Peer::openWindow(int x, int y, int w, int h, uint32_t rgb) {
    XSetWindowAttributes a{};
    // The server fills the window with this colour by itself, so the peer needs no code to answer
    // exposures.
    a.background_pixel = rgb;
    a.event_mask = ExposureMask;
    Window win = XCreateWindow(dpy_, root_, x, y, unsigned(w), unsigned(h), 0, CopyFromParent, InputOutput,
                               CopyFromParent, CWBackPixel | CWEventMask, &a);
    XMapRaised(dpy_, win);
    XSync(dpy_, False);
    return win;
}

namespace {

// One window property as the server sent it; the data is freed with it.
struct Property {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned char* data = nullptr;
    Property() = default;
    // A copy would free the same Xlib buffer twice.
    Property(const Property&) = delete;
    Property& operator=(const Property&) = delete;
    ~Property() {
        if (data) XFree(data);
    }
};

// maxLongs counts 32-bit units, so 1024 reads at most 4096 bytes and anything beyond is dropped.
// True means only that the request succeeded: a property that doesn't exist also succeeds, with
// type None and format 0, so callers must check those fields.
bool ReadProperty(Display* dpy, Window w, const char* name, Atom type, long maxLongs, Property* out) {
    unsigned long after = 0;
    return XGetWindowProperty(dpy, w, XInternAtom(dpy, name, False), 0, maxLongs, False, type, &out->type,
                              &out->format, &out->count, &after, &out->data) == Success;
}

}  // namespace

std::optional<std::string> Peer::textProperty(Window w, const char* name, const char* type) {
    Atom want = XInternAtom(dpy_, type, False);
    Property p;
    if (!ReadProperty(dpy_, w, name, want, 1024, &p) || p.type != want || p.format != 8) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(p.data), p.count);
}

std::vector<long> Peer::longProperty(Window w, const char* name) {
    Property p;
    if (!ReadProperty(dpy_, w, name, AnyPropertyType, 64, &p) || p.format != 32) return {};
    // Xlib returns format 32 items as an array of long, even where long has 64 bits, so stepping
    // by uint32_t would misread them.
    const long* v = reinterpret_cast<const long*>(p.data);
    return std::vector<long>(v, v + p.count);
}

bool Peer::overrideRedirect(Window w) {
    XWindowAttributes a{};
    XGetWindowAttributes(dpy_, w, &a);
    return a.override_redirect;
}

std::vector<Window> Peer::stacking() {
    Window root = 0, parent = 0, *kids = nullptr;
    unsigned n = 0;
    std::vector<Window> out;
    if (XQueryTree(dpy_, root_, &root, &parent, &kids, &n)) out.assign(kids, kids + n);
    if (kids) XFree(kids);
    return out;
}

// The list lives as long as the process and keeps growing across waits, so a test that wants only
// new areas must clear it first.
std::vector<zpm::Rect>& Exposed() {
    static std::vector<zpm::Rect> areas;
    return areas;
}

std::optional<zpm::InputEvent> WaitFor(zpm::Driver& d,
                                       const std::function<bool(const zpm::InputEvent&)>& match,
                                       std::vector<zpm::InputEvent>* seen, int deadlineMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs);
    for (;;) {
        // Recomputed on each pass, so a stream of unrelated events can't stretch the deadline.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        zpm::InputEvent ev;
        if (!d.waitEvent(&ev, int(left.count()))) continue;
        if (ev.kind == zpm::InputEvent::Kind::Exposed) {
            Exposed().push_back(ev.area);
            continue;
        }
        // Recorded before the match, which makes the matching event the last one in seen.
        if (seen) seen->push_back(ev);
        if (match(ev)) return ev;
    }
}

std::vector<zpm::InputEvent> Drain(zpm::Driver& d, int ms) {
    std::vector<zpm::InputEvent> out;
    // Nothing ever matches, so this runs for the full time; exposed areas still go to Exposed()
    // and not into the result.
    WaitFor(
        d, [](const zpm::InputEvent&) { return false; }, &out, ms);
    return out;
}

}  // namespace zpmtest
