// driver.cpp — picks the display driver once per process; the seams between
// the drivers and the parts above and below them.
#include "drivers/driver.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "core/screen.h"

namespace zpm {
namespace {
std::unique_ptr<Driver>& Slot() {
    // Never destroyed: the platform's threads use the driver until the
    // process is gone, also while static destructors run at exit.
    static auto* d = new std::unique_ptr<Driver>;
    return *d;
}
std::once_flag g_once;

void Open() {
    const char* want = std::getenv("ZPM_DRIVER");
    const char* display = std::getenv("DISPLAY");
    bool x11 = want ? std::strcmp(want, "x11") == 0 : (display && *display);
    if (want && std::strcmp(want, "x11") != 0 && std::strcmp(want, "headless") != 0)
        std::fprintf(stderr, "zeplo: unknown ZPM_DRIVER \"%s\"; using headless\n", want);
    if (x11) {
        Slot() = CreateX11Driver();
        if (!Slot()) {
            std::fprintf(stderr, "zeplo: cannot open the X display \"%s\"\n", display ? display : "");
            std::exit(1);
        }
        return;
    }
    Slot() = CreateHeadlessDriver();
    if (!Slot()) {
        std::fprintf(stderr, "zeplo: no headless driver in this build\n");
        std::exit(1);
    }
}
}  // namespace

Driver& TheDriver() {
    std::call_once(g_once, Open);
    return *Slot();
}

bool DriverIsOpen() { return Slot() != nullptr; }

namespace {
PlatformCalls g_platform;

// The core asks the display below for the screen size and the bell.
[[maybe_unused]] const bool kCoreCalls = [] {
    SetScreenSizer([](int32_t* w, int32_t* h) {
        Driver& d = TheDriver();
        *w = d.screenWidth();
        *h = d.screenHeight();
    });
    SetBell([](unsigned hz, unsigned ms) { TheDriver().beep(hz, ms); });
    return true;
}();
}  // namespace

void SetPlatformCalls(const PlatformCalls& calls) { g_platform = calls; }
const PlatformCalls& Platform() { return g_platform; }

}  // namespace zpm
