// testdialogs.h — ids and procedures of the dialog tests' templates.
#pragma once

#include "pm/pm.h"

// Ids shared by the dialog templates and the tests, which use them to load a dialog or find a
// control in it, together with the three dialog procedures a test can choose from when it opens
// one.
#define IDD_KEYS 100
#define IDT_NAME 130
#define IDE_NAME 120
#define IDR_A1 101
#define IDR_A2 102
#define IDR_A3 103
#define IDR_B1 111
#define IDR_B2 112
#define IDC_LOUD 150
#define IDB_NEVER 140

#define IDD_LISTS 300
#define IDL_LIST 301
#define IDL_COMBO 302

#define IDD_ALL 400

#define IDD_DROP 500
#define IDL_DROP 501

#define IDD_SIZABLE 600
#define IDE_SIZABLE 601

#define IDD_BARE 700

MRESULT EXPENTRY LoggingDlgProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY PostingDlgProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY SelfFocusDlgProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
