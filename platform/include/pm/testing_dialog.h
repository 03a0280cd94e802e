/* pm/testing_dialog.h — test-only views of the dialog manager, for tests
 * that drive a program's dialogs from another thread. */
#ifndef PM_TESTING_DIALOG_H
#define PM_TESTING_DIALOG_H

#include "pm/types.h"

PM_EXTERN_C_BEGIN

/* The dialog whose modal loop (WinProcessDlg, WinDlgBox, WinMessageBox) was
 * entered last and is still running, or 0.  Its window id (QWS_ID) is the
 * template's id; a message box's is the id it was given. */
PM_API HWND ZpmTestTopDialog(void);

/* How many modal loops are running now, across all threads. */
PM_API ULONG ZpmTestModalDepth(void);

PM_EXTERN_C_END

#endif
