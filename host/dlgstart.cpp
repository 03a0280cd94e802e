// dlgstart.cpp — the dialogs of start-up: the main dialog (1000), the about
// box it opens (1001, with the hidden credit line behind Ctrl+Alt) and the
// time-out warning (1002).
#include <cstring>
#include <initializer_list>

#include "ZEPLODLG.h"
#include "dialogs.h"
#include "hoststate.h"

bool g_creditFlag = false;

namespace {

constexpr const char* kCreditLine = "Zeplo! v1.0 by the Zeplo developers";

bool KeyDown(SHORT vkey) { return (WinGetKeyState(HWND_DESKTOP, vkey) & 0x8000) != 0; }

// The blacked-out about box with the credit line in white.
void ShowCredit(HWND hwnd) {
    // The dialog's drawing leaves its controls alone: the texts make way for
    // the black, and what is pending is painted first so that the dialog's
    // own first paint does not come after the black and cover it.
    for (USHORT id : {ABOUT_TITLE, ABOUT_TOOLS, ABOUT_THANKS})
        WinShowWindow(WinWindowFromID(hwnd, id), FALSE);
    WinUpdateWindow(hwnd);
    HPS hps = WinGetPS(hwnd);
    RECTL rect;
    WinQueryWindowRect(hwnd, &rect);
    WinFillRect(hps, &rect, CLR_BLACK);
    WinDrawText(hps, SHORT(std::strlen(kCreditLine)), kCreditLine, &rect, CLR_WHITE, CLR_BLACK,
                DT_CENTER | DT_VCENTER);
    WinPostMsg(WinWindowFromID(hwnd, ABOUT_OK), WM_PAINT, MPVOID, MPVOID);
    WinReleasePS(hps);
    DosBeep(2000, 50);
}

}  // namespace

void ShowConfigDialog(HWND hwndOwner) {
    WinDlgBox(HWND_DESKTOP, hwndOwner, ConfigDlgProc, 0, IDD_CONFIG, nullptr);
}

MRESULT EXPENTRY MainDlgProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_INITDLG:
            return MRFROMSHORT(WinSetFocus(HWND_DESKTOP, hwnd));
        case WM_COMMAND:
            switch (SHORT1FROMMP(mp1)) {
                case MAIN_ACTIVATE:
                    WinDismissDlg(hwnd, TRUE);
                    return MRFROMSHORT(0);
                case MAIN_ABOUT:
                    if (KeyDown(VK_CTRL) && KeyDown(VK_ALT)) g_creditFlag = true;
                    WinDlgBox(HWND_DESKTOP, hwnd, AboutDlgProc, 0, IDD_ABOUT, nullptr);
                    g_creditFlag = false;
                    return MRFROMSHORT(0);
                case MAIN_CANCEL:
                    WinDismissDlg(hwnd, TRUE);
                    HostOptions = BYTE(HostOptions | HO_NORUN);
                    return MRFROMSHORT(0);
                case MAIN_CONFIGURE:
                    ShowConfigDialog(hwnd);
                    return MRFROMSHORT(0);
                default:
                    break;
            }
            return WinDefDlgProc(hwnd, msg, mp1, mp2);
        default:
            return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
}

MRESULT EXPENTRY AboutDlgProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_INITDLG:
            if (g_creditFlag) WinPostMsg(hwnd, UM_SHOWCREDIT, MPVOID, MPVOID);
            return MRFROMSHORT(WinSetFocus(HWND_DESKTOP, hwnd));
        case UM_SHOWCREDIT:
            ShowCredit(hwnd);
            return MRFROMSHORT(0);
        case WM_COMMAND:
            if (SHORT1FROMMP(mp1) != ABOUT_OK) return WinDefDlgProc(hwnd, msg, mp1, mp2);
            WinDismissDlg(hwnd, TRUE);
            return MRFROMSHORT(0);
        default:
            return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
}

MRESULT EXPENTRY TimeoutWarnDlgProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_INITDLG:
            return MRFROMSHORT(WinSetFocus(HWND_DESKTOP, hwnd));
        case WM_COMMAND:
            if (SHORT1FROMMP(mp1) != WARN_OK) return WinDefDlgProc(hwnd, msg, mp1, mp2);
            WinDismissDlg(hwnd, TRUE);
            return MRFROMSHORT(0);
        default:
            return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
}
