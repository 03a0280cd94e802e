// x11testing.h — what the x11 driver's tests may ask of it: a driver of
// their own on the display in DISPLAY, the platform's own driver, and what
// either did (its test port).  Only C names cross the library boundary; the
// rest are virtual calls.
#pragma once

#include <memory>

#include "drivers/driver.h"

extern "C" {
// A new x11 driver (not the platform's) on DISPLAY, owned by the caller;
// null when the display cannot be opened.
PM_API void* ZpmTestOpenX11Driver(void);
// The platform's own driver, opened if need be.
PM_API void* ZpmTestPlatformDriver(void);
}

namespace zpm::x11test {

inline std::unique_ptr<Driver> OpenDriver() {
    return std::unique_ptr<Driver>(static_cast<Driver*>(ZpmTestOpenX11Driver()));
}

// For whole-stack tests; it must be the x11 one.
inline Driver& PlatformDriver() { return *static_cast<Driver*>(ZpmTestPlatformDriver()); }

// The pointer as the driver left it: hidden, and how many XFixes hides of
// this connection are outstanding (0 or 1).
inline bool CursorHidden(Driver& d) { return d.testPort()->cursorHidden(); }
inline int CursorHidesOutstanding(Driver& d) { return d.testPort()->cursorHidesOutstanding(); }

// The X window that shows a top-level window, 0 when none.
inline unsigned long XWindowOf(Driver& d, HWND hwnd) { return d.testPort()->xWindowOf(hwnd); }

inline bool UsesSharedMemory(Driver& d) { return d.testPort()->usesSharedMemory(); }

// Returns once the server has carried out every request the driver sent,
// so another client sees their effect.
inline void Sync(Driver& d) { d.testPort()->sync(); }

// The platform's framebuffer, 0x00RRGGBB rows top first, when it is w x h.
inline bool CopyFramebuffer(Driver& d, uint32_t* px, int w, int h) {
    return d.testPort()->copyFramebuffer(px, w, h);
}

}  // namespace zpm::x11test
