// idlewatch.cpp — one cycle of the idle watcher.  The hook clears the input
// semaphore on every input event; the watcher sets it and waits on it until
// the time-out's deadline, IdleLimit + 1 ticks away, with the ticks counted
// from the clock.  A cycle that input ends always says "not idle", however
// late in the cycle the input came or the watcher got to run: a key press
// must hide a showing saver and keep a hidden one away.  The verdict
// becomes IdleFlag.
//
// While the saver is hidden and IdleFlag is 0, input changes nothing but the
// deadline, so the watcher dozes instead of waking for every event: at the
// deadline it asks when input last cleared the semaphore and, if that was
// later than the count's start, counts from there.  The verdict comes at
// the same moment as if each input had ended a cycle.
#include <algorithm>

#include "activation_engine.h"

namespace activation {

namespace {

bool After(ULONG a, ULONG b) { return static_cast<LONG>(a - b) > 0; }

}  // namespace

WatchVerdict WatchCycle(const Shared<ULONG>& idleLimit, const WatcherIo& io) {
    const bool canDoze = io.listening && io.doze && io.lastInputMs;
    io.setSem();
    uint64_t idleMs = 0;  // waited without input; a failed wait adds nothing
    ULONG last = io.nowMs();
    bool dozed = false;
    // Input the watcher did not listen to: the count starts again at it.
    auto countFromLastInput = [&](ULONG now) {
        ULONG input = io.lastInputMs();
        if (After(input, now - ULONG(std::min<uint64_t>(idleMs, 0x7FFFFFFF))))
            idleMs = After(now, input) ? now - input : 0;
    };
    for (;;) {
        // Read on every wake: a new limit counts from the cycle's start.
        const uint64_t limit = idleLimit;
        const uint64_t deadline = (limit + 1) * kTickMs;
        ULONG since = 0;
        const bool listen = !canDoze || io.listening(&since);
        if (listen && dozed) {
            // From here on input ends the cycle; input since listening
            // began (the saver was shown while the watcher dozed) already does.
            dozed = false;
            io.setSem();
            if (!After(since, io.lastInputMs())) return {0, true};
            const ULONG now = io.nowMs();
            idleMs += now - last;
            last = now;
            countFromLastInput(now);
            continue;
        }
        if (idleMs >= deadline) return {1, false};
        const uint64_t wait = std::min<uint64_t>(deadline - idleMs, kLimitRecheckMs);
        USHORT rc = listen ? io.waitSem(LONG(wait)) : io.doze(LONG(wait));
        ULONG now = io.nowMs();
        if (listen && rc == NO_ERROR) return {0, true};
        if (rc != NO_ERROR && rc != ERROR_SEM_TIMEOUT) {
            // The semaphore is gone: input could not have cleared it, so
            // this is no idle time.  A tick's sleep keeps the watcher from
            // spinning.
            io.sleep(kTickMs);
            last = io.nowMs();
            continue;
        }
        // A time-out of the whole rest is the deadline, whatever the
        // millisecond clock's rounding says.
        const bool whole = rc == ERROR_SEM_TIMEOUT && wait == deadline - idleMs;
        idleMs = std::max(idleMs + (now - last), whole ? deadline : 0);
        last = now;
        if (!listen) {
            dozed = true;
            countFromLastInput(now);
        }
    }
}

bool PublishVerdict(const WatchVerdict& v, Shared<BYTE>& idleFlag, std::atomic<uint32_t>& inputVerdicts) {
    if (v.byInput && v.idle == 0) inputVerdicts.fetch_add(1);
    return idleFlag.exchange(v.idle) != v.idle;
}

}  // namespace activation
