// testing.cpp — the C skin of pm/testing_window.h over the driver's test
// port (the headless driver's).
#include <algorithm>
#include <cstring>
#include <string>

#include "core/windraw.h"
#include "drivers/driver.h"
#include "pm/testing_window.h"
#include "pm/win.h"
#include "window/idle.h"
#include "window/internal.h"

using namespace zpm;

namespace {

constexpr int kIdleTimeoutMs = 10000;

// The driver's test port when its input is simulated, else null.
DriverTestPort* Port() {
    // Null covers two cases, no test port and a port whose input is real, so no injected event can
    // reach a live display.
    DriverTestPort* p = TheDriver().testPort();  // opens the driver if nobody has yet
    return p && p->simulatesInput() ? p : nullptr;
}

// The entries that use the port ask this first and then call through Port() without another null
// check.
bool Headless() { return Port() != nullptr; }

// The range is checked before the button is narrowed to eight bits, so 257 is refused and does not
// pass as button 1.
BOOL Button(USHORT button, BOOL fDown, ULONG timeMs) {
    if (!Headless() || button < 1 || button > 3) return FALSE;
    InputEvent ev;
    ev.kind = fDown ? InputEvent::Kind::ButtonDown : InputEvent::Kind::ButtonUp;
    ev.button = uint8_t(button);
    ev.timeMs = timeMs;
    Port()->inject(ev);
    return TRUE;
}

}  // namespace

extern "C" {

PM_API BOOL ZpmTestInjectMotion(LONG x, LONG y) {
    if (!Headless()) return FALSE;
    InputEvent ev;
    ev.kind = InputEvent::Kind::Motion;
    ev.x = x;
    ev.y = y;
    Port()->inject(ev);
    return TRUE;
}

PM_API BOOL ZpmTestInjectButton(USHORT button, BOOL fDown) { return Button(button, fDown, 0); }

PM_API BOOL ZpmTestInjectButtonAt(USHORT button, BOOL fDown, ULONG timeMs) {
    // ZpmTestInjectButton passes 0 as its time, so an explicit 0 becomes 1 to stay distinct from
    // it.
    return Button(button, fDown, timeMs ? timeMs : 1);
}

PM_API BOOL ZpmTestInjectKey(USHORT vkey, USHORT chr, USHORT action) {
    if (!Headless() || action > ZPM_KEY_PRESS) return FALSE;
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
            // A press is two events: the down goes out here, then the same event becomes an up for
            // the inject after the switch.
            ev.kind = InputEvent::Kind::KeyDown;
            Port()->inject(ev);
            ev.kind = InputEvent::Kind::KeyUp;
            break;
    }
    Port()->inject(ev);
    return TRUE;
}

PM_API BOOL ZpmTestSetInjectTargets(USHORT fl) {
    if (!Headless()) return FALSE;
    Port()->setInjectTargets(fl & ZPM_INJECT_HOOKS, fl & ZPM_INJECT_WINDOWS);
    return TRUE;
}

PM_API BOOL ZpmTestRunScriptLine(PCSZ line) {
    if (!Headless() || !line) return FALSE;
    return Port()->runScriptLine(line) ? TRUE : FALSE;
}

// FALSE means either that input is not simulated or that the wait failed; the caller cannot tell
// which.
PM_API BOOL ZpmTestWaitIdle(void) {
    if (!Headless()) return FALSE;
    win::StartSystemThreads();
    return win::WaitIdle(kIdleTimeoutMs, false) ? TRUE : FALSE;
}

PM_API BOOL ZpmTestSnapshot(PCSZ pszPath) {
    if (!Headless() || !pszPath) return FALSE;
    return Port()->snapshot(pszPath) ? TRUE : FALSE;
}

PM_API ULONG ZpmTestBeepCount(void) { return Headless() ? ULONG(Port()->beeps().size()) : 0; }

PM_API BOOL ZpmTestBeepAt(ULONG index, PUSHORT pusFrequency, PUSHORT pusDuration) {
    if (!Headless()) return FALSE;
    // One list serves both the bound check and the reads. Indexes start at 0, and either result
    // pointer may be null.
    auto beeps = Port()->beeps();
    if (index >= beeps.size()) return FALSE;
    if (pusFrequency) *pusFrequency = USHORT(beeps[index].first);
    if (pusDuration) *pusDuration = USHORT(beeps[index].second);
    return TRUE;
}

PM_API BOOL ZpmTestPointerShown(void) { return Headless() && Port()->pointerVisible() ? TRUE : FALSE; }

PM_API ULONG ZpmTestTakeDriverLog(PSZ pszBuffer, ULONG cbBuffer) {
    if (!Headless()) return 0;
    std::string all;
    for (const std::string& line : Port()->takeShellLog()) all += line + "\n";
    // Testing cbBuffer also keeps cbBuffer - 1 from wrapping round at 0.
    if (pszBuffer && cbBuffer) {
        size_t n = std::min<size_t>(all.size(), cbBuffer - 1);
        std::memcpy(pszBuffer, all.data(), n);
        pszBuffer[n] = '\0';
    }
    // The full length without the NUL, even when the copy was cut: with 10 bytes logged and a
    // buffer of 4, three bytes and a NUL are stored and 10 is returned.
    return ULONG(all.size());
}

PM_API ULONG ZpmTestPresented(PRECTL prclBox) {
    if (!Headless()) return 0;
    Rect box;
    ULONG n = ULONG(Port()->presented(&box));
    if (prclBox) {
        // Driver rows count from the top, RECTL from the bottom, so the edges swap: at height 480,
        // rows 10 to 30 become yBottom 450 and yTop 470.
        LONG h = TheDriver().screenHeight();
        *prclBox = box.empty() ? RECTL{0, 0, 0, 0} : RECTL{box.x0, h - box.y1, box.x1, h - box.y0};
    }
    return n;
}

// Works with any driver, since it asks nothing of the port. pInfo must point to a WindowDrawInfo;
// the cast cannot check it.
PM_API BOOL ZpmTestWindowDrawInfo(HWND hwnd, void* pInfo) {
    return QueryWindowDrawInfo(hwnd, static_cast<WindowDrawInfo*>(pInfo)) ? TRUE : FALSE;
}

// The low bits are enough to see a change.
PM_API ULONG ZpmTestWindowTreeGeneration(VOID) { return ULONG(WindowTreeGeneration()); }

}  // extern "C"
