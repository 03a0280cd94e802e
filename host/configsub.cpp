// configsub.cpp — the three boxes the configuration dialog opens: the corner
// error (1004), the program path (1005) and the miscellaneous options (1006).
// They change only the in-memory settings; they are written at an orderly end.
#include <cstring>

#include "ZEPLODLG.h"
#include "dialogs.h"
#include "hoststate.h"
#include "modules/zeplomod.h"

namespace {

// One question of 1006: its Yes and No buttons and the bit it stands for.
struct Question {
    USHORT yes, no;
    Shared<BYTE>* flags;
    BYTE bit;
    bool yesMeansSet;  // "Always clear" answers the opposite of HO_NOCLEAR
};

const Question kQuestions[] = {
    {MISC_RUNPGM_YES, MISC_RUNPGM_NO, &HostOptions, HO_RUNPGM, true},
    {MISC_RUNEVERY_YES, MISC_RUNEVERY_NO, &HostOptions, HO_RUNEVERY, true},
    {MISC_RANDOM_YES, MISC_RANDOM_NO, &DrawFlags, DF_RANDOM, true},
    {MISC_CLEAR_YES, MISC_CLEAR_NO, &HostOptions, HO_NOCLEAR, false},
};

bool IsYes(const Question& q) { return ((*q.flags & q.bit) != 0) == q.yesMeansSet; }

void Store(const Question& q, bool yes) {
    BYTE v = *q.flags;
    v = yes == q.yesMeansSet ? BYTE(v | q.bit) : BYTE(v & ~q.bit);
    *q.flags = v;
}

}  // namespace

MRESULT EXPENTRY CornerErrorDlgProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_INITDLG:
            return MRFROMSHORT(WinSetFocus(HWND_DESKTOP, hwnd));
        case WM_COMMAND:
            if (SHORT1FROMMP(mp1) != CERR_OK) return WinDefDlgProc(hwnd, msg, mp1, mp2);
            WinDismissDlg(hwnd, TRUE);
            return MRFROMSHORT(0);
        default:
            return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
}

MRESULT EXPENTRY ProgramPathDlgProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_INITDLG:
            // The path field holds 255 bytes, its terminator included.
            WinSendDlgItemMsg(hwnd, PGM_ENTRY, EM_SETTEXTLIMIT, MPFROMSHORT(kPathSize - 1), MPVOID);
            WinSetDlgItemText(hwnd, PGM_ENTRY, ProgramPath);
            return MRFROMSHORT(WinSetFocus(HWND_DESKTOP, hwnd));
        case WM_COMMAND:
            switch (SHORT1FROMMP(mp1)) {
                case PGM_OK:
                    // Nothing of the old path may stay behind the new one's end.
                    std::memset(ProgramPath, 0, kPathSize);
                    WinQueryDlgItemText(hwnd, PGM_ENTRY, SHORT(kPathSize), ProgramPath);
                    ProgramPath[kPathSize - 1] = '\0';
                    WinDismissDlg(hwnd, TRUE);
                    return MRFROMSHORT(0);
                case PGM_CANCEL:
                    WinDismissDlg(hwnd, FALSE);
                    return MRFROMSHORT(0);
                default:
                    return WinDefDlgProc(hwnd, msg, mp1, mp2);
            }
        default:
            return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
}

MRESULT EXPENTRY MiscOptionsDlgProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_INITDLG:
            for (const Question& q : kQuestions)
                WinPostMsg(WinWindowFromID(hwnd, IsYes(q) ? q.yes : q.no), BM_CLICK, MPFROMSHORT(TRUE),
                           MPVOID);
            return MRFROMSHORT(WinSetFocus(HWND_DESKTOP, hwnd));
        case WM_COMMAND:
            switch (SHORT1FROMMP(mp1)) {
                case MISC_OK:
                    for (const Question& q : kQuestions)
                        Store(q, SHORT1FROMMR(
                                     WinSendDlgItemMsg(hwnd, q.yes, BM_QUERYCHECK, MPVOID, MPVOID)) != 0);
                    WinDismissDlg(hwnd, TRUE);
                    return MRFROMSHORT(0);
                case MISC_CANCEL:
                    WinDismissDlg(hwnd, FALSE);
                    return MRFROMSHORT(0);
                default:
                    return WinDefDlgProc(hwnd, msg, mp1, mp2);
            }
        default:
            return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
}
