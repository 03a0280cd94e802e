// x11testing.h — what the x11 driver's tests may ask of it directly: open a
// driver of their own on the display in DISPLAY, and look at what it did.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "drivers/driver.h"

namespace zpm::x11test {

// A driver of its own (not TheDriver()); nullptr when DISPLAY cannot be opened.
PM_API std::unique_ptr<Driver> OpenDriver();

// The platform's own driver (TheDriver()), for whole-stack tests; it must
// be the x11 one.
PM_API Driver& PlatformDriver();

// The pointer as the driver left it: hidden, and how many XFixes hides of
// this connection are outstanding (0 or 1).
PM_API bool CursorHidden(Driver&);
PM_API int CursorHidesOutstanding(Driver&);

// The X window that shows a top-level window, 0 when none.
PM_API unsigned long XWindowOf(Driver&, HWND);

PM_API bool UsesSharedMemory(Driver&);

// Returns once the server has carried out every request the driver sent,
// so another client sees their effect.
PM_API void Sync(Driver&);

// Where exposed framebuffer areas go instead of the screen's damage.
PM_API void SetExposeSink(Driver&, std::function<void(const std::vector<Rect>&)>);

}  // namespace zpm::x11test
