// inputhook.cpp — ZEPHOOK: the system input hook of the Zeplo screen saver.
// The window system calls ZEPLOINPUTHOOK for every input message of the
// display, in whichever process retrieves it.  Key presses, button presses
// and pointer moves that really change the position clear the public
// semaphore "\SEM\INPUT.SEM", on which the host's idle watcher waits.  The
// hook never consumes or changes a message and keeps no handle between calls.
#include <atomic>

#include "lastpos.h"
#include "pm/pm.h"

namespace {

constexpr char kInputSemName[] = "\\SEM\\INPUT.SEM";

// Open, clear, close; every result is ignored (no host: no semaphore).
void SignalInput() {
    HSEM sem = 0;
    if (DosOpenSem(&sem, kInputSemName) != NO_ERROR) return;
    DosSemClear(sem);
    DosCloseSem(sem);
}

// A move counts only when the position differs from the last one seen by
// any process.  Relaxed atomics: a lost race costs one extra or missed clear.
void PointerMoved(HAB hab) {
    POINTL now{};
    WinQueryMsgPos(hab, &now);
    POINTL* last = zephook::LastPosition();
    std::atomic_ref<LONG> lastX(last->x), lastY(last->y);
    bool changed =
        lastX.load(std::memory_order_relaxed) != now.x || lastY.load(std::memory_order_relaxed) != now.y;
    if (changed) SignalInput();
    lastX.store(now.x, std::memory_order_relaxed);
    lastY.store(now.y, std::memory_order_relaxed);
}

}  // namespace

// The library description, under the name the platform looks for.
// Protected: the program that loads the hook carries a description of its
// own under the same name, and the hook's must stay the hook's.
extern "C" __attribute__((visibility("protected"))) const char ZpmDescription[] =
    "Input Hook for Zeplo Screen Saver";

extern "C" {

PM_API BOOL ZEPLOINPUTHOOK(HAB hab, PQMSG pqmsg, USHORT fs);

PM_API BOOL ZEPLOINPUTHOOK(HAB hab, PQMSG pqmsg, USHORT /*fs*/) {
    if (pqmsg == nullptr) return FALSE;
    switch (pqmsg->msg) {
        case WM_MOUSEMOVE:
            PointerMoved(hab);
            break;
        case WM_BUTTON1DOWN:
        case WM_BUTTON2DOWN:
        case WM_BUTTON3DOWN:
        case WM_CHAR:
            SignalInput();
            break;
        default:
            break;
    }
    return FALSE;
}

}  // extern "C"
