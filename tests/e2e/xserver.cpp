// xserver.cpp — see xserver.h.
#include "xserver.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace e2e {

// Connects to the X server held in server_ and reads its screen back; dpy_ stays null when the
// server or the connection fails.
XServer::XServer(int width, int height) : server_(width, height) {
    if (server_.ok()) dpy_ = XOpenDisplay(server_.display().c_str());
}

XServer::~XServer() {
    if (dpy_ != nullptr) XCloseDisplay(dpy_);
}

uint32_t XServer::Pixel(int x, int y) const {
    XImage* img = XGetImage(dpy_, DefaultRootWindow(dpy_), x, y, 1, 1, AllPlanes, ZPixmap);
    // Real values are masked to 24 bits below, so all ones cannot be a colour.
    if (img == nullptr) return 0xFFFFFFFFu;
    uint32_t v = static_cast<uint32_t>(XGetPixel(img, 0, 0)) & 0xFFFFFFu;
    XDestroyImage(img);
    return v;
}

std::vector<uint32_t> XServer::Screen() const {
    zpmtest::RootImage root;
    if (!zpmtest::ReadRoot(display(), &root)) return {};
    return root.pixels;
}

}  // namespace e2e
