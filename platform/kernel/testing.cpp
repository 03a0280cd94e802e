// testing.cpp — the kernel's entries of pm/testing_kernel.h.
#include "core/lock.h"
#include "core/park.h"
#include "kernel/modules.h"
#include "kernel/paths.h"
#include "kernel/threadtable.h"
#include "pm/testing_kernel.h"

namespace zpm {
// Gives tests C entry points to kernel counts, thread state and the system lock, mostly by plain
// forwarding; hold and release balance through the lock depth.
int OpenSemaphoreHandles();  // semaphores.cpp
int OpenSearchCount();       // find.cpp
}  // namespace zpm

extern "C" {

int ZpmTestLoadedModuleCount(void) { return zpm::LoadedModuleCount(); }

int ZpmTestOpenSemaphoreCount(void) { return zpm::OpenSemaphoreHandles(); }

int ZpmTestOpenSearchCount(void) { return zpm::OpenSearchCount(); }

int ZpmTestThreadParked(TID tid) {
    // Needed for both the lookup and the plain bools `exited` and `parked`, which other threads
    // write under this mutex.
    std::lock_guard lk(zpm::ThreadMutex());
    auto rec = zpm::FindThreadLocked(tid);
    if (!rec || rec->exited) return -1;
    return rec->parked ? 1 : 0;
}

void ZpmTestHoldSystemLock(void) {
    // A pending suspension must park here, before the lock is taken, because ParkPoint returns at
    // once when the depth is above 0.
    if (zpm::SystemLockDepth() == 0) zpm::ParkPoint();
    zpm::SystemMutex().lock();
    ++zpm::SystemLockDepth();
}

void ZpmTestReleaseSystemLock(void) {
    // Without a matching hold this does nothing, so the depth can't drop below 0.
    if (zpm::SystemLockDepth() == 0) return;
    --zpm::SystemLockDepth();
    zpm::SystemMutex().unlock();
}

int ZpmTestSystemLockDepth(void) { return zpm::SystemLockDepth(); }

void ZpmTestResetDrives(void) { zpm::ResetDrives(); }

}  // extern "C"
