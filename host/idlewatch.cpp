// idlewatch.cpp — one cycle of the idle watcher.  The hook clears the input
// semaphore on every input event; the watcher sets it and waits on it one
// tick at a time.  The cycle ends at input or once the count of time-outs
// has passed IdleLimit, and its verdict becomes IdleFlag.
#include "activation_engine.h"

namespace activation {

BYTE WatchCycle(const Shared<ULONG>& idleLimit, const WatcherIo& io) {
    ULONG count = 0;
    io.setSem();
    for (;;) {
        USHORT rc = io.waitSem(kTickMs);
        if (rc == NO_ERROR) break;
        // A wait that fails (semaphore gone) proves no idle time: the input
        // could not have cleared it.  It takes a tick so the watcher does not
        // spin, and counts nothing, so the saver never shows on it.
        if (rc != ERROR_SEM_TIMEOUT) {
            io.sleep(kTickMs);
            continue;
        }
        ULONG kept = count++;
        if (kept >= idleLimit) break;
    }
    return count >= idleLimit ? 1 : 0;
}

}  // namespace activation
