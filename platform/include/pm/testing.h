/* pm/testing.h — the test-only API: injected input, screen snapshots, the
 * beep log and the drawing journal.  Each part keeps its own header; all of
 * it is in libzeplo-pm-testing, which a test links beside libzeplo-pm. */
#ifndef PM_TESTING_H
#define PM_TESTING_H

#include "pm/pm.h"
#if __has_include("pm/testing_kernel.h")
#include "pm/testing_kernel.h"
#endif
#if __has_include("pm/testing_window.h")
#include "pm/testing_window.h"
#endif
#if __has_include("pm/testing_gpi.h")
#include "pm/testing_gpi.h"
#endif
#if __has_include("pm/testing_dialog.h")
#include "pm/testing_dialog.h"
#endif

#endif
