// port.h — the one door from the test hooks into the platform.
//
// The test hooks (pm/testing*.h) live in their own library,
// libzeplo-pm-testing, linked against libzeplo-pm, so the product library
// carries none of them and a test process still has one platform.  What the
// hooks need of the platform's inner state they get through this interface:
// virtual calls only, so no C++ symbol crosses the library boundary, behind
// the single C entry ZpmTestPort.  A change to the interface changes
// kTestPortVersion; the testing library refuses a platform of another.
#pragma once

#include <cstdint>
#include <string>

#include "core/windraw.h"
#include "drivers/driver.h"
#include "pm/testing_gpi.h"
#include "pm/types.h"

namespace zpm {

inline constexpr ULONG kTestPortVersion = 1;

class PlatformTestPort {
public:
    // The platform's driver, opened if need be, and a new x11 driver of the
    // caller's own on DISPLAY (null when it cannot open).
    virtual Driver& driver() = 0;
    virtual Driver* openX11Driver() = 0;

    // Kernel: what is loaded and open, thread states, the system lock as a
    // window procedure holds it, the drive map and the profile cache.
    virtual int loadedModules() = 0;
    virtual int openSemaphores() = 0;
    virtual int openSearches() = 0;
    virtual int threadParked(TID tid) = 0;  // 1 parked, 0 running, -1 unknown
    virtual void holdSystemLock() = 0;
    virtual void releaseSystemLock() = 0;
    virtual int systemLockDepth() = 0;
    virtual void resetDrives() = 0;
    virtual void resetProfile() = 0;

    // Window core: waits (starting the platform's threads) until it is idle.
    virtual bool waitIdle(int timeoutMs) = 0;
    virtual bool windowDrawInfo(HWND hwnd, WindowDrawInfo* out) = 0;
    virtual uint64_t windowTreeGeneration() = 0;

    // Dialog manager: the innermost running modal loop and how many run.
    virtual HWND topDialog() = 0;
    virtual ULONG modalDepth() = 0;

    // Graphics: live objects and the drawing journal.
    virtual ZPMGPIOBJECTS gpiObjects() = 0;
    virtual void journalStart(HPS hps) = 0;
    virtual void journalStop() = 0;
    virtual void journalClear() = 0;
    virtual ULONG journalCount() = 0;
    virtual bool journalEntry(ULONG index, ZPMJOURNALENTRY* entry) = 0;
    virtual std::string journalText() = 0;  // one text per line

protected:
    ~PlatformTestPort() = default;  // never deleted through the port
};

}  // namespace zpm

extern "C" {
// The platform's test port when `version` is the one it was built with,
// else null.
PM_API void* ZpmTestPort(ULONG version);
}
