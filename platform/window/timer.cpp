// timer.cpp — WM_TIMER.  Timers live in the queue of the thread that owns
// the window; WinGetMsg sleeps until the earliest one is due, so an idle
// timer costs nothing.  Like WM_PAINT, WM_TIMER is made on retrieval and is
// never queued twice: a slow reader gets one message per retrieval.
#include "window/internal.h"

namespace zpm::win {

using Clock = std::chrono::steady_clock;

bool TakeDueTimer(Queue& q, HWND filter, bool remove, QMSG* out) {
    auto now = Clock::now();
    for (Timer& t : q.timers) {
        if (t.due > now) continue;
        if (filter && !IsDescendant(t.hwnd, filter)) continue;
        *out = StampedMsg(t.hwnd, WM_TIMER, MPFROMSHORT(t.id));
        if (remove) t.due = now + t.period;
        return true;
    }
    return false;
}

std::optional<Clock::time_point> NextTimerDue(const Queue& q) {
    std::optional<Clock::time_point> best;
    for (const Timer& t : q.timers)
        if (!best || t.due < *best) best = t.due;
    return best;
}

void DropTimersOf(Queue& q, HWND hwnd) {
    std::erase_if(q.timers, [&](const Timer& t) { return hwnd == 0 || t.hwnd == hwnd; });
}

}  // namespace zpm::win

using namespace zpm;
using namespace zpm::win;

extern "C" {

// Returns the timer id (a fresh one for a timer without a window), 0 on error.
PM_API USHORT WinStartTimer(HAB, HWND hwnd, USHORT idTimer, USHORT dtTimeout) {
    SystemLock lk;
    std::shared_ptr<Queue> q;
    if (hwnd) {
        Window* w = FindNormal(hwnd);
        if (!w) return 0;
        q = QueueOf(*w);
    } else {
        q = CurrentQueue();
        if (q) idTimer = q->nextTimerId--;
    }
    if (!q || !Sys().queues.count(q->hmq)) return 0;
    auto period = std::chrono::milliseconds(std::max<USHORT>(dtTimeout, 1));
    for (Timer& t : q->timers) {
        if (t.hwnd == hwnd && t.id == idTimer) {  // restart
            t.period = period;
            t.due = Clock::now() + period;
            q->waiter->wake();
            return idTimer ? idTimer : 1;
        }
    }
    q->timers.push_back(Timer{hwnd, idTimer, period, Clock::now() + period});
    q->waiter->wake();
    return idTimer ? idTimer : 1;
}

PM_API BOOL WinStopTimer(HAB, HWND hwnd, USHORT idTimer) {
    SystemLock lk;
    for (auto& [h, q] : Sys().queues) {
        auto n = std::erase_if(q->timers, [&](const Timer& t) { return t.hwnd == hwnd && t.id == idTimer; });
        if (n) return TRUE;
    }
    return FALSE;
}

}  // extern "C"
