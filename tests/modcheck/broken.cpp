/* broken.cpp — small modules that each break the module contract in one
 * way (FAULT, set by the build), for zeplo-modcheck to catch.  Without a
 * fault the module keeps the contract: a dot walking along the bottom row. */
#include <time.h>

#include "pm/pm.h"
#include "zeplomod.h"

#define FAULT_NONE 0
#define FAULT_NO_CONFIG 1     // ZEPLOCONFIGPROC not exported
#define FAULT_DRAW_OUTSIDE 2  // draws on the desktop, beyond the window
#define FAULT_LEAK_PS 3       // a window PS got and never released
#define FAULT_IGNORE_IDLE 4   // one long draw call that never reads the idle flag

namespace {

constexpr USHORT kDialogId = 3100;
BYTE record[2] = {1, 0};
LONG x = 0, cx = 1;

const DLGITEM kItems[] = {
    {WC_BUTTON, "~OK", DID_OK, 10, 6, 50, 13, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT},
    {WC_BUTTON, "~Cancel", DID_CANCEL, 70, 6, 50, 13, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON},
};
const DLGTEMPLATE kDialog = {"Broken", kDialogId, 0, 0, 130, 30, WS_VISIBLE, FCF_DLGBORDER, kItems, 2};
const RESOURCEENTRY kResources[] = {{RT_DIALOG, kDialogId, &kDialog, sizeof kDialog}};

[[maybe_unused]] MRESULT DlgProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_COMMAND) {
        WinDismissDlg(hwnd, 1);
        return 0;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

void Spin(long ms) {
    timespec start, now;
    clock_gettime(CLOCK_MONOTONIC, &start);
    do clock_gettime(CLOCK_MONOTONIC, &now);
    while ((now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000 < ms);
}

}  // namespace

ZPM_RESOURCE_TABLE(kResources)

extern "C" {

PM_API BOOL ZEPLOINITPROC(HAB, HWND, PVOID, PVOID) {
    ULONG cb = sizeof record;
    return PrfQueryProfileData(HINI_USERPROFILE, MODULE_NAME, ZEPLO_OPTIONS_KEY, record, &cb);
}

PM_API BOOL ZEPLOTERMPROC(HAB, HWND, PVOID, PVOID) {
    return PrfWriteProfileData(HINI_USERPROFILE, MODULE_NAME, ZEPLO_OPTIONS_KEY, record, sizeof record);
}

PM_API VOID ZEPLODRAWPROC(HAB, HPS hps, HWND hwnd, PBYTE, PBYTE, HMODULE, USHORT fsDrawFlags) {
    if (fsDrawFlags & DF_FIRSTFRAME) {
        SWP swp{};
        WinQueryWindowPos(hwnd, &swp);
        cx = swp.cx > 0 ? swp.cx : 1;
        if (FAULT == FAULT_LEAK_PS) WinGetPS(hwnd);
        if (FAULT == FAULT_IGNORE_IDLE) Spin(400);
    }
    x = (x + 1) % cx;
    const POINTL at{x, 0};
    GpiSetColor(hps, CLR_WHITE);
    GpiMove(hps, &at);
    GpiLine(hps, &at);
    if (FAULT == FAULT_DRAW_OUTSIDE && x == 3) {
        HPS desk = WinGetPS(HWND_DESKTOP);
        const POINTL from{0, 0}, to{4000, 3000};
        GpiSetColor(desk, CLR_WHITE);
        GpiMove(desk, &from);
        GpiLine(desk, &to);
        WinReleasePS(desk);
    }
}

PM_API VOID ZEPLOQUERYNAME(PSZ* ppszName) {
    static char name[] = MODULE_NAME;
    *ppszName = name;
}

PM_API USHORT ZEPLOQUERYERASE(VOID) { return 1; }

#if FAULT != FAULT_NO_CONFIG
PM_API USHORT ZEPLOCONFIGPROC(HWND hwndOwner, HMODULE hmod) {
    return WinDlgBox(HWND_DESKTOP, hwndOwner, DlgProc, hmod, kDialogId, nullptr);
}
#endif

}  // extern "C"
