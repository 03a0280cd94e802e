/*
 * Pairs one recursive mutex with a per-thread count of holds, so a thread can drop them all for a
 * wait and take back as many. SystemLock and SystemUnlock change both together. One hook runs
 * before an outermost acquire, the other after a full release; a null hook is skipped.
 */
#include "core/lock.h"

#include <atomic>

#include "core/nodestructor.h"
#include "core/park.h"

namespace zpm {
namespace {
std::atomic<void (*)()> g_park{nullptr};
std::atomic<void (*)()> g_blocking{nullptr};

void Park() {
    if (void (*park)() = g_park.load(std::memory_order_acquire)) park();
}
}  // namespace

void SetLockParkPoint(void (*park)()) { g_park.store(park, std::memory_order_release); }

void SetBlockingHook(void (*hook)()) { g_blocking.store(hook, std::memory_order_release); }

std::recursive_mutex& SystemMutex() {
    static NoDestructor<std::recursive_mutex> m;
    return *m;
}

int& SystemLockDepth() {
    thread_local int depth = 0;
    return depth;
}

SystemLock::SystemLock() {
    if (SystemLockDepth() == 0) Park();
    SystemMutex().lock();
    ++SystemLockDepth();
}

SystemLock::~SystemLock() {
    --SystemLockDepth();
    SystemMutex().unlock();
}

SystemUnlock::SystemUnlock() : depth_(SystemLockDepth()) {
    for (int i = 0; i < depth_; ++i) SystemMutex().unlock();
    SystemLockDepth() = 0;
    if (void (*hook)() = g_blocking.load(std::memory_order_acquire)) hook();
}

SystemUnlock::~SystemUnlock() {
    // At depth 0 nothing was released, so there is nothing to park for or take back.
    if (depth_ > 0) Park();
    for (int i = 0; i < depth_; ++i) SystemMutex().lock();
    SystemLockDepth() = depth_;
}

}  // namespace zpm
