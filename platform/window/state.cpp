// state.cpp — the window tables and the tree helpers every API file uses.
#include "window/state.h"

#include "drivers/driver.h"

namespace zpm::win {
namespace {

// May still hold a queue another thread destroyed, as WinDestroyMsgQueue clears only its caller's
// slot; LiveQueue therefore checks the table as well.
thread_local std::shared_ptr<Queue> t_queue;

// Takes the tables as a parameter because it runs inside the initializer in Sys(), which must not
// be entered again before it finishes.
void AddPseudoWindow(System& s, HWND h, Kind kind) {
    auto w = std::make_unique<Window>();
    w->hwnd = h;
    w->kind = kind;
    if (kind == Kind::Desktop) {
        Driver& d = TheDriver();
        w->cx = d.screenWidth();
        w->cy = d.screenHeight();
        w->style = WS_VISIBLE | WS_CLIPCHILDREN;
    }
    w->proc = WinDefWindowProc;
    s.windows.emplace(h, std::move(w));
}

}  // namespace

// Never destroyed: the platform's threads may still look at it while the
// process exits.
System& Sys() {
    static System* s = [] {
        auto* sys = new System;
        AddPseudoWindow(*sys, HWND_DESKTOP, Kind::Desktop);
        AddPseudoWindow(*sys, HWND_OBJECT, Kind::Object);
        return sys;
    }();
    return *s;
}

// A plain increment, so the SystemLock must be held to keep handles unique.
ULONG NewHandle() { return Sys().nextHandle++; }

// Shared, so a queue or a poster that copied the pointer can still wake it after the thread has
// ended.
std::shared_ptr<Waiter> ThreadWaiter() {
    thread_local std::shared_ptr<Waiter> w = std::make_shared<Waiter>();
    return w;
}

// The table keeps ownership; the pointer is good only until the window's entry is erased.
Window* Find(HWND hwnd) {
    auto& ws = Sys().windows;
    auto it = ws.find(hwnd);
    if (it == ws.end()) return nullptr;
    return it->second.get();
}

Window* FindNormal(HWND hwnd) {
    Window* w = Find(hwnd);
    return w && w->kind == Kind::Normal ? w : nullptr;
}

std::shared_ptr<Queue> CurrentQueue() { return t_queue; }
void SetCurrentQueue(std::shared_ptr<Queue> q) { t_queue = std::move(q); }
// Null once the queue is freed, but a destroyed queue that is still referenced comes back, so
// WinPostMsg also looks it up in the table.
std::shared_ptr<Queue> QueueOf(const Window& w) { return w.queue.lock(); }
bool OnOwnThread(const Window& w) { return w.thread == std::this_thread::get_id(); }

bool IsDescendant(HWND hwnd, HWND ancestor) {
    for (Window* w = Find(hwnd); w; w = Find(w->parent))
        if (w->hwnd == ancestor) return true;
    return false;
}

// The desktop itself and windows under HWND_OBJECT yield 0.
HWND TopLevelOf(HWND hwnd) {
    for (Window* w = Find(hwnd); w; w = Find(w->parent))
        if (w->parent == HWND_DESKTOP) return w->hwnd;
    return 0;
}

bool IsShown(const Window& w) {
    const Window* p = &w;
    while (p) {
        if (p->kind == Kind::Desktop) return true;
        // A window under HWND_OBJECT is never shown, even with WS_VISIBLE set all the way up.
        if (p->kind == Kind::Object || !(p->style & WS_VISIBLE)) return false;
        p = Find(p->parent);
    }
    return false;  // detached from the desktop
}

bool IsEnabledChain(const Window& w) {
    for (const Window* p = &w; p; p = Find(p->parent))
        if (p->style & WS_DISABLED) return false;
    return true;
}

void ScreenOrigin(const Window& w, int32_t* x, int32_t* y) {
    int32_t ox = 0, oy = 0;
    // Sums parent-relative offsets: a child at (10,5) in a top-level window at (100,50) gives
    // (110,55).
    for (const Window* p = &w; p && p->kind == Kind::Normal; p = Find(p->parent)) {
        ox += p->x;
        oy += p->y;
    }
    *x = ox;
    *y = oy;
}

void Bump() { ++Sys().generation; }

}  // namespace zpm::win
