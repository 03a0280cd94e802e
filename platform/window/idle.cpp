// idle.cpp — waiting until the window system has nothing left to do.
#include "window/idle.h"

#include "drivers/driver.h"
#include "window/deliver.h"
#include "window/input.h"
#include "window/internal.h"
#include "window/presenter.h"

namespace zpm::win {
namespace {

bool Settled(bool requireQueue) {
    DriverTestPort* port = TheDriver().testPort();
    if (port && InputEventsHandled() < port->injectedCount()) return false;
    auto me = std::this_thread::get_id();
    for (auto& [h, q] : Sys().queues) {
        if (q->thread == me) continue;
        if (q->state != QueueState::Waiting || !q->posted.empty() || !q->sent.empty()) return false;
    }
    return !requireQueue || !Sys().queues.empty();
}

}  // namespace

bool WaitIdle(int timeoutMs, bool requireQueue) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        uint64_t seen = ActivityWaiter().snapshot();
        {
            SystemLock lk;
            if (Settled(requireQueue)) return true;
        }
        auto now = Clock::now();
        if (now >= deadline) return false;
        // Every change that matters wakes us; the short cap only guards
        // against one that does not.
        ActivityWaiter().waitChange(seen, std::min(deadline, now + std::chrono::milliseconds(50)));
    }
}

bool PostQuitToMain() {
    SystemLock lk;
    auto it = Sys().queues.find(Sys().firstQueue);
    if (it == Sys().queues.end()) return false;
    return PostTo(*it->second, 0, WM_QUIT, nullptr, nullptr);
}

namespace {
[[maybe_unused]] const bool kDriverCalls =
    (SetPlatformCalls({&WaitIdle, &PostQuitToMain, &PresentNow}), true);
}  // namespace

}  // namespace zpm::win
