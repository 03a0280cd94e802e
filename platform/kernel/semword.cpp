// semword.cpp — atomic operations and futex waits on a semaphore word.
#include "kernel/semword.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <ctime>

namespace zpm {
namespace {

static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t) && std::atomic<uint32_t>::is_always_lock_free,
              "the futex needs a plain 32-bit word");

constexpr uint32_t kWaiters = 0x80000000u;
constexpr uint32_t kInterrupts = 0x7FFF0000u;

uint32_t* Raw(std::atomic<uint32_t>& w) { return reinterpret_cast<uint32_t*>(&w); }

// Shared (not FUTEX_PRIVATE_FLAG): the word lives in memory mapped by
// several processes.
void WakeAll(std::atomic<uint32_t>& w) {
    syscall(SYS_futex, Raw(w), FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0);
}

}  // namespace

void SemWordSet(std::atomic<uint32_t>& w) { w.fetch_or(1u); }

// The clear takes the waiters bit with it; a waiter that stays blocked
// sets it again before it sleeps.
void SemWordClear(std::atomic<uint32_t>& w) {
    uint32_t v = w.load();
    uint32_t next;
    do {
        uint32_t clears = (SemWordClears(v) + 1) & 0x7FFFu;
        next = (v & kInterrupts) | (clears << 1);
    } while (!w.compare_exchange_weak(v, next));
    if (v & kWaiters) WakeAll(w);
}

void SemWordInterrupt(std::atomic<uint32_t>& w) {
    uint32_t v = w.load();
    while (!w.compare_exchange_weak(v, (v & ~kInterrupts) | ((v + 0x10000u) & kInterrupts))) {
    }
    WakeAll(w);
}

void SemWordBlock(std::atomic<uint32_t>& w, uint32_t seen, long long timeoutNs) {
    // Announce the waiter in the word itself, so that a clear after this
    // point sees it, and a clear before it makes the futex wait return.
    uint32_t want = seen | kWaiters;
    if (want != seen && !w.compare_exchange_strong(seen, want)) return;
    timespec ts{};
    timespec* pts = nullptr;
    if (timeoutNs >= 0) {
        ts.tv_sec = static_cast<time_t>(timeoutNs / 1000000000LL);
        ts.tv_nsec = static_cast<long>(timeoutNs % 1000000000LL);
        pts = &ts;
    }
    syscall(SYS_futex, Raw(w), FUTEX_WAIT, want, pts, nullptr, 0);
}

}  // namespace zpm
