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

// Shows dialog 1003 owned by hwndOwner.
void ShowConfigDialog(HWND hwndOwner);

// The about box shows the hidden credit line while this is raised.
extern bool g_creditFlag;

// The dialog templates, in dlgtemplates.cpp.
extern const DLGTEMPLATE kDlgMain, kDlgAbout, kDlgTimeoutWarn;
// Those of 1003 to 1006, in configtemplates.cpp.
extern const DLGTEMPLATE kDlgConfig, kDlgCornerError, kDlgProgramPath, kDlgMiscOptions;
