// presenter.cpp — pushes the framebuffer's damage to the display.
//
// The thread sleeps until something is drawn (the damage listener wakes
// it), copies the coalesced rectangles out under the lock, sends them to the
// display after releasing it (drawing never waits for the display's round
// trip), and then waits for the next slot of the display's rate, so a busy
// animation is shown at most at that rate.  The slots lie on absolute
// deadlines: time spent presenting is not added to the period (that would
// show 60 a second as 55).
#include "window/presenter.h"

#include <thread>

#include "core/screen.h"
#include "drivers/driver.h"
#include "window/internal.h"

namespace zpm::win {
namespace {

Waiter& DamageWaiter() {
    static Waiter* w = new Waiter;  // outlives the presenter thread at exit
    return *w;
}

void OnDamage() { DamageWaiter().wake(); }

enum class Pass { Presented, NoDamage, Exiting };

// Hands the damage gathered so far to the driver.  Both the presenter thread
// and PresentNow come here, so a pass that has returned has shown all that
// was drawn before it began.
Pass PresentPass(Driver& d) {
    {
        SystemLock lk;
        if (Exiting()) return Pass::Exiting;
        std::vector<Rect> damage = TakeDamage();
        if (damage.empty()) return Pass::NoDamage;
        d.stagePresent(damage.data(), int(damage.size()), ScreenSurface());
    }
    d.sendPresent();
    return Pass::Presented;
}

void PresenterMain() {
    using Clock = std::chrono::steady_clock;
    Driver& d = TheDriver();
    const auto period = std::chrono::microseconds(1000000 / std::max(d.refreshRate(), 1));
    Clock::time_point slot{};
    for (;;) {
        uint64_t seen = DamageWaiter().snapshot();
        const auto start = Clock::now();
        const Pass pass = PresentPass(d);
        if (pass == Pass::Exiting) return;
        if (pass == Pass::Presented) {
            // Keep the rhythm when within a period of it, restart it after a pause.
            slot = start - slot < period ? slot + period : start + period;
            std::this_thread::sleep_until(slot);
        } else
            DamageWaiter().waitChange(seen, std::nullopt);
    }
}

}  // namespace

void PresentNow() { PresentPass(TheDriver()); }

void StartPresenter() {
    {
        SystemLock lk;
        SetDamageListener(OnDamage);
    }
    std::thread(PresenterMain).detach();
}

}  // namespace zpm::win
