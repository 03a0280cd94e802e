// queue.cpp — anchor blocks and message queues: posting, retrieval with
// filters, dispatch and broadcast.
//
// Retrieval order, per queue: messages sent by other threads (handled on the
// spot, never returned), posted messages in order, WM_PAINT for a window with
// an update region once nothing is posted, then due timers.  A blocking wait
// releases the SystemLock completely and is a park point.
#include "core/park.h"
#include "window/deliver.h"
#include "window/internal.h"
#include "window/presenter.h"

namespace zpm::win {
namespace {

constexpr size_t kDefaultQueueSize = 64;
constexpr size_t kMaxQueueSize = 4096;

thread_local HAB t_hab = 0;

bool InRange(USHORT msg, USHORT first, USHORT last) {
    if (first == 0 && last == 0) return true;
    if (first <= last) return msg >= first && msg <= last;
    return msg >= first || msg <= last;  // a reversed range wraps around
}

bool Matches(const QMSG& m, HWND filter, USHORT first, USHORT last) {
    if (filter && !IsDescendant(m.hwnd, filter)) return false;
    return InRange(m.msg, first, last);
}

// The calling thread's queue if it still exists.
std::shared_ptr<Queue> LiveQueue() {
    std::shared_ptr<Queue> q = CurrentQueue();
    if (!q || !Sys().queues.count(q->hmq)) return nullptr;
    return q;
}

bool TryRetrieve(Queue& q, QMSG* out, HWND filter, USHORT first, USHORT last, bool remove) {
    for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
        if (!Matches(*it, filter, first, last)) continue;
        *out = *it;
        if (remove) q.posted.erase(it);
        return true;
    }
    if (InRange(WM_PAINT, first, last) && TakePaint(q, filter, out)) return true;
    if (InRange(WM_TIMER, first, last) && TakeDueTimer(q, filter, remove, out)) return true;
    return false;
}

// A full queue still takes the request to end its loop, or a program
// flooded with messages could never be closed.
bool Enqueue(Queue& q, HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    if (q.posted.size() >= q.capacity && msg != WM_QUIT) return false;
    q.posted.push_back(StampedMsg(hwnd, msg, mp1, mp2));
    return true;
}

// Shared by WinGetMsg (wait) and WinPeekMsg (no wait).
bool Retrieve(QMSG* out, HWND filter, USHORT first, USHORT last, bool remove, bool wait) {
    ParkPoint();
    SystemLock lk;
    std::shared_ptr<Queue> q = LiveQueue();
    if (!q) return false;
    for (;;) {
        uint64_t seen = q->waiter->snapshot();
        if (ProcessOneSent(*q)) continue;
        if (!Sys().queues.count(q->hmq)) return false;  // destroyed meanwhile
        QMSG m{};
        if (TryRetrieve(*q, &m, filter, first, last, remove)) {
            q->state = QueueState::Busy;
            q->last = m;
            q->haveLast = true;
            *out = m;
            return true;
        }
        if (!wait) return false;
        q->state = QueueState::Waiting;
        NoteActivity();
        auto due = NextTimerDue(*q);
        {
            SystemUnlock open;
            q->waiter->waitChange(seen, due);
        }
        q->state = QueueState::Busy;
    }
}

}  // namespace

bool PostTo(Queue& q, HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    if (!Enqueue(q, hwnd, msg, mp1, mp2)) return false;
    q.waiter->wake();
    return true;
}

}  // namespace zpm::win

using namespace zpm;
using namespace zpm::win;

extern "C" {

PM_API HAB WinInitialize(USHORT) {
    {
        SystemLock lk;
        if (t_hab && Sys().anchors.count(t_hab)) return t_hab;
        t_hab = NewHandle();
        Sys().anchors[t_hab] = std::this_thread::get_id();
    }
    StartSystemThreads();
    return t_hab;
}

PM_API BOOL WinTerminate(HAB hab) {
    SystemLock lk;
    auto it = Sys().anchors.find(hab);
    if (it == Sys().anchors.end() || it->second != std::this_thread::get_id()) return FALSE;
    Sys().anchors.erase(it);
    t_hab = 0;
    return TRUE;
}

PM_API HAB WinQueryAnchorBlock(HWND hwnd) {
    SystemLock lk;
    Window* w = Find(hwnd);
    if (!w) return 0;
    if (auto q = QueueOf(*w)) return q->hab;
    return 0;
}

PM_API ULONG WinGetLastError(HAB) { return 0; }

PM_API HMQ WinCreateMsgQueue(HAB hab, SHORT cmsg) {
    SystemLock lk;
    if (LiveQueue()) return 0;  // one queue per thread
    auto q = std::make_shared<Queue>();
    q->hmq = NewHandle();
    q->hab = hab;
    q->thread = std::this_thread::get_id();
    q->capacity = cmsg <= 0 ? kDefaultQueueSize : std::min<size_t>(size_t(cmsg), kMaxQueueSize);
    q->waiter = ThreadWaiter();
    Sys().queues[q->hmq] = q;
    if (!Sys().firstQueue) Sys().firstQueue = q->hmq;
    SetCurrentQueue(q);
    return q->hmq;
}

PM_API BOOL WinDestroyMsgQueue(HMQ hmq) {
    SystemLock lk;
    auto it = Sys().queues.find(hmq);
    if (it == Sys().queues.end()) return FALSE;
    std::shared_ptr<Queue> q = it->second;
    Sys().queues.erase(it);
    FailPendingSends(*q);
    q->posted.clear();
    q->timers.clear();
    if (CurrentQueue() == q) SetCurrentQueue(nullptr);
    if (Sys().firstQueue == hmq) Sys().firstQueue = 0;
    q->waiter->wake();
    NoteActivity();
    return TRUE;
}

PM_API BOOL WinGetMsg(HAB, PQMSG pqmsg, HWND hwndFilter, USHORT first, USHORT last) {
    if (!pqmsg) return FALSE;
    if (!Retrieve(pqmsg, hwndFilter, first, last, true, true)) {
        *pqmsg = QMSG{};
        pqmsg->msg = WM_QUIT;
        return FALSE;
    }
    return pqmsg->msg == WM_QUIT ? FALSE : TRUE;
}

PM_API BOOL WinPeekMsg(HAB, PQMSG pqmsg, HWND hwndFilter, USHORT first, USHORT last, USHORT fs) {
    if (!pqmsg) return FALSE;
    return Retrieve(pqmsg, hwndFilter, first, last, (fs & PM_REMOVE) != 0, false) ? TRUE : FALSE;
}

PM_API MRESULT WinDispatchMsg(HAB, PQMSG pqmsg) {
    if (!pqmsg || !pqmsg->hwnd) return nullptr;
    DispatchScope drawing;
    return CallProc(pqmsg->hwnd, pqmsg->msg, pqmsg->mp1, pqmsg->mp2);
}

PM_API BOOL WinPostMsg(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    std::shared_ptr<Waiter> waiter;
    {
        SystemLock lk;
        std::shared_ptr<Queue> q;
        if (hwnd == NULLHANDLE) {
            q = LiveQueue();  // no window: the caller's own queue
        } else {
            Window* w = FindNormal(hwnd);
            if (!w) return FALSE;
            q = QueueOf(*w);
            if (q && !Sys().queues.count(q->hmq)) q.reset();
        }
        if (!q || !Enqueue(*q, hwnd, msg, mp1, mp2)) return FALSE;
        waiter = q->waiter;
    }
    // Woken once the lock is let go, so the thread does not wake only to
    // wait for it; queued first, so a wait that began before sees it.
    waiter->wake();
    return TRUE;
}

PM_API BOOL WinPostQueueMsg(HMQ hmq, USHORT msg, MPARAM mp1, MPARAM mp2) {
    std::shared_ptr<Waiter> waiter;
    {
        SystemLock lk;
        auto it = Sys().queues.find(hmq);
        if (it == Sys().queues.end() || !Enqueue(*it->second, NULLHANDLE, msg, mp1, mp2)) return FALSE;
        waiter = it->second->waiter;
    }
    waiter->wake();
    return TRUE;
}

PM_API BOOL WinBroadcastMsg(HWND hwndParent, USHORT msg, MPARAM mp1, MPARAM mp2, USHORT rgf) {
    std::vector<HWND> targets;
    {
        SystemLock lk;
        if (rgf & BMSG_POSTQUEUE) {
            for (auto& [h, q] : Sys().queues) PostTo(*q, NULLHANDLE, msg, mp1, mp2);
            return TRUE;
        }
        Window* parent = Find(hwndParent);
        if (!parent) return FALSE;
        // Breadth first, z-order within each level.
        std::vector<HWND> level = parent->children;
        while (!level.empty()) {
            std::vector<HWND> next;
            for (HWND h : level) {
                Window* w = Find(h);
                if (!w) continue;
                if (!(rgf & BMSG_FRAMEONLY) || w->isFrame) targets.push_back(h);
                if (rgf & BMSG_DESCENDANTS) next.insert(next.end(), w->children.begin(), w->children.end());
            }
            level.swap(next);
        }
    }
    for (HWND h : targets) {
        if (rgf & BMSG_SEND)
            WinSendMsg(h, msg, mp1, mp2);
        else
            WinPostMsg(h, msg, mp1, mp2);
    }
    return TRUE;
}

}  // extern "C"
