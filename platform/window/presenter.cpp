// presenter.cpp — pushes the framebuffer's damage to the display.
//
// Damage drawn inside a message dispatch (a frame drawn by a window
// procedure) is presented by the drawing thread itself when the dispatch
// returns or the thread first lets go of the lock before that (a wait, a
// sleep, a call to another window procedure): the frame is whole by then,
// its pixels are still in that processor's caches, and no other thread has
// to wake.  Other damage wakes the presenter thread, as does a frame that
// comes sooner than the display's rate allows.
//
// The presenter thread sleeps until woken, copies the coalesced rectangles
// out under the lock, sends them to the display after releasing it
// (drawing never waits for the display), and then waits for the next slot
// of the display's rate, so a busy animation is shown at most at that rate.
// The slots lie on absolute deadlines: time spent presenting is not added
// to the period (that would show 60 a second as 55).  One pass at a time,
// whichever thread makes it: the x11 driver keeps what it staged for the
// send that follows.
#include "window/presenter.h"

#include <mutex>
#include <thread>

#include "core/lock.h"
#include "core/nodestructor.h"
#include "core/screen.h"
#include "drivers/driver.h"
#include "window/internal.h"

namespace zpm::win {
namespace {

using Clock = std::chrono::steady_clock;

Waiter& DamageWaiter() {
    static Waiter* w = new Waiter;  // outlives the presenter thread at exit
    return *w;
}

// Held for a whole pass, stage and send; guards g_next.
std::mutex& PassMutex() {
    static NoDestructor<std::mutex> m;
    return *m;
}
Clock::time_point g_next{};  // no pass starts before this (the rhythm's next slot)

thread_local int t_dispatching = 0;
thread_local bool t_owed = false;  // this thread drew the first damage inside a dispatch

Clock::duration Period(Driver& d) {
    return std::chrono::microseconds(1000000 / std::max(d.refreshRate(), 1));
}

// Called with the SystemLock held, for the first damage after none.
void OnDamage() {
    if (t_dispatching > 0) {
        t_owed = true;
        return;
    }
    DamageWaiter().wake();
}

enum class Pass { Presented, NoDamage, Exiting, TooSoon, Busy };

// Hands the damage gathered so far to the driver.
Pass StageAndSend(Driver& d) {
    {
        SystemLock lk;
        if (Exiting()) return Pass::Exiting;
        std::vector<Rect> damage = TakeDamage(!d.presentsRectanglesTogether());
        if (damage.empty()) return Pass::NoDamage;
        d.stagePresent(damage.data(), int(damage.size()), ScreenSurface());
    }
    d.sendPresent();
    return Pass::Presented;
}

// One paced pass; *next gets the slot a TooSoon pass must wait for.  A pass
// within an eighth of a period of its slot goes now, so the drawing
// thread's frames, paced by timers of their own, are not put off a slot
// for a moment's jitter; the rhythm stays the display's.
Pass PacedPass(Driver& d, bool wait, Clock::time_point* next) {
    std::unique_lock<std::mutex> pass(PassMutex(), std::defer_lock);
    if (wait)
        pass.lock();
    else if (!pass.try_lock())
        return Pass::Busy;
    const Clock::duration period = Period(d);
    const Clock::time_point start = Clock::now();
    if (start + period / 8 < g_next) {
        *next = g_next;
        return Pass::TooSoon;
    }
    const Pass p = StageAndSend(d);
    if (p == Pass::Presented) g_next = start < g_next + period ? g_next + period : start + period;
    *next = g_next;
    return p;
}

// The blocking hook: a thread about to sleep presents what it owes.
void BeforeBlocking() {
    if (!t_owed) return;
    t_owed = false;
    Clock::time_point next;
    const Pass p = PacedPass(TheDriver(), false, &next);
    if (p == Pass::TooSoon || p == Pass::Busy) DamageWaiter().wake();  // shown at the presenter's slot
}

void PresenterMain() {
    Driver& d = TheDriver();
    for (;;) {
        uint64_t seen = DamageWaiter().snapshot();
        Clock::time_point next;
        switch (PacedPass(d, true, &next)) {
            case Pass::Exiting:
                return;
            case Pass::Presented:
            case Pass::TooSoon:
                std::this_thread::sleep_until(next);
                break;
            case Pass::NoDamage:
            case Pass::Busy:
                DamageWaiter().waitChange(seen, std::nullopt);
                break;
        }
    }
}

}  // namespace

DispatchScope::DispatchScope() { ++t_dispatching; }
DispatchScope::~DispatchScope() {
    --t_dispatching;
    BeforeBlocking();  // a caller that only peeks for messages never blocks
}

// Unpaced, for the headless driver, which may be presented from any thread.
void PresentNow() { StageAndSend(TheDriver()); }

void StartPresenter() {
    {
        SystemLock lk;
        SetDamageListener(OnDamage);
    }
    SetBlockingHook(BeforeBlocking);
    std::thread(PresenterMain).detach();
}

}  // namespace zpm::win
