// semaphores.cpp — the Dos*Sem calls over the process's semaphore handles.
//
// A handle is an id into this process's table.  Opening a semaphore that
// this process created shares the creator's mapping (the input hook opens,
// clears and closes it on every event, in the host's own process); any other
// open maps the shared file itself.  A waiter keeps its mapping alive while
// it waits, so closing a handle on another thread never pulls memory from
// under it.  CSEM_PRIVATE and CSEM_PUBLIC behave alike: any process of the
// user may set and clear the semaphore.
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "core/lock.h"
#include "core/nodestructor.h"
#include "core/park.h"
#include "kernel/semshared.h"
#include "kernel/semword.h"
#include "kernel/threadtable.h"
#include "pm/dos.h"

namespace zpm {
namespace {

struct Handle {
    std::shared_ptr<SharedSemaphore> sem;
    bool creator;
};

struct SemTable {
    std::mutex mu;
    std::map<HSEM, Handle> byHandle;
    std::map<std::string, std::weak_ptr<SharedSemaphore>> createdHere;  // by shared file
    HSEM next = 1;
};

SemTable& Sems() {
    static NoDestructor<SemTable> t;
    return *t;
}

// Caller holds t.mu.
HSEM AddHandleLocked(SemTable& t, std::shared_ptr<SharedSemaphore> sem, bool creator) {
    while (t.next == 0 || t.byHandle.count(t.next)) ++t.next;
    HSEM h = t.next++;
    t.byHandle[h] = Handle{std::move(sem), creator};
    return h;
}

// Caller holds t.mu.  The live semaphore this process created, if any.
std::shared_ptr<SharedSemaphore> CreatedHereLocked(SemTable& t, const std::string& name) {
    auto it = t.createdHere.find(SharedSemaphore::FileFor(name));
    if (it == t.createdHere.end()) return nullptr;
    auto sem = it->second.lock();
    if (!sem || !sem->isCreator()) {
        t.createdHere.erase(it);
        return nullptr;
    }
    return sem;
}

std::shared_ptr<SharedSemaphore> Lookup(HSEM h) {
    auto& t = Sems();
    std::lock_guard lk(t.mu);
    auto it = t.byHandle.find(h);
    return it == t.byHandle.end() ? nullptr : it->second.sem;
}

using Clock = std::chrono::steady_clock;

}  // namespace

int OpenSemaphoreHandles() {
    auto& t = Sems();
    std::lock_guard lk(t.mu);
    return static_cast<int>(t.byHandle.size());
}

}  // namespace zpm

using namespace zpm;

extern "C" {

USHORT DosCreateSem(USHORT /*fNoExclusive*/, PHSYSSEM phsem, PCSZ pszSemName) {
    if (!phsem) return ERROR_INVALID_PARAMETER;
    std::string name = NormalizeSemName(pszSemName ? pszSemName : "");
    if (name.empty()) return ERROR_INVALID_NAME;
    auto& t = Sems();
    std::lock_guard lk(t.mu);
    if (CreatedHereLocked(t, name)) return ERROR_ALREADY_EXISTS;
    std::unique_ptr<SharedSemaphore> created;
    USHORT rc = SharedSemaphore::Create(name, &created);
    if (rc != NO_ERROR) return rc;
    std::shared_ptr<SharedSemaphore> sem = std::move(created);
    t.createdHere[SharedSemaphore::FileFor(name)] = sem;
    *phsem = AddHandleLocked(t, std::move(sem), true);
    return NO_ERROR;
}

USHORT DosOpenSem(PHSEM phsem, PCSZ pszSemName) {
    if (!phsem) return ERROR_INVALID_PARAMETER;
    std::string name = NormalizeSemName(pszSemName ? pszSemName : "");
    if (name.empty()) return ERROR_INVALID_NAME;
    auto& t = Sems();
    std::lock_guard lk(t.mu);
    if (auto mine = CreatedHereLocked(t, name)) {
        *phsem = AddHandleLocked(t, std::move(mine), false);
        return NO_ERROR;
    }
    std::unique_ptr<SharedSemaphore> opened;
    USHORT rc = SharedSemaphore::Open(name, &opened);
    if (rc != NO_ERROR) return rc;
    *phsem = AddHandleLocked(t, std::move(opened), false);
    return NO_ERROR;
}

USHORT DosSemSet(HSEM hsem) {
    auto sem = Lookup(hsem);
    if (!sem) return ERROR_INVALID_HANDLE;
    SemWordSet(sem->word());
    return NO_ERROR;
}

USHORT DosSemClear(HSEM hsem) {
    auto sem = Lookup(hsem);
    if (!sem) return ERROR_INVALID_HANDLE;
    sem->stampClear();  // first: whoever sees the clear sees its time
    SemWordClear(sem->word());
    return NO_ERROR;
}

USHORT DosQuerySemClearTime(HSEM hsem, PULONG pulMs) {
    if (!pulMs) return ERROR_INVALID_PARAMETER;
    auto sem = Lookup(hsem);
    if (!sem) return ERROR_INVALID_HANDLE;
    *pulMs = static_cast<ULONG>((sem->lastClearNs() + 999999u) / 1000000u);
    return NO_ERROR;
}

// Closing the creator's handle ends the semaphore for everyone: new opens
// fail, a new create succeeds.
USHORT DosCloseSem(HSEM hsem) {
    std::shared_ptr<SharedSemaphore> sem;
    {
        auto& t = Sems();
        std::lock_guard lk(t.mu);
        auto it = t.byHandle.find(hsem);
        if (it == t.byHandle.end()) return ERROR_INVALID_HANDLE;
        sem = std::move(it->second.sem);
        if (it->second.creator) sem->Retire();
        t.byHandle.erase(it);
    }
    return NO_ERROR;  // the mapping goes with the last handle, outside the table lock
}

// Returns 0 as soon as the semaphore is clear, or was cleared while we
// waited even if it has been set again since.  Blocks in the kernel, never
// polls.  A park point: the system lock is let go for the wait, a
// suspension parks the waiter, and after the resume it waits out what is
// left of its time-out.  Any negative time-out waits without limit.
USHORT DosSemWait(HSEM hsem, LONG lTimeOut) {
    auto sem = Lookup(hsem);
    if (!sem) return ERROR_INVALID_HANDLE;
    SystemUnlock unlocked;
    ParkPoint();
    ThreadRecord& self = CurrentThread();
    std::atomic<uint32_t>& w = sem->word();
    const bool forever = lTimeOut < 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(forever ? 0 : lTimeOut);
    const uint32_t clearsAtStart = SemWordClears(w.load());
    for (;;) {
        uint32_t v = w.load();
        if (!SemWordIsSet(v) || SemWordClears(v) != clearsAtStart) return NO_ERROR;
        long long remaining = -1;
        if (!forever) {
            remaining = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - Clock::now()).count();
            if (remaining <= 0) return ERROR_SEM_TIMEOUT;
        }
        {
            std::unique_lock lk(ThreadMutex());
            if (self.suspendRequested.load()) {
                ParkLocked(self, lk);
                continue;
            }
            self.waitWord = &w;
        }
        SemWordBlock(w, v, remaining);
        std::lock_guard lk(ThreadMutex());
        self.waitWord = nullptr;
    }
}

}  // extern "C"
