// input.cpp — the platform's input thread.
//
// One thread per process reads the driver's event stream.  For each event it
// first shows the hooks what happened (every HK_INPUT hook, with the lock
// released, WinQueryMsgPos answering the event's position), then routes it to
// our own windows: pointer events to the window under the pointer (or the
// capture), keys to the focus.  Disabled windows, and windows inside a
// disabled one (a dialog's owner), get nothing.  A second press close enough
// in time and place becomes WM_BUTTONnDBLCLK.
#include "window/input.h"

#include <atomic>
#include <cstdlib>

#include "core/screen.h"
#include "drivers/driver.h"
#include "kernel/threadtable.h"
#include "window/deliver.h"
#include "window/internal.h"

namespace zpm::win {
namespace {

thread_local const QMSG* t_hookMsg = nullptr;
std::atomic<uint64_t> g_handled{0};

struct ClickMemory {
    bool armed = false;
    HWND hwnd = 0;
    ULONG time = 0;
    int32_t x = 0, y = 0;
};
ClickMemory g_clicks[3];

USHORT ShiftFlags(Driver& d) {
    USHORT fs = 0;
    if (d.keyState(VK_SHIFT) & 0x8000) fs |= KC_SHIFT;
    if (d.keyState(VK_CTRL) & 0x8000) fs |= KC_CTRL;
    if (d.keyState(VK_ALT) & 0x8000) fs |= KC_ALT;
    return fs;
}

Window* WindowAt(Window& parent, int32_t x, int32_t y) {
    for (HWND h : parent.children) {
        Window* c = Find(h);
        if (!c || !(c->style & WS_VISIBLE)) continue;
        RECTL r = ScreenRectOf(*c);
        if (x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop) {
            Window* deeper = WindowAt(*c, x, y);
            return deeper ? deeper : c;
        }
    }
    return nullptr;
}

enum class ButtonAction : uint8_t { Down, Up, DoubleClick };

size_t ButtonIndex(uint8_t button) { return button >= 1 && button <= 3 ? button - 1u : 0u; }

USHORT ButtonMsg(uint8_t button, ButtonAction action) {
    static const USHORT table[3][3] = {{WM_BUTTON1DOWN, WM_BUTTON1UP, WM_BUTTON1DBLCLK},
                                       {WM_BUTTON2DOWN, WM_BUTTON2UP, WM_BUTTON2DBLCLK},
                                       {WM_BUTTON3DOWN, WM_BUTTON3UP, WM_BUTTON3DBLCLK}};
    return table[ButtonIndex(button)][size_t(action)];
}

bool IsDoubleClick(const ClickMemory& c, HWND hwnd, const InputEvent& ev) {
    if (!c.armed || c.hwnd != hwnd) return false;
    ULONG dt = ev.timeMs - c.time;  // wraps safely
    return dt <= ULONG(WinQuerySysValue(HWND_DESKTOP, SV_DBLCLKTIME)) &&
           std::abs(ev.x - c.x) <= WinQuerySysValue(HWND_DESKTOP, SV_CXDBLCLK) &&
           std::abs(ev.y - c.y) <= WinQuerySysValue(HWND_DESKTOP, SV_CYDBLCLK);
}

// The message a press over `hwnd` makes for our windows: the second of two
// close enough in time and place is a double click.
USHORT PressMsg(const InputEvent& ev, HWND hwnd) {
    const size_t b = ButtonIndex(ev.button);
    for (size_t o = 0; o < 3; ++o)
        if (o != b) g_clicks[o].armed = false;  // another button in between: no pair
    ClickMemory& c = g_clicks[b];
    if (IsDoubleClick(c, hwnd, ev)) {
        c.armed = false;  // a third press starts afresh
        return ButtonMsg(ev.button, ButtonAction::DoubleClick);
    }
    c = ClickMemory{true, hwnd, ev.timeMs, ev.x, ev.y};
    return ButtonMsg(ev.button, ButtonAction::Down);
}

// The message the event makes, for hooks (raw) and for our windows (routed).
struct Routed {
    QMSG raw{};
    QMSG msg{};
    bool toWindow = false;
    std::shared_ptr<Queue> queue;
};

Routed Route(const InputEvent& ev) {
    Driver& d = TheDriver();
    Routed r;
    r.raw.time = r.msg.time = ev.timeMs;
    r.raw.ptl = r.msg.ptl = POINTL{ev.x, ev.y};
    USHORT fs = ev.shifts >= 0 ? USHORT(ev.shifts) : ShiftFlags(d);
    bool key = ev.kind == InputEvent::Kind::KeyDown || ev.kind == InputEvent::Kind::KeyUp ||
               ev.kind == InputEvent::Kind::KeyRepeat;

    Window* target = nullptr;
    if (key) {
        target = Find(Sys().focus);
    } else if (Sys().capture) {
        target = Find(Sys().capture);
    } else {
        target = WindowAt(*Sys().windows.at(HWND_DESKTOP), ev.x, ev.y);
    }
    if (target && target->kind != Kind::Normal) target = nullptr;

    if (key) {
        if (ev.kind == InputEvent::Kind::KeyDown && ev.toWindows)
            for (ClickMemory& c : g_clicks) c.armed = false;  // typing breaks a double click
        USHORT kfs = fs;
        if (ev.chr) kfs |= KC_CHAR;
        if (ev.vkey) kfs |= KC_VIRTUALKEY;
        if (ev.scancode) kfs |= KC_SCANCODE;
        if (ev.kind == InputEvent::Kind::KeyUp) kfs |= KC_KEYUP | KC_PREVDOWN;
        if (ev.kind == InputEvent::Kind::KeyRepeat) kfs |= KC_PREVDOWN;
        r.raw.msg = WM_CHAR;
        r.raw.mp1 = MPFROMSH2CH(kfs, 1, ev.scancode);
        r.raw.mp2 = MPFROM2SHORT(ev.chr, ev.vkey);
        r.msg = r.raw;
    } else {
        int32_t ox = 0, oy = 0;
        if (target) ScreenOrigin(*target, &ox, &oy);
        MPARAM mp1 = MPFROM2SHORT(ev.x - ox, ev.y - oy);
        MPARAM mp2 = MPFROM2SHORT(0, fs);
        USHORT raw = WM_MOUSEMOVE, routed = WM_MOUSEMOVE;
        if (ev.kind == InputEvent::Kind::ButtonDown) {
            raw = ButtonMsg(ev.button, ButtonAction::Down);
            // Double clicks are our windows' business: a press reported to
            // the hooks only (a driver may report one press both ways) does
            // not count.
            routed = ev.toWindows ? PressMsg(ev, target ? target->hwnd : 0) : raw;
        } else if (ev.kind == InputEvent::Kind::ButtonUp) {
            raw = routed = ButtonMsg(ev.button, ButtonAction::Up);
        }
        r.raw.msg = raw;
        r.msg.msg = routed;
        r.raw.mp1 = r.msg.mp1 = mp1;
        r.raw.mp2 = r.msg.mp2 = mp2;
    }
    if (target) r.raw.hwnd = r.msg.hwnd = target->hwnd;
    if (ev.toWindows && target && IsEnabledChain(*target)) {
        r.queue = QueueOf(*target);
        r.toWindow = r.queue && Sys().queues.count(r.queue->hmq);
    }
    return r;
}

void PostInput(Queue& q, const QMSG& m) {
    // Pointer motion the reader has not seen yet is replaced, not stacked.
    if (m.msg == WM_MOUSEMOVE && !q.posted.empty() && q.posted.back().msg == WM_MOUSEMOVE &&
        q.posted.back().hwnd == m.hwnd) {
        q.posted.back() = m;
        q.waiter->wake();
        return;
    }
    if (q.posted.size() >= q.capacity) return;  // a full queue loses input, as a full buffer would
    q.posted.push_back(m);
    q.waiter->wake();
}

bool CallHooks(HAB hab, QMSG* m, HMQ targetQueue) {
    std::vector<Hook> hooks;
    {
        SystemLock lk;
        hooks = Sys().hooks;
    }
    bool swallow = false;
    for (const Hook& h : hooks) {
        if (h.type != HK_INPUT) continue;
        if (h.hmq && h.hmq != targetQueue) continue;
        t_hookMsg = m;
        BOOL r = reinterpret_cast<PFNINPUTHOOK>(h.pfn)(hab, m, PM_REMOVE);
        t_hookMsg = nullptr;
        if (r) swallow = true;
    }
    return swallow;
}

}  // namespace

bool HandleInputEvent(HAB hab, const InputEvent& ev) {
    Routed r;
    {
        SystemLock lk;
        if (Exiting()) return false;
        SetLastPointer(ev.x, ev.y);
        r = Route(ev);
    }
    bool swallowed = false;
    if (ev.toHooks) {
        QMSG copy = r.raw;
        swallowed = CallHooks(hab, &copy, r.queue ? r.queue->hmq : 0);
    }
    if (r.toWindow && !swallowed) {
        SystemLock lk;
        if (Find(r.msg.hwnd) && Sys().queues.count(r.queue->hmq)) PostInput(*r.queue, r.msg);
    }
    ++g_handled;
    NoteActivity();
    return true;
}

uint64_t InputEventsHandled() { return g_handled.load(); }

void InputThreadMain() {
    HAB hab = WinInitialize(0);
    Driver& d = TheDriver();
    for (;;) {
        InputEvent ev;
        if (!d.waitEvent(&ev, -1)) continue;
        if (ev.kind == InputEvent::Kind::ConnectionLost) {
            // The display is gone: ask every program loop to end, at the
            // regular class, or on a busy machine an idle-time thread would
            // not end before the driver's grace runs out.
            LeaveIdleClass();
            SystemLock lk;
            if (Exiting()) return;
            for (auto& [h, q] : Sys().queues) PostTo(*q, 0, WM_QUIT, nullptr, nullptr);
            continue;
        }
        if (ev.kind == InputEvent::Kind::Exposed) {
            SystemLock lk;
            AddDamage(ev.area);
            continue;
        }
        if (ev.kind == InputEvent::Kind::ScreenChanged) {
            SystemLock lk;
            if (Exiting()) return;
            ScreenResized(ev.area.width(), ev.area.height());
            continue;
        }
        if (ev.kind == InputEvent::Kind::CloseRequest) {
            // The desktop's own close command for one of our windows.
            WinPostMsg(ev.window, WM_CLOSE, nullptr, nullptr);
            continue;
        }
        if (!HandleInputEvent(hab, ev)) return;
    }
}

}  // namespace zpm::win

using namespace zpm;
using namespace zpm::win;

extern "C" {

PM_API BOOL WinQueryMsgPos(HAB, PPOINTL pptl) {
    if (!pptl) return FALSE;
    if (t_hookMsg) {
        *pptl = t_hookMsg->ptl;
        return TRUE;
    }
    SystemLock lk;
    auto q = CurrentQueue();
    if (q && q->haveLast) {
        *pptl = q->last.ptl;
        return TRUE;
    }
    LastPointer(&pptl->x, &pptl->y);
    return TRUE;
}

PM_API ULONG WinQueryMsgTime(HAB) {
    if (t_hookMsg) return t_hookMsg->time;
    SystemLock lk;
    auto q = CurrentQueue();
    return q && q->haveLast ? q->last.time : ClockMs();
}

PM_API SHORT WinGetKeyState(HWND, SHORT vkey) { return TheDriver().keyState(USHORT(vkey)); }

PM_API BOOL WinQueryPointerPos(HWND, PPOINTL pptl) {
    if (!pptl) return FALSE;
    int32_t x = 0, y = 0;
    if (!TheDriver().queryPointer(&x, &y)) return FALSE;
    pptl->x = x;
    pptl->y = y;
    return TRUE;
}

PM_API BOOL WinSetPointerPos(HWND, SHORT x, SHORT y) {
    TheDriver().setPointerPos(x, y);
    SystemLock lk;
    SetLastPointer(x, y);
    return TRUE;
}

// WA_WARNING 0, WA_NOTE 1, WA_ERROR 2.
PM_API BOOL WinAlarm(HWND, USHORT rgfType) {
    static const unsigned freq[3] = {880, 440, 220};
    TheDriver().beep(freq[rgfType < 3 ? rgfType : 0], 100);
    return TRUE;
}

PM_API BOOL WinSetHook(HAB, HMQ hmq, SHORT iHook, PFN pfnHook, HMODULE hmod) {
    if (!pfnHook || iHook != HK_INPUT) return FALSE;
    SystemLock lk;
    if (hmq == HMQ_CURRENT) {
        auto q = CurrentQueue();
        if (!q) return FALSE;
        hmq = q->hmq;
    }
    // Newest first, as a chain.
    Sys().hooks.insert(Sys().hooks.begin(), Hook{hmq, iHook, pfnHook, hmod});
    return TRUE;
}

PM_API BOOL WinReleaseHook(HAB, HMQ hmq, SHORT iHook, PFN pfnHook, HMODULE) {
    SystemLock lk;
    if (hmq == HMQ_CURRENT) {
        auto q = CurrentQueue();
        hmq = q ? q->hmq : 0;
    }
    auto& v = Sys().hooks;
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (it->hmq == hmq && it->type == iHook && it->pfn == pfnHook) {
            v.erase(it);
            return TRUE;
        }
    }
    return FALSE;
}

}  // extern "C"
