// idlewatch.cpp — one cycle of the idle watcher.  The hook clears the input
// semaphore on every input event; the watcher sets it and waits on it one
// tick at a time.  The cycle ends at input or once the count has passed
// IdleLimit, and its verdict becomes IdleFlag.
#include "activation_engine.h"

namespace activation {

BYTE WatchCycle(const Shared<ULONG>& idleLimit, const WatcherIo& io) {
    ULONG count = 0;
    io.setSem();
    for (;;) {
        USHORT rc = io.waitSem(kTickMs);
        if (rc == NO_ERROR) break;
        // A wait that fails at once (semaphore gone) must still take a tick,
        // or the watcher would spin and the limit would pass in no time.
        if (rc != ERROR_SEM_TIMEOUT) io.sleep(kTickMs);
        ULONG kept = count++;
        if (kept >= idleLimit) break;
    }
    return count >= idleLimit ? 1 : 0;
}

}  // namespace activation
