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
#include <utility>
#include <vector>

#include "core/clock.h"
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
        // The display lost what it showed in `area`: the platform makes it
        // damage (under its own lock), so it is presented again.
        Exposed,
        // The screen is now area.width() × area.height() (x11: XRandR).  The
        // platform resizes the framebuffer and the desktop under its own lock
        // and tells the windows.
        ScreenChanged,
    };
    Kind kind = Kind::Motion;
    // Where the event goes: to the input hooks (input of the whole display),
    // to our own windows (routed to the window under the pointer or the
    // focus), or both.  Headless injection sets both.
    bool toHooks = true;
    bool toWindows = true;
    int32_t x = 0, y = 0;  // pointer position, screen coordinates
    uint8_t button = 0;    // 1..3 for button events
    uint16_t vkey = 0;     // VK_* or 0
    uint16_t chr = 0;      // character code or 0
    uint8_t scancode = 0;
    uint32_t timeMs = 0;  // DosQueryMilliseconds() clock
    HWND window = 0;      // top-level window the event was reported for, 0 = unknown
    // KC_SHIFT | KC_CTRL | KC_ALT as they were with the event, when the
    // driver read them with it; -1 = ask keyState().
    int16_t shifts = -1;
    Rect area;  // Exposed: framebuffer rows
};

// Test controls a driver may offer beside the seam, declared here so tests
// reach a driver through Driver::testPort() and nothing else.  The calls are
// virtual, so a test needs no platform symbol for them; each has a
// do-nothing default.
class DriverTestPort {
public:
    virtual ~DriverTestPort() = default;

    // Headless: input injected as if from the devices, delivered to the hooks
    // and the windows as set; what the driver recorded.  False for a driver
    // whose input comes from real devices.
    virtual bool simulatesInput() const { return false; }
    virtual void inject(InputEvent) {}
    virtual void setInjectTargets(bool /*toHooks*/, bool /*toWindows*/) {}
    virtual uint64_t injectedCount() { return 0; }
    virtual bool runScriptLine(const std::string&) { return false; }
    virtual bool snapshot(const std::string& /*path*/) { return false; }
    virtual std::vector<std::pair<unsigned, unsigned>> beeps() { return {}; }  // hz, ms
    virtual bool pointerVisible() { return true; }
    // Headless: the screen becomes w×h with these monitors (empty = one
    // covering it), reported as a ScreenChanged event like a real display's.
    virtual bool setScreen(int32_t /*w*/, int32_t /*h*/, const std::vector<RECTL>& /*monitors*/) {
        return false;
    }
    // What the driver was told of top-level windows since the last call.
    virtual std::vector<std::string> takeShellLog() { return {}; }
    // Presentations so far; *box gets the union presented since the last call.
    virtual uint64_t presented(Rect* box) {
        if (box) *box = Rect{};
        return 0;
    }

    // x11: what the driver did to the display.
    virtual bool cursorHidden() { return false; }
    virtual int cursorHidesOutstanding() { return 0; }
    virtual unsigned long xWindowOf(HWND) { return 0; }
    virtual bool usesSharedMemory() const { return false; }
    // Returns once the server has carried out every request the driver sent.
    virtual void sync() {}
    // A copy of the platform's framebuffer (rows top first), to compare with
    // what the display shows; false when it is not width x height.
    virtual bool copyFramebuffer(uint32_t* /*px*/, int /*width*/, int /*height*/) { return false; }
};

// What a driver knows of a top-level window.
struct TopLevelInfo {
    HWND hwnd = 0;
    HWND owner = 0;  // top-level owner, for transient dialogs
    RECTL rect{};    // screen coordinates, right/top exclusive
    bool coversScreen = false;
    bool hasTitleBar = false;  // a managed window; else a saver-style override window
    std::string title;
};

class Driver {
public:
    virtual ~Driver() = default;
    virtual const char* name() const = 0;

    // Screen size in pixels.  It changes only with a ScreenChanged event,
    // which the driver queues when it takes the new size.
    virtual int32_t screenWidth() const = 0;
    virtual int32_t screenHeight() const = 0;
    // The monitors showing parts of the screen, screen coordinates (right
    // and top exclusive); one covering the screen when the display knows none.
    virtual std::vector<RECTL> monitors() { return {RECTL{0, 0, screenWidth(), screenHeight()}}; }
    // Dots per inch the desktop asks text to be drawn at (x11: Xft.dpi).
    virtual int dpi() { return 96; }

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
    // The same in two halves, so the display's round trip is not made under
    // the SystemLock: stagePresent reads the framebuffer (lock held),
    // sendPresent then sends what was staged (lock not held; same thread).
    virtual void stagePresent(const Rect* r, int n, const Surface& fb) { present(r, n, fb); }
    virtual void sendPresent() {}
    // Whether many rectangles cost about what one does (they travel in one
    // request): the damage is then passed as drawn, not merged to save
    // requests at the price of more pixels.
    virtual bool presentsRectanglesTogether() const { return false; }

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

    // The platform's threads run and the framebuffer exists; called once,
    // after the platform's own exit handler is registered.
    virtual void platformStarted() {}

    // The driver's test controls, or null when it has none.
    virtual DriverTestPort* testPort() { return nullptr; }
};

// The driver chosen by ZPM_DRIVER (x11|headless; default x11 when DISPLAY is
// set, else headless).  Created on first use, lives until process end.
Driver& TheDriver();
bool DriverIsOpen();

// What a driver may ask of the window system above it, registered by the
// window core when it loads: wait until all input is handled and every
// queue is idle (the input script settles between lines), end the program
// as its main thread would (the script's "quit"), and present all damage
// now, on the caller's thread, without waiting for the presenter's next
// slot (a snapshot shows everything drawn so far).  Call waitIdle and
// postQuit without the SystemLock.  presentNow runs stagePresent and
// sendPresent beside the presenter thread's own pass, so only a driver
// whose staging is done within stagePresent may ask for it (the headless
// one: its present copies under the lock and sends nothing).
struct PlatformCalls {
    bool (*waitIdle)(int timeoutMs, bool requireQueue) = nullptr;
    bool (*postQuit)() = nullptr;
    void (*presentNow)() = nullptr;
};
void SetPlatformCalls(const PlatformCalls& calls);
const PlatformCalls& Platform();

std::unique_ptr<Driver> CreateHeadlessDriver();
std::unique_ptr<Driver> CreateX11Driver();  // nullptr when the display cannot be opened

}  // namespace zpm
