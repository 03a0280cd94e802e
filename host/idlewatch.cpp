// idlewatch.cpp — one cycle of the idle watcher.  The hook clears the input
// semaphore on every input event; the watcher sets it and waits on it until
// the time-out's deadline, IdleLimit + 1 ticks away, with the ticks counted
// from the clock.  A cycle that input ends always says "not idle", however
// late in the cycle the input came or the watcher got to run: a key press
// must hide a showing saver and keep a hidden one away.  The verdict
// becomes IdleFlag.
#include <algorithm>

#include "activation_engine.h"

namespace activation {

WatchVerdict WatchCycle(const Shared<ULONG>& idleLimit, const WatcherIo& io) {
    io.setSem();
    uint64_t idleMs = 0;  // waited without input; a failed wait adds nothing
    ULONG last = io.nowMs();
    for (;;) {
        // Read on every wake: a new limit counts from the cycle's start.
        const uint64_t limit = idleLimit;
        const uint64_t deadline = (limit + 1) * kTickMs;
        if (idleMs >= deadline) return {1, false};
        const uint64_t wait = std::min<uint64_t>(deadline - idleMs, kLimitRecheckMs);
        USHORT rc = io.waitSem(LONG(wait));
        ULONG now = io.nowMs();
        if (rc == NO_ERROR) return {0, true};
        if (rc != ERROR_SEM_TIMEOUT) {
            // The semaphore is gone: input could not have cleared it, so
            // this is no idle time.  A tick's sleep keeps the watcher from
            // spinning.
            io.sleep(kTickMs);
            last = io.nowMs();
            continue;
        }
        // A time-out of the whole rest is the deadline, whatever the
        // millisecond clock's rounding says.
        idleMs = std::max(idleMs + (now - last), wait == deadline - idleMs ? deadline : 0);
        last = now;
    }
}

bool PublishVerdict(const WatchVerdict& v, Shared<BYTE>& idleFlag, std::atomic<uint32_t>& inputVerdicts) {
    if (v.byInput && v.idle == 0) inputVerdicts.fetch_add(1);
    return idleFlag.exchange(v.idle) != v.idle;
}

}  // namespace activation
