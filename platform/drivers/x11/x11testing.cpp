// x11testing.cpp — the two C entries of x11testing.h.
#include "drivers/x11/x11testing.h"

#include "drivers/x11/x11driver.h"

extern "C" {

PM_API void* ZpmTestOpenX11Driver(void) {
    std::unique_ptr<zpm::Driver> d = zpm::x11::X11Driver::Open();
    return d.release();
}

PM_API void* ZpmTestPlatformDriver(void) { return &zpm::TheDriver(); }

}  // extern "C"
