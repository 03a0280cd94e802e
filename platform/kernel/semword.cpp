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

uint32_t* Raw(std::atomic<uint32_t>& w) { return reinterpret_cast<uint32_t*>(&w); }

// Shared (not FUTEX_PRIVATE_FLAG): the word lives in memory mapped by
// several processes.
void WakeAll(std::atomic<uint32_t>& w) {
    syscall(SYS_futex, Raw(w), FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0);
}

}  // namespace

void SemWordSet(std::atomic<uint32_t>& w) { w.fetch_or(1u); }

void SemWordClear(std::atomic<uint32_t>& w) {
    uint32_t v = w.load();
    uint32_t next;
    do {
        uint32_t clears = (SemWordClears(v) + 1) & 0x7FFFu;
        next = (v & 0xFFFF0000u) | (clears << 1);
    } while (!w.compare_exchange_weak(v, next));
    WakeAll(w);
}

void SemWordInterrupt(std::atomic<uint32_t>& w) {
    w.fetch_add(0x10000u);  // wraps within the top half
    WakeAll(w);
}

void SemWordBlock(std::atomic<uint32_t>& w, uint32_t seen, long long timeoutNs) {
    timespec ts{};
    timespec* pts = nullptr;
    if (timeoutNs >= 0) {
        ts.tv_sec = static_cast<time_t>(timeoutNs / 1000000000LL);
        ts.tv_nsec = static_cast<long>(timeoutNs % 1000000000LL);
        pts = &ts;
    }
    syscall(SYS_futex, Raw(w), FUTEX_WAIT, seen, pts, nullptr, 0);
}

}  // namespace zpm
