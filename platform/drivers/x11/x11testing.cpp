// x11testing.cpp — the C entries of x11testing.h.
#include "drivers/x11/x11testing.h"

#include <algorithm>
#include <cstring>

#include "core/lock.h"
#include "core/screen.h"
#include "drivers/x11/x11driver.h"

extern "C" {

PM_API void* ZpmTestOpenX11Driver(void) {
    // Converted to Driver before it becomes void*, because callers cast back to Driver* and
    // X11Driver has a second base class.
    std::unique_ptr<zpm::Driver> d = zpm::x11::X11Driver::Open();
    return d.release();
}

PM_API void* ZpmTestPlatformDriver(void) { return &zpm::TheDriver(); }

PM_API int ZpmTestCopyFramebuffer(uint32_t* px, int width, int height) {
    zpm::SystemLock lk;
    const zpm::Surface& fb = zpm::ScreenSurface();
    // A size mismatch returns 0 with px untouched; otherwise px must hold width * height pixels,
    // packed without row padding.
    if (fb.width() != width || fb.height() != height) return 0;
    for (int y = 0; y < height; ++y)
        std::memcpy(px + size_t(y) * size_t(width), fb.row(y), size_t(width) * 4);
    return 1;
}

}  // extern "C"
