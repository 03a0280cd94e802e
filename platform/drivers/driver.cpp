// driver.cpp — picks the display driver once per process; the input clock.
#include "drivers/driver.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "pm/dos.h"

// The kernel's clock when it is linked in; a build without it still runs.
extern "C" __attribute__((weak)) ULONG DosQueryMilliseconds(void);

namespace zpm {

// A build without one of the drivers still links; asking for it then fails.
__attribute__((weak)) std::unique_ptr<Driver> CreateX11Driver() { return nullptr; }
__attribute__((weak)) std::unique_ptr<Driver> CreateHeadlessDriver() { return nullptr; }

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

uint32_t ClockMs() {
    if (DosQueryMilliseconds) return DosQueryMilliseconds();
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace zpm
