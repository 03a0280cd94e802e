// deliver.cpp — direct calls, cross-thread sends and notifications.
#include "window/deliver.h"

#include "core/park.h"

namespace zpm::win {

MRESULT CallProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    PFNWP proc = nullptr;
    {
        // The procedure is copied out under the lock and the Window pointer is dropped with it.
        // Once the lock is released the window may change or go away, so the call below uses only
        // the handle.
        SystemLock lk;
        Window* w = Find(hwnd);
        if (!w) return nullptr;
        proc = w->proc;
    }
    if (!proc) return nullptr;
    // Releases the lock a caller may still hold, as ProcessOneSent and WinSendMsg do, and takes it
    // back when the procedure returns.
    SystemUnlock open;
    return proc(hwnd, msg, mp1, mp2);
}

void Notify(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    std::shared_ptr<Queue> q;
    {
        SystemLock lk;
        Window* w = Find(hwnd);
        if (!w) return;
        if (w->kind == Kind::Normal && !OnOwnThread(*w)) {
            q = QueueOf(*w);
            if (!q) return;
            auto sm = std::make_shared<SentMsg>();
            *sm = SentMsg{hwnd, msg, mp1, mp2, nullptr, false, nullptr};
            q->sent.push_back(std::move(sm));
            q->waiter->wake();
            return;
        }
    }
    CallProc(hwnd, msg, mp1, mp2);
}

bool ProcessOneSent(Queue& q) {
    SystemLock lk;
    if (q.sent.empty()) return false;
    std::shared_ptr<SentMsg> sm = q.sent.front();
    // Removed before the call, because CallProc lets go of the lock and the procedure may handle
    // further sends from this same queue. The local shared_ptr keeps the message alive until its
    // result is stored.
    q.sent.pop_front();
    MRESULT r = CallProc(sm->hwnd, sm->msg, sm->mp1, sm->mp2);
    sm->result = r;
    sm->done = true;
    if (sm->sender) sm->sender->wake();
    return true;
}

void FailPendingSends(Queue& q) {
    // Marking each message done is what ends the loop in WinSendMsg; without it, a sender to a
    // dying queue would wait for an answer that never comes.
    for (auto& sm : q.sent) {
        sm->result = nullptr;
        sm->done = true;
        if (sm->sender) sm->sender->wake();
    }
    q.sent.clear();
}

Waiter& ActivityWaiter() {
    static Waiter* w = new Waiter;  // outlives the platform threads at exit
    return *w;
}

void NoteActivity() { ActivityWaiter().wake(); }

}  // namespace zpm::win

using namespace zpm;
using namespace zpm::win;

extern "C" PM_API MRESULT WinSendMsg(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    SystemLock lk;
    Window* w = Find(hwnd);
    if (!w) return nullptr;
    if (w->kind != Kind::Normal || OnOwnThread(*w)) return CallProc(hwnd, msg, mp1, mp2);
    std::shared_ptr<Queue> target = QueueOf(*w);
    if (!target) return nullptr;

    auto waiter = ThreadWaiter();
    auto sm = std::make_shared<SentMsg>();
    *sm = SentMsg{hwnd, msg, mp1, mp2, nullptr, false, waiter};
    target->sent.push_back(sm);
    target->waiter->wake();

    // Wait for the answer, serving sends to our own windows meanwhile so
    // two threads sending to each other cannot deadlock.
    std::shared_ptr<Queue> me = CurrentQueue();
    for (;;) {
        // The snapshot is taken before done is tested. A wake that arrives between the test and
        // the wait then counts as a change, so waitChange does not sleep through the answer.
        uint64_t seen = waiter->snapshot();
        if (sm->done) return sm->result;
        if (me && ProcessOneSent(*me)) continue;
        SystemUnlock open;
        waiter->waitChange(seen, std::nullopt);
    }
}
