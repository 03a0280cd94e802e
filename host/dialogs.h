// dialogs.h — the host's dialog procedures and how the rest of the host
// opens them.  Every dialog runs modally with the desktop as parent and the
// program's own templates (ZEPLODLG.h).
#pragma once

#include "pm/pm.h"

// 1000 main, 1001 about, 1002 time-out warning (dlgstart.cpp).
MRESULT EXPENTRY MainDlgProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY AboutDlgProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY TimeoutWarnDlgProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

// 1003, the configuration dialog, lives in its own file.
MRESULT EXPENTRY ConfigDlgProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

// 1004, 1005 and 1006, opened from the configuration dialog (configsub.cpp).
MRESULT EXPENTRY CornerErrorDlgProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY ProgramPathDlgProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY MiscOptionsDlgProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

// 1007, the module manager (modmgr.cpp), opened from the configuration
// dialog; it changes only the in-memory module list.
MRESULT EXPENTRY ModuleManagerDlgProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

// 700, the file picker (filepicker.cpp), shown with a PickerRequest as its
// creation parameter.  On entry `file` is the field's first text; on return
// it points at the picker's own buffer, the chosen text (empty after
// Cancel).  The dialog's result is TRUE when a file was chosen.
struct PickerRequest {
    PSZ file;
    PCSZ title;
};
MRESULT EXPENTRY FilePickerDlgProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

// Fills the picker's drive and directory list, its file list and its field
// from `text` (a file, directory, drive or pattern, as typed).  0 when the
// text names a file and nothing was touched; 1 otherwise.
USHORT FillLists(HWND hwndDlg, USHORT idDirs, USHORT idFiles, USHORT idEntry, PCSZ text);

// Shows dialog 1003 owned by hwndOwner.
void ShowConfigDialog(HWND hwndOwner);

// The about box shows the hidden credit line while this is raised.
extern bool g_creditFlag;

// The dialog templates, in dlgtemplates.cpp.
extern const DLGTEMPLATE kDlgMain, kDlgAbout, kDlgTimeoutWarn;
// Those of 1003 to 1006, in configtemplates.cpp.
extern const DLGTEMPLATE kDlgConfig, kDlgCornerError, kDlgProgramPath, kDlgMiscOptions;
// Those of 1007 and 700, in modmgrtemplates.cpp.
extern const DLGTEMPLATE kDlgModuleManager, kDlgFilePicker;
