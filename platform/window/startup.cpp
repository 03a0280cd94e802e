// startup.cpp — the platform threads that run beside the program (input,
// presenter, pointer watcher), started with the first anchor block, the
// message clock and the last known pointer position that stamp messages.
#include <cstdlib>
#include <mutex>
#include <thread>

#include "core/screen.h"
#include "drivers/driver.h"
#include "window/input.h"
#include "window/internal.h"
#include "window/pointer.h"
#include "window/presenter.h"

namespace zpm::win {
namespace {
int32_t g_px = 0, g_py = 0;  // under the SystemLock
bool g_exiting = false;      // under the SystemLock

// Runs before the statics the platform threads use are torn down (it is
// registered after they exist); from then on those threads touch nothing.
void StopAtExit() {
    SystemLock lk;
    g_exiting = true;
}
}  // namespace

bool Exiting() { return g_exiting; }

void LastPointer(int32_t* x, int32_t* y) {
    *x = g_px;
    *y = g_py;
}

void SetLastPointer(int32_t x, int32_t y) {
    g_px = x;
    g_py = y;
}

QMSG StampedMsg(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    QMSG m{};
    m.hwnd = hwnd;
    m.msg = msg;
    m.mp1 = mp1;
    m.mp2 = mp2;
    m.time = ClockMs();
    LastPointer(&m.ptl.x, &m.ptl.y);
    return m;
}

void StartSystemThreads() {
    static std::once_flag once;
    std::call_once(once, [] {
        Driver& d = TheDriver();
        int32_t x = 0, y = 0;
        {
            SystemLock lk;
            ScreenSurface();
            if (d.queryPointer(&x, &y)) SetLastPointer(x, y);
        }
        std::atexit(StopAtExit);
        d.platformStarted();  // after StopAtExit, so the driver's exit work runs first
        StartPresenter();
        StartPointerWatcher();
        std::thread(InputThreadMain).detach();
    });
}

}  // namespace zpm::win
