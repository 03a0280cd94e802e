// threadtable.h — the kernel's table of threads and how they park.
//
// Every thread that uses the platform gets a record: the main thread is TID 1,
// threads of DosCreateThread get the next free 16-bit id, and any other thread
// (a driver's input thread, a test's std::thread) is entered on first use.
// Suspension is cooperative: DosSuspendThread sets `suspendRequested` and
// waits for `parked`; the target parks itself at the next park point.  One
// mutex and one condition variable serve all of it: there are a handful of
// threads, and a single wait set makes mutual suspension impossible to deadlock.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "pm/types.h"

namespace zpm {

enum class SchedClass : uint8_t { Unchanged, Idle, Regular };

struct ThreadRecord {
    TID tid = 0;
    pid_t kernelTid = 0;  // 0 until the thread runs
    // Written under ThreadMutex(); suspendRequested is also read without it
    // on the fast path of ParkPoint.
    std::atomic<bool> suspendRequested{false};
    bool parked = false;
    bool exited = false;
    SchedClass pendingClass = SchedClass::Unchanged;  // asked for before the thread ran
    // The shared semaphore word this thread is blocked on in DosSemWait, so a
    // suspension can wake it.  Set and cleared under ThreadMutex().
    std::atomic<uint32_t>* waitWord = nullptr;
};

std::mutex& ThreadMutex();
std::condition_variable& ThreadChanged();

// The calling thread's record, entered in the table if it is not yet.
ThreadRecord& CurrentThread();
// The record of `tid`, or nullptr.  Caller holds ThreadMutex().
std::shared_ptr<ThreadRecord> FindThreadLocked(TID tid);

// For DosCreateThread: reserves a TID and a record before the thread starts;
// the new thread adopts it with AdoptThreadRecord.  Empty when all 65534 ids
// are in use.
std::shared_ptr<ThreadRecord> ReserveThreadRecord();
void AdoptThreadRecord(std::shared_ptr<ThreadRecord> rec);
void DropThreadRecord(TID tid);  // a reserved record whose thread never started

// Parks the calling thread while its suspension is pending.  Caller holds
// ThreadMutex() through `lk`; it is held again on return.
void ParkLocked(ThreadRecord& self, std::unique_lock<std::mutex>& lk);

// Applies a scheduling class to a running thread; false on refusal.
bool ApplySchedClass(pid_t kernelTid, SchedClass c);

// Moves every thread of the process that is in the idle class back to the
// regular one, where the system allows it: for a program that must end in
// order within a time limit whatever else runs.
void LeaveIdleClass();

}  // namespace zpm
