// window.cpp — pm/testing_window.h over the driver's test port (the
// headless driver's), and the window core's two geometry queries.
#include <algorithm>
#include <cstring>
#include <string>

#include "pm/testing_window.h"
#include "pm/win.h"
#include "testing/hooks.h"

using namespace zpm;
using zpm::testing::Port;

namespace {

constexpr int kIdleTimeoutMs = 10000;

// The driver's test port when its input is simulated, else null.
DriverTestPort* Headless() {
    // The rest of this file reaches the driver through the pointer returned here, apart from the
    // screen height in ZpmTestPresented and the two geometry queries at the end. It is fetched
    // afresh on each call and not cached.
    DriverTestPort* p = Port().driver().testPort();  // opens the driver if nobody has yet
    // Having a test port is not enough. A driver that does not simulate its input also yields
    // null, and the entries that depend on it then return FALSE or 0 without injecting anything.
    return p && p->simulatesInput() ? p : nullptr;
}

BOOL Button(USHORT button, BOOL fDown, ULONG timeMs) {
    DriverTestPort* port = Headless();
    // The range is checked on the full USHORT, before the cast to uint8_t below. Otherwise button
    // 257 would be cut to 1 and pass as a valid button.
    if (!port || button < 1 || button > 3) return FALSE;
    InputEvent ev;
    ev.kind = fDown ? InputEvent::Kind::ButtonDown : InputEvent::Kind::ButtonUp;
    ev.button = uint8_t(button);
    ev.timeMs = timeMs;
    port->inject(ev);
    return TRUE;
}

}  // namespace

extern "C" {

PM_API BOOL ZpmTestInjectMotion(LONG x, LONG y) {
    DriverTestPort* port = Headless();
    if (!port) return FALSE;
    InputEvent ev;
    ev.kind = InputEvent::Kind::Motion;
    ev.x = x;
    ev.y = y;
    port->inject(ev);
    return TRUE;
}

PM_API BOOL ZpmTestInjectButton(USHORT button, BOOL fDown) { return Button(button, fDown, 0); }

PM_API BOOL ZpmTestInjectButtonAt(USHORT button, BOOL fDown, ULONG timeMs) {
    // Time 0 is what ZpmTestInjectButton passes for a press with no time of its own, so an
    // explicit 0 is moved to 1 to stay distinct from it.
    return Button(button, fDown, timeMs ? timeMs : 1);
}

PM_API BOOL ZpmTestInjectKey(USHORT vkey, USHORT chr, USHORT action) {
    DriverTestPort* port = Headless();
    // ZPM_KEY_PRESS is the highest action accepted. As the other three have their own cases, the
    // default branch of the switch below handles the full press.
    if (!port || action > ZPM_KEY_PRESS) return FALSE;
    InputEvent ev;
    ev.vkey = vkey;
    ev.chr = chr;
    switch (action) {
        case ZPM_KEY_DOWN:
            ev.kind = InputEvent::Kind::KeyDown;
            break;
        case ZPM_KEY_UP:
            ev.kind = InputEvent::Kind::KeyUp;
            break;
        case ZPM_KEY_REPEAT:
            ev.kind = InputEvent::Kind::KeyRepeat;
            break;
        default:
            // A press is two events from one call: the down is injected here, then the same event,
            // changed to KeyUp, goes out through the shared inject after the switch.
            ev.kind = InputEvent::Kind::KeyDown;
            port->inject(ev);
            ev.kind = InputEvent::Kind::KeyUp;
            break;
    }
    port->inject(ev);
    return TRUE;
}

PM_API BOOL ZpmTestSetInjectTargets(USHORT fl) {
    DriverTestPort* port = Headless();
    if (!port) return FALSE;
    // Both targets are passed on each call. With fl = ZPM_INJECT_HOOKS the windows argument is
    // zero, and with fl = 0 both are.
    port->setInjectTargets(fl & ZPM_INJECT_HOOKS, fl & ZPM_INJECT_WINDOWS);
    return TRUE;
}

PM_API BOOL ZpmTestRunScriptLine(PCSZ line) {
    DriverTestPort* port = Headless();
    if (!port || !line) return FALSE;
    return port->runScriptLine(line) ? TRUE : FALSE;
}

PM_API BOOL ZpmTestWaitIdle(void) {
    DriverTestPort* port = Headless();
    if (!port) return FALSE;
    // Blocks the calling thread for up to kIdleTimeoutMs, that is 10 seconds, and returns FALSE
    // when the system has not settled by then.
    return Port().waitIdle(kIdleTimeoutMs) ? TRUE : FALSE;
}

PM_API BOOL ZpmTestSnapshot(PCSZ pszPath) {
    DriverTestPort* port = Headless();
    if (!port || !pszPath) return FALSE;
    return port->snapshot(pszPath) ? TRUE : FALSE;
}

PM_API ULONG ZpmTestBeepCount(void) {
    DriverTestPort* port = Headless();
    return port ? ULONG(port->beeps().size()) : 0;
}

PM_API BOOL ZpmTestBeepAt(ULONG index, PUSHORT pusFrequency, PUSHORT pusDuration) {
    DriverTestPort* port = Headless();
    if (!port) return FALSE;
    auto beeps = port->beeps();
    // Valid indexes run from 0 to ZpmTestBeepCount() - 1. Past the end, neither output is written.
    if (index >= beeps.size()) return FALSE;
    // Each entry is a pair of frequency and duration. Either pointer may be null when the caller
    // wants only the other value.
    if (pusFrequency) *pusFrequency = USHORT(beeps[index].first);
    if (pusDuration) *pusDuration = USHORT(beeps[index].second);
    return TRUE;
}

PM_API BOOL ZpmTestPointerShown(void) {
    DriverTestPort* port = Headless();
    return port && port->pointerVisible() ? TRUE : FALSE;
}

PM_API ULONG ZpmTestTakeDriverLog(PSZ pszBuffer, ULONG cbBuffer) {
    DriverTestPort* port = Headless();
    if (!port) return 0;
    std::string all;
    for (const std::string& line : port->takeShellLog()) all += line + "\n";
    if (pszBuffer && cbBuffer) {
        // One byte is kept for the terminator. The lines "ab" and "cd" join to 6 characters; with
        // cbBuffer 4, the first 3 are copied and the fourth byte is the zero.
        size_t n = std::min<size_t>(all.size(), cbBuffer - 1);
        std::memcpy(pszBuffer, all.data(), n);
        pszBuffer[n] = '\0';
    }
    // The length is that of the whole text, without the terminator, even when the buffer was too
    // small or null. A result of cbBuffer or more means the text was cut.
    return ULONG(all.size());
}

PM_API ULONG ZpmTestPresented(PRECTL prclBox) {
    DriverTestPort* port = Headless();
    if (!port) return 0;
    Rect box;
    ULONG n = ULONG(port->presented(&box));
    if (prclBox) {
        // The box counts rows from the top, a RECTL from the bottom, so y is flipped and the two
        // edges change places. On a screen 480 high, rows 10 to 30 become yBottom 450 and yTop
        // 470.
        LONG h = Port().driver().screenHeight();
        *prclBox = box.empty() ? RECTL{0, 0, 0, 0} : RECTL{box.x0, h - box.y1, box.x1, h - box.y0};
    }
    return n;
}

PM_API BOOL ZpmTestWindowDrawInfo(HWND hwnd, void* pInfo) {
    // Unlike the entries above, this does not ask for simulated input. pInfo must point to a
    // WindowDrawInfo, since the cast cannot check it.
    return Port().windowDrawInfo(hwnd, static_cast<WindowDrawInfo*>(pInfo)) ? TRUE : FALSE;
}

// The low bits are enough to see a change.
PM_API ULONG ZpmTestWindowTreeGeneration(VOID) { return ULONG(Port().windowTreeGeneration()); }

}  // extern "C"
