#include "core/lock.h"

#include "core/nodestructor.h"
#include "core/park.h"

namespace zpm {

std::recursive_mutex& SystemMutex() {
    static NoDestructor<std::recursive_mutex> m;
    return *m;
}

int& SystemLockDepth() {
    thread_local int depth = 0;
    return depth;
}

SystemLock::SystemLock() {
    if (SystemLockDepth() == 0) ParkPoint();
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
}

SystemUnlock::~SystemUnlock() {
    if (depth_ > 0) ParkPoint();
    for (int i = 0; i < depth_; ++i) SystemMutex().lock();
    SystemLockDepth() = depth_;
}

}  // namespace zpm
