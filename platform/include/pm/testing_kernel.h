/* pm/testing_kernel.h — test-only views of the kernel: what is loaded and
 * open, thread states, and a way to re-read the drive map. */
#ifndef PM_TESTING_KERNEL_H
#define PM_TESTING_KERNEL_H

#include "pm/types.h"

PM_EXTERN_C_BEGIN

/* Modules currently loaded (DosLoadModule without a matching last
 * DosFreeModule). */
PM_API int ZpmTestLoadedModuleCount(void);
/* Semaphore handles open in this process. */
PM_API int ZpmTestOpenSemaphoreCount(void);
/* File searches (DosFindFirst) not yet closed with DosFindClose. */
PM_API int ZpmTestOpenSearchCount(void);
/* 1 when the thread is parked by a suspension, 0 when it runs, -1 unknown. */
PM_API int ZpmTestThreadParked(TID tid);
/* Takes and releases the system lock from a test, as a window procedure
 * holds it; the depth is the calling thread's. */
PM_API void ZpmTestHoldSystemLock(void);
PM_API void ZpmTestReleaseSystemLock(void);
PM_API int ZpmTestSystemLockDepth(void);
/* Forgets the drive map (ZPM_DRIVES) and the current directories; they are
 * read again, from the environment and the working directory, on next use. */
PM_API void ZpmTestResetDrives(void);
/* Forgets the profile's cached contents and which damaged lines were
 * already reported, as in a fresh process. */
PM_API void ZpmTestResetProfile(void);

PM_EXTERN_C_END

#endif
