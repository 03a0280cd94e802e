// hide_latency.cpp — times a mouse move to the saver window being gone.
//
//   zeplo-hide-latency ROUNDS [ROOTRGB]
//
// On the display in DISPLAY, whose root is painted ROOTRGB (hex, default
// 204060) and where zeplo runs with a short /T: each round waits for the saver
// to cover the probe pixel, sends one relative pointer move through XTEST,
// and polls the probe until the root colour is back.  Prints each time and
// the minimum, median and maximum in milliseconds.
//
// Each round starts from a fresh activation: a round waits until the saver is
// gone before the next one waits for it to return.  That keeps the move well
// inside the idle watcher's cycle; a move during the cycle's last tick counts
// as idle by the watcher's rule, and the saver would stay up until the next.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using FakeRelativeMotion = int (*)(Display*, int, int, unsigned long);

unsigned long Probe(Display* dpy, int x, int y) {
    XImage* img = XGetImage(dpy, DefaultRootWindow(dpy), x, y, 1, 1, AllPlanes, ZPixmap);
    if (img == nullptr) return ~0ul;
    unsigned long v = XGetPixel(img, 0, 0) & 0xFFFFFFul;
    XDestroyImage(img);
    return v;
}

double MsSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    unsigned long root = argc > 2 ? std::strtoul(argv[2], nullptr, 16) : 0x204060;
    Display* dpy = XOpenDisplay(nullptr);
    if (dpy == nullptr) {
        std::fprintf(stderr, "zeplo-hide-latency: cannot open the display\n");
        return 2;
    }
    void* xtst = dlopen("libXtst.so.6", RTLD_NOW);
    auto fake =
        xtst ? reinterpret_cast<FakeRelativeMotion>(dlsym(xtst, "XTestFakeRelativeMotionEvent")) : nullptr;
    if (fake == nullptr) {
        std::fprintf(stderr, "zeplo-hide-latency: libXtst.so.6 is not available\n");
        return 2;
    }
    int px = DisplayWidth(dpy, DefaultScreen(dpy)) / 2, py = DisplayHeight(dpy, DefaultScreen(dpy)) / 2;
    std::vector<double> times;
    auto hiddenStart = Clock::now();
    while (Probe(dpy, px, py) != root && MsSince(hiddenStart) < 30000)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    for (int r = 0; r < rounds; ++r) {
        auto waitStart = Clock::now();
        while (Probe(dpy, px, py) == root) {
            if (MsSince(waitStart) > 30000) {
                std::fprintf(stderr, "zeplo-hide-latency: the saver did not show\n");
                return 1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        fake(dpy, r % 2 ? -5 : 5, 0, 0);
        XFlush(dpy);
        auto t0 = Clock::now();
        while (Probe(dpy, px, py) != root && MsSince(t0) < 5000) {
        }
        double ms = MsSince(t0);
        times.push_back(ms);
        std::printf("round %d: hidden after %.1f ms\n", r + 1, ms);
    }
    std::sort(times.begin(), times.end());
    if (!times.empty())
        std::printf("hide latency ms: min %.1f median %.1f max %.1f\n", times.front(),
                    times[times.size() / 2], times.back());
    XCloseDisplay(dpy);
    return 0;
}
