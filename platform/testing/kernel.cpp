// kernel.cpp — pm/testing_kernel.h over the test port.
#include "pm/testing_kernel.h"
#include "testing/hooks.h"

using zpm::testing::Port;

extern "C" {

// Forwards kernel test calls to the port unchanged: counts of modules, semaphores and searches, a
// thread's parked state, the system lock, and resets of drives and profile. Each hold of the
// system lock needs its own release, since holds nest.
PM_API int ZpmTestLoadedModuleCount(void) { return Port().loadedModules(); }

PM_API int ZpmTestOpenSemaphoreCount(void) { return Port().openSemaphores(); }

PM_API int ZpmTestOpenSearchCount(void) { return Port().openSearches(); }

PM_API int ZpmTestThreadParked(TID tid) { return Port().threadParked(tid); }

PM_API void ZpmTestHoldSystemLock(void) { Port().holdSystemLock(); }

PM_API void ZpmTestReleaseSystemLock(void) { Port().releaseSystemLock(); }

PM_API int ZpmTestSystemLockDepth(void) { return Port().systemLockDepth(); }

PM_API void ZpmTestResetDrives(void) { Port().resetDrives(); }

PM_API void ZpmTestResetProfile(void) { Port().resetProfile(); }

}  // extern "C"
