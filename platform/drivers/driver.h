// driver.h — the one seam between the platform and a display.
//
// The platform keeps all semantics (window tree, z-order, clipping, queues,
// the framebuffer); a driver only shows top-level windows, pushes damaged
// pixels, reports the pointer and the keyboard and produces input events.
// Every entry has a do-nothing default, so a driver fills only what it has.
// Coordinates here are platform screen coordinates (origin lower left, y up)
// except Rect, which is in framebuffer rows (see core/surface.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/surface.h"
#include "pm/types.h"

namespace zpm {

inline constexpr int kDriverVersion = 1;

struct InputEvent {
    enum class Kind : uint8_t {
        Motion,
        ButtonDown,
        ButtonUp,
        KeyDown,
        KeyUp,
        KeyRepeat,
        ConnectionLost,  // the display is gone: the program must end
        // The window manager asks to close `window` (WM_DELETE_WINDOW): to the
        // platform like the frame's own close command.  x11 only.
        CloseRequest,
    };
    Kind kind = Kind::Motion;
    // Where the event goes: to the input hooks (input of the whole display),
    // to our own windows (routed to the window under the pointer or the
    // focus), or both.  Headless injection sets both.
    bool toHooks = true;
    bool toWindows = true;
    int32_t x = 0, y = 0;   // pointer position, screen coordinates
    uint8_t button = 0;     // 1..3 for button events
    uint16_t vkey = 0;      // VK_* or 0
    uint16_t chr = 0;       // character code or 0
    uint8_t scancode = 0;
    uint32_t timeMs = 0;    // DosQueryMilliseconds() clock
    HWND window = 0;        // top-level window the event was reported for, 0 = unknown
};

// What a driver knows of a top-level window.
struct TopLevelInfo {
    HWND hwnd = 0;
    HWND owner = 0;           // top-level owner, for transient dialogs
    RECTL rect{};             // screen coordinates, right/top exclusive
    bool coversScreen = false;
    bool hasTitleBar = false;  // a managed window; else a saver-style override window
    std::string title;
};

class Driver {
public:
    virtual ~Driver() = default;
    virtual const char* name() const = 0;

    // Screen size in pixels; fixed for the life of the driver.
    virtual int32_t screenWidth() const = 0;
    virtual int32_t screenHeight() const = 0;

    // Top-level windows.
    virtual void topLevelShown(const TopLevelInfo&) {}
    virtual void topLevelHidden(HWND) {}
    virtual void topLevelChanged(const TopLevelInfo&) {}  // moved, resized, retitled
    virtual void topLevelRaised(HWND) {}
    virtual void topLevelDestroyed(HWND) {}
    virtual void topLevelFocused(HWND) {}

    // Copies what the real screen shows in `rect` into the framebuffer, before
    // a top-level window appears there.  Headless: nothing to capture.
    virtual void captureScreen(const Rect&, Surface&) {}

    // Pushes the damaged rectangles of the framebuffer to the display.
    virtual void present(const Rect*, int, const Surface&) {}

    // Pointer and keyboard.
    virtual bool queryPointer(int32_t* x, int32_t* y) = 0;
    virtual void setPointerPos(int32_t, int32_t) {}
    virtual void setPointerVisible(bool) {}
    // vkey: VK_*.  Returns the WinGetKeyState bits (0x8000 down, 0x0001 toggled).
    virtual int16_t keyState(uint16_t) { return 0; }

    virtual void beep(unsigned /*hz*/, unsigned /*ms*/) {}

    // Waits up to timeoutMs (-1 = forever) for the next input event.  Called
    // only from the platform's input thread.  False on time-out.
    virtual bool waitEvent(InputEvent* ev, int timeoutMs) = 0;
    // Wakes a waitEvent in progress (used at shutdown).
    virtual void wake() {}

    // Refresh rate in Hz; presentation is coalesced to it.
    virtual int refreshRate() const { return 60; }
};

// The driver chosen by ZPM_DRIVER (x11|headless; default x11 when DISPLAY is
// set, else headless).  Created on first use, lives until process end.
Driver& TheDriver();
bool DriverIsOpen();

// Milliseconds on the clock that stamps input events and messages: the
// DosQueryMilliseconds clock, so times from any source compare.
uint32_t ClockMs();

std::unique_ptr<Driver> CreateHeadlessDriver();
std::unique_ptr<Driver> CreateX11Driver();  // nullptr when the display cannot be opened

}  // namespace zpm
