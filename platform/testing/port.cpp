// port.cpp — the platform's side of the test port (testing/port.h): the
// only thing of the test hooks the product library holds.  It sits on top
// of every part, as a part of its own.
#include "testing/port.h"

#include "core/lock.h"
#include "core/park.h"
#include "dialog/dialog.h"
#include "gpi/journal.h"
#include "gpi/state.h"
#include "kernel/modules.h"
#include "kernel/paths.h"
#include "kernel/threadtable.h"
#include "profile/store.h"
#include "window/idle.h"
#include "window/internal.h"

namespace zpm {

// Gathers the platform's internal counters, locks and resets behind one interface, which the
// testing library obtains through ZpmTestPort. Most methods pass straight to the part concerned;
// those that read shared tables take that part's lock first. The object itself holds nothing, so
// whatever a call changes lives in the platform.
int OpenSemaphoreHandles();  // semaphores.cpp
int OpenSearchCount();       // find.cpp

namespace {

class Port final : public PlatformTestPort {
public:
    Driver& driver() override { return TheDriver(); }
    // release() gives up ownership, so the caller must dispose of the driver.
    Driver* openX11Driver() override { return CreateX11Driver().release(); }

    int loadedModules() override { return LoadedModuleCount(); }
    int openSemaphores() override { return OpenSemaphoreHandles(); }
    int openSearches() override { return OpenSearchCount(); }
    int threadParked(TID tid) override {
        std::lock_guard lk(ThreadMutex());
        auto rec = FindThreadLocked(tid);
        // -1 means unknown or exited, as distinct from 0 for a live thread that is not parked.
        if (!rec || rec->exited) return -1;
        return rec->parked ? 1 : 0;
    }
    void holdSystemLock() override {
        // Only the outermost hold passes the park point, and it does so before locking; a nested
        // one already has the mutex.
        if (SystemLockDepth() == 0) ParkPoint();
        SystemMutex().lock();
        ++SystemLockDepth();
    }
    void releaseSystemLock() override {
        // A release without a hold is ignored. Otherwise the depth drops while the mutex is still
        // held.
        if (SystemLockDepth() == 0) return;
        --SystemLockDepth();
        SystemMutex().unlock();
    }
    int systemLockDepth() override { return SystemLockDepth(); }
    void resetDrives() override { ResetDrives(); }
    void resetProfile() override { ResetProfileStore(); }

    bool waitIdle(int timeoutMs) override {
        win::StartSystemThreads();
        return win::WaitIdle(timeoutMs, false);
    }
    bool windowDrawInfo(HWND hwnd, WindowDrawInfo* out) override { return QueryWindowDrawInfo(hwnd, out); }
    uint64_t windowTreeGeneration() override { return WindowTreeGeneration(); }

    HWND topDialog() override { return InnermostModalDialog(); }
    ULONG modalDepth() override { return RunningModalLoops(); }

    ZPMGPIOBJECTS gpiObjects() override {
        ZPMGPIOBJECTS counts{};
        // Held across all three walks, so the counts belong to the same moment.
        SystemLock lock;
        Gpi().bitmaps.forEach([&](uint32_t, Bitmap&) { ++counts.cBitmaps; });
        Gpi().ps.forEach([&](uint32_t, PresentationSpace& ps) {
            ++(ps.kind == PsKind::Memory ? counts.cMemoryPS : counts.cWindowPS);
        });
        Gpi().dc.forEach([&](uint32_t, DeviceContext&) { ++counts.cDC; });
        return counts;
    }
    void journalStart(HPS hps) override { JournalStart(hps); }
    void journalStop() override { JournalStop(); }
    void journalClear() override { JournalClear(); }
    ULONG journalCount() override { return JournalCount(); }
    bool journalEntry(ULONG index, ZPMJOURNALENTRY* entry) override { return JournalEntry(index, entry); }
    std::string journalText() override { return JournalText(); }
};

}  // namespace

}  // namespace zpm

extern "C" PM_API void* ZpmTestPort(ULONG version) {
    static zpm::Port port;  // no state; lives as long as the process
    // The receiver casts the void pointer back to PlatformTestPort, so it must be made from that
    // base. A null result makes the testing library abort.
    return version == zpm::kTestPortVersion ? static_cast<zpm::PlatformTestPort*>(&port) : nullptr;
}
