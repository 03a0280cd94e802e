// lock.h — the one lock that guards the window system and the screen.
//
// Recursive, so a window procedure called under it may call the API again.
// Taking it from the outside (depth 0) is a park point: a thread that is to be
// suspended parks before it acquires the lock, never while holding it.
#pragma once

#include <mutex>

namespace zpm {

std::recursive_mutex& SystemMutex();
int& SystemLockDepth();  // per thread

class SystemLock {
public:
    SystemLock();
    ~SystemLock();
    SystemLock(const SystemLock&) = delete;
    SystemLock& operator=(const SystemLock&) = delete;
};

// Releases the lock entirely for a blocking wait (queue waits, modal loops,
// sleeps) or a call out, and takes it back, to the same depth, on
// destruction.  Once released it calls the blocking hook: the window core
// presents what the thread drew before it lets go.
class SystemUnlock {
public:
    SystemUnlock();
    ~SystemUnlock();
    SystemUnlock(const SystemUnlock&) = delete;
    SystemUnlock& operator=(const SystemUnlock&) = delete;

private:
    int depth_;
};

void SetBlockingHook(void (*hook)());

}  // namespace zpm
