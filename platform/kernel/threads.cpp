// threads.cpp — DosCreateThread, suspension, priorities, DosGetPID, DosSleep.
//
// Suspension never stops a thread where it stands: the target is marked and
// parks itself at its next park point (see threadtable.h).  The suspender may
// hold the system lock while the target waits for it, so the suspender lets
// the lock go entirely until the target has parked.
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <chrono>
#include <memory>

#include "core/lock.h"
#include "core/park.h"
#include "kernel/semword.h"
#include "kernel/threadtable.h"
#include "pm/dos.h"

namespace zpm {
namespace {

// The stacks the original system gave its threads (2 KiB, 4 KiB) are far
// below what glibc, the window system and the sanitizers need; smaller
// requests are raised to this.  Untouched stack pages cost nothing.
constexpr size_t kMinStack = 4u << 20;

struct StartInfo {
    PFNTHREAD fn;
    std::shared_ptr<ThreadRecord> rec;
};

void* ThreadMain(void* arg) {
    std::unique_ptr<StartInfo> info(static_cast<StartInfo*>(arg));
    PFNTHREAD fn = info->fn;
    AdoptThreadRecord(std::move(info->rec));
    info.reset();
    ParkPoint();  // suspended before it ran: park before the first line
    fn();
    return nullptr;
}

// Waits, under ThreadMutex(), until `target` has parked, ended, or been
// resumed by someone else; parks the caller meanwhile if it is suspended.
void WaitParked(ThreadRecord& self, ThreadRecord& target, std::unique_lock<std::mutex>& lk) {
    while (!target.parked && !target.exited && target.suspendRequested.load()) {
        if (self.suspendRequested.load()) {
            ParkLocked(self, lk);
            continue;
        }
        ThreadChanged().wait(lk);
    }
}

// Wakes the target if it is blocked in DosSemWait (see semword.h).
void InterruptSemWait(ThreadRecord& target) {
    if (target.waitWord) SemWordInterrupt(*target.waitWord);
}

}  // namespace
}  // namespace zpm

using namespace zpm;

extern "C" {

USHORT DosCreateThread(PFNTHREAD pfnFun, PTID ptidThreadID, USHORT cbStack) {
    if (!pfnFun || !ptidThreadID) return ERROR_INVALID_PARAMETER;
    auto rec = ReserveThreadRecord();
    if (!rec) return ERROR_NO_PROC_SLOTS;
    TID tid = rec->tid;

    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_attr_setstacksize(&attr, cbStack > kMinStack ? cbStack : kMinStack);
    auto info = std::make_unique<StartInfo>(StartInfo{pfnFun, rec});
    // Stored before the thread runs: its first lines may read it.
    TID previous = *ptidThreadID;
    *ptidThreadID = tid;
    pthread_t th;
    int rc = pthread_create(&th, &attr, ThreadMain, info.get());
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        *ptidThreadID = previous;
        DropThreadRecord(tid);
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    info.release();  // owned by the new thread now
    return NO_ERROR;
}

USHORT DosSuspendThread(TID tid) {
    ThreadRecord& self = CurrentThread();
    if (tid == self.tid) return ERROR_INVALID_THREADID;
    SystemUnlock unlocked;  // the target may be waiting for the lock we hold
    std::unique_lock lk(ThreadMutex());
    auto target = FindThreadLocked(tid);
    if (!target || target->exited) return ERROR_INVALID_THREADID;
    if (target->suspendRequested.load()) return ERROR_ALREADY_SUSPENDED;
    target->suspendRequested.store(true);
    InterruptSemWait(*target);
    ThreadChanged().notify_all();  // wakes it in DosSleep
    WaitParked(self, *target, lk);
    return NO_ERROR;
}

USHORT DosResumeThread(TID tid) {
    std::lock_guard lk(ThreadMutex());
    auto target = FindThreadLocked(tid);
    if (!target || target->exited) return ERROR_INVALID_THREADID;
    if (!target->suspendRequested.load()) return ERROR_NOT_FROZEN;
    target->suspendRequested.store(false);
    ThreadChanged().notify_all();
    return NO_ERROR;
}

// Only the thread scope is supported.  PRTYC_IDLETIME is SCHED_IDLE: the
// thread runs only when nothing else wants the processor.  Linux has no
// levels inside SCHED_IDLE, so the delta is accepted and ignored; the same
// for PRTYC_REGULAR (SCHED_OTHER) and PRTYC_NOCHANGE.  Time-critical needs
// privileges a screen saver should not ask for and is refused.
USHORT DosSetPrty(USHORT usScope, USHORT fPrtyClass, SHORT sChange, USHORT id) {
    if (usScope != PRTYS_THREAD) return ERROR_INVALID_FUNCTION;
    if (sChange < PRTYD_MINIMUM || sChange > PRTYD_MAXIMUM) return ERROR_INVALID_PARAMETER;
    SchedClass c;
    switch (fPrtyClass) {
        case PRTYC_NOCHANGE:
            c = SchedClass::Unchanged;
            break;
        case PRTYC_IDLETIME:
            c = SchedClass::Idle;
            break;
        case PRTYC_REGULAR:
            c = SchedClass::Regular;
            break;
        case PRTYC_TIMECRITICAL:
            return ERROR_ACCESS_DENIED;
        default:
            return ERROR_INVALID_PARAMETER;
    }
    TID tid = id == 0 ? CurrentThread().tid : id;
    pid_t ktid;
    {
        std::lock_guard lk(ThreadMutex());
        auto target = FindThreadLocked(tid);
        if (!target || target->exited) return ERROR_INVALID_THREADID;
        if (target->kernelTid == 0) {  // not started yet: applied when it starts
            if (c != SchedClass::Unchanged) target->pendingClass = c;
            return NO_ERROR;
        }
        ktid = target->kernelTid;
    }
    return ApplySchedClass(ktid, c) ? NO_ERROR : ERROR_ACCESS_DENIED;
}

// PIDs are 16-bit here; Linux ids above 65535 are truncated to their low bits.
USHORT DosGetPID(PPIDINFO ppidinfo) {
    if (!ppidinfo) return ERROR_INVALID_PARAMETER;
    ppidinfo->pid = static_cast<PID>(getpid());
    ppidinfo->tid = CurrentThread().tid;
    ppidinfo->pidParent = static_cast<PID>(getppid());
    return NO_ERROR;
}

// A park point that releases the system lock for its duration: a sleeping
// window procedure must not stall the other threads' platform calls.  A
// suspension parks the sleeper at once; after the resume it sleeps out what
// is left of its time.  0 yields the processor.
USHORT DosSleep(ULONG ulTime) {
    SystemUnlock unlocked;
    ThreadRecord& self = CurrentThread();
    if (ulTime == 0) {
        ParkPoint();
        sched_yield();
        return NO_ERROR;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ulTime);
    std::unique_lock lk(ThreadMutex());
    for (;;) {
        ParkLocked(self, lk);
        if (!ThreadChanged().wait_until(lk, deadline, [&] { return self.suspendRequested.load(); })) break;
    }
    return NO_ERROR;
}

}  // extern "C"
