// peer.h — another X client beside the driver under test: it reads the real
// screen back, opens windows of "another application", and looks at the
// driver's windows from outside, as a window manager would.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "drivers/driver.h"

namespace zpmtest {

class Peer {
public:
    Peer();
    ~Peer();
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    bool ok() const { return dpy_ != nullptr; }
    Display* display() const { return dpy_; }
    Window root() const { return root_; }

    // Screen pixel (X coordinates, top row 0) as 0x00RRGGBB.
    uint32_t pixel(int x, int y);
    // The whole screen, rows top first.
    std::vector<uint32_t> screen(int* w, int* h);
    // Polls until the pixel reads `want` (the server may still be busy with
    // another client's requests); the last value read.
    uint32_t waitPixel(int x, int y, uint32_t want);

    // Writes the screen as a PNG when ZPM_X11_SHOTS names a directory (for
    // looking at what a test drew); the file is <dir>/<name>.png.
    void snapshot(const char* name);

    // Polls until `done` holds (the server may still be busy with another
    // client's requests); whether it did before a generous deadline.
    bool eventually(const std::function<bool()>& done);

    // Asks a window to close as a window manager does (WM_DELETE_WINDOW).
    void requestClose(Window w);

    // A mapped window of this client, filled with one colour.
    Window openWindow(int x, int y, int w, int h, uint32_t rgb);

    std::optional<std::string> textProperty(Window w, const char* name, const char* type);
    std::vector<long> longProperty(Window w, const char* name);
    bool overrideRedirect(Window w);
    // Children of the root, bottom first.
    std::vector<Window> stacking();

private:
    Display* dpy_ = nullptr;
    Window root_ = 0;
};

// What the drivers reported exposed (Exposed events), taken out of the event
// stream by WaitFor and Drain.
std::vector<zpm::Rect>& Exposed();

// Reads events from the driver until one matches, up to a generous
// deadline; every event read but Exposed ones is appended to `seen` when given.
std::optional<zpm::InputEvent> WaitFor(zpm::Driver& d,
                                       const std::function<bool(const zpm::InputEvent&)>& match,
                                       std::vector<zpm::InputEvent>* seen = nullptr, int deadlineMs = 10000);
// Reads events for `ms` and returns them all.
std::vector<zpm::InputEvent> Drain(zpm::Driver& d, int ms);

}  // namespace zpmtest
