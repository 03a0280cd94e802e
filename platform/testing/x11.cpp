// x11.cpp — the two C entries of drivers/x11/x11testing.h.
#include "drivers/x11/x11testing.h"
#include "testing/hooks.h"

using zpm::testing::Port;

extern "C" {

PM_API void* ZpmTestOpenX11Driver(void) { return Port().openX11Driver(); }

PM_API void* ZpmTestPlatformDriver(void) { return &Port().driver(); }

}  // extern "C"
