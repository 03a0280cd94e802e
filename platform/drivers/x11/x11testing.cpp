// x11testing.cpp — the test accessors of the x11 driver.
#include "drivers/x11/x11testing.h"

#include "drivers/x11/x11driver.h"

namespace zpm::x11test {
namespace {
x11::X11Driver& Of(Driver& d) { return static_cast<x11::X11Driver&>(d); }
}  // namespace

Driver& PlatformDriver() { return TheDriver(); }
std::unique_ptr<Driver> OpenDriver() { return x11::X11Driver::Open(); }
bool CursorHidden(Driver& d) { return Of(d).cursorHidden(); }
int CursorHidesOutstanding(Driver& d) { return Of(d).cursorHidesOutstanding(); }
unsigned long XWindowOf(Driver& d, HWND hwnd) { return Of(d).xWindowOf(hwnd); }
bool UsesSharedMemory(Driver& d) { return Of(d).usesSharedMemory(); }
void Sync(Driver& d) { Of(d).sync(); }
void SetExposeSink(Driver& d, std::function<void(const std::vector<Rect>&)> sink) {
    Of(d).setExposeSink(std::move(sink));
}

}  // namespace zpm::x11test
