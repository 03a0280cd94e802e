// threadtable.cpp — thread records, TIDs and the park point.
#include "kernel/threadtable.h"

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <map>

#include "core/lock.h"
#include "core/nodestructor.h"
#include "core/park.h"

namespace zpm {

namespace {

struct Table {
    std::map<TID, std::shared_ptr<ThreadRecord>> byTid;
    TID next = 2;
};

Table& TheTable() {
    static NoDestructor<Table> t;
    return *t;
}

thread_local ThreadRecord* tls_self = nullptr;

// Removes the thread's record when the thread ends, so its TID is free again
// and a suspender waiting for it stops waiting.
struct Registration {
    std::shared_ptr<ThreadRecord> rec;
    ~Registration() {
        if (!rec) return;
        tls_self = nullptr;
        std::lock_guard lk(ThreadMutex());
        rec->exited = true;
        rec->waitWord = nullptr;
        auto& t = TheTable();
        auto it = t.byTid.find(rec->tid);
        if (it != t.byTid.end() && it->second == rec) t.byTid.erase(it);
        ThreadChanged().notify_all();
    }
};

thread_local Registration tls_registration;

// Caller holds ThreadMutex().
TID AllocateTidLocked() {
    auto& t = TheTable();
    for (unsigned tries = 0; tries < 0x10000u; ++tries) {
        TID tid = t.next;
        t.next = t.next == 0xFFFF ? 2 : static_cast<TID>(t.next + 1);
        if (!t.byTid.count(tid)) return tid;
    }
    return 0;
}

void Install(std::shared_ptr<ThreadRecord> rec) {
    rec->kernelTid = gettid();
    tls_self = rec.get();
    tls_registration.rec = std::move(rec);
}

// A forked child has only the thread that forked: the others' records go,
// so nobody waits for a thread that is not there.
void BeforeFork() { ThreadMutex().lock(); }
void AfterForkParent() { ThreadMutex().unlock(); }
void AfterForkChild() {
    auto& t = TheTable();
    std::shared_ptr<ThreadRecord> self = tls_registration.rec;
    t.byTid.clear();
    if (self) {
        self->kernelTid = gettid();
        self->parked = false;
        self->waitWord = nullptr;
        t.byTid[self->tid] = self;
    }
    ThreadMutex().unlock();
}

// The main thread is entered as TID 1 when the library loads.
struct MainThreadEntry {
    MainThreadEntry() {
        if (gettid() == getpid()) CurrentThread();
        pthread_atfork(BeforeFork, AfterForkParent, AfterForkChild);
    }
} g_mainThreadEntry;

}  // namespace

std::mutex& ThreadMutex() {
    static NoDestructor<std::mutex> m;
    return *m;
}

std::condition_variable& ThreadChanged() {
    static NoDestructor<std::condition_variable> cv;
    return *cv;
}

ThreadRecord& CurrentThread() {
    if (tls_self) return *tls_self;
    std::lock_guard lk(ThreadMutex());
    auto rec = std::make_shared<ThreadRecord>();
    auto& t = TheTable();
    rec->tid = (gettid() == getpid() && !t.byTid.count(1)) ? TID{1} : AllocateTidLocked();
    if (rec->tid != 0) t.byTid[rec->tid] = rec;
    Install(std::move(rec));
    return *tls_self;
}

std::shared_ptr<ThreadRecord> FindThreadLocked(TID tid) {
    auto& t = TheTable();
    auto it = t.byTid.find(tid);
    return it == t.byTid.end() ? nullptr : it->second;
}

std::shared_ptr<ThreadRecord> ReserveThreadRecord() {
    std::lock_guard lk(ThreadMutex());
    TID tid = AllocateTidLocked();
    if (tid == 0) return nullptr;
    auto rec = std::make_shared<ThreadRecord>();
    rec->tid = tid;
    TheTable().byTid[tid] = rec;
    return rec;
}

void AdoptThreadRecord(std::shared_ptr<ThreadRecord> rec) {
    SchedClass pending;
    {
        std::lock_guard lk(ThreadMutex());
        Install(rec);
        pending = rec->pendingClass;
        ThreadChanged().notify_all();
    }
    if (pending != SchedClass::Unchanged) ApplySchedClass(rec->kernelTid, pending);
}

void DropThreadRecord(TID tid) {
    std::lock_guard lk(ThreadMutex());
    TheTable().byTid.erase(tid);
}

void ParkLocked(ThreadRecord& self, std::unique_lock<std::mutex>& lk) {
    if (!self.suspendRequested.load()) return;
    self.parked = true;
    ThreadChanged().notify_all();
    ThreadChanged().wait(lk, [&] { return !self.suspendRequested.load(); });
    self.parked = false;
}

bool ApplySchedClass(pid_t kernelTid, SchedClass c) {
    if (c == SchedClass::Unchanged) return true;
    sched_param p{};
    p.sched_priority = 0;
    return sched_setscheduler(kernelTid, c == SchedClass::Idle ? SCHED_IDLE : SCHED_OTHER, &p) == 0;
}

void LeaveIdleClass() {
    std::lock_guard lk(ThreadMutex());
    for (auto& [tid, rec] : TheTable().byTid)
        if (rec->kernelTid != 0 && !rec->exited && sched_getscheduler(rec->kernelTid) == SCHED_IDLE)
            ApplySchedClass(rec->kernelTid, SchedClass::Regular);
}

// Never parks while the system lock is held: the suspender would wait for
// that lock forever.  SystemLock calls this before it acquires from depth 0.
void ParkPoint() {
    if (SystemLockDepth() > 0) return;
    ThreadRecord* self = tls_self;
    if (!self || !self->suspendRequested.load(std::memory_order_acquire)) return;
    std::unique_lock lk(ThreadMutex());
    ParkLocked(*self, lk);
}

namespace {
[[maybe_unused]] const bool kLockParks = (SetLockParkPoint(&ParkPoint), true);
}  // namespace

}  // namespace zpm
