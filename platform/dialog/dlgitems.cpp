// dlgitems.cpp — reaching a dialog's controls by id: WinSendDlgItemMsg and
// the text and number helpers.  A missing control is an error result, never
// a crash.
#include <string>

#include "dialog/dlgnav.h"
#include "dialog/dlgnumber.h"

using namespace zpm;

extern "C" {

// Each helper finds its control by id on every call and keeps no handle between calls. The number
// helpers go through text: setting formats the value and reuses WinSetDlgItemText, querying parses
// what the control shows. A missing control gives 0 or FALSE, though for a sent message 0 can also
// be a genuine reply.
PM_API MRESULT WinSendDlgItemMsg(HWND hwndDlg, USHORT idItem, USHORT msg, MPARAM mp1, MPARAM mp2) {
    HWND ctl = WinWindowFromID(hwndDlg, idItem);
    return ctl ? WinSendMsg(ctl, msg, mp1, mp2) : MRFROMSHORT(0);
}

PM_API BOOL WinSetDlgItemText(HWND hwndDlg, USHORT idItem, PCSZ pszText) {
    HWND ctl = WinWindowFromID(hwndDlg, idItem);
    return ctl ? WinSetWindowText(ctl, pszText) : FALSE;
}

PM_API USHORT WinQueryDlgItemText(HWND hwndDlg, USHORT idItem, SHORT cchBufferMax, PSZ pchBuffer) {
    // Terminated before the lookup, so a missing control leaves an empty string instead of stale
    // text.
    if (pchBuffer && cchBufferMax > 0) pchBuffer[0] = '\0';
    HWND ctl = WinWindowFromID(hwndDlg, idItem);
    if (!ctl || !pchBuffer || cchBufferMax <= 0) return 0;
    SHORT n = WinQueryWindowText(ctl, cchBufferMax, pchBuffer);
    // A negative count cast to USHORT would look huge: -1 would become 65535.
    return n > 0 ? USHORT(n) : 0;
}

PM_API BOOL WinSetDlgItemShort(HWND hwndDlg, USHORT idItem, USHORT usValue, BOOL fSigned) {
    std::string s = FormatDlgShort(usValue, fSigned ? NumberSign::Signed : NumberSign::Unsigned);
    return WinSetDlgItemText(hwndDlg, idItem, s.c_str());
}

PM_API BOOL WinQueryDlgItemShort(HWND hwndDlg, USHORT idItem, PSHORT psResult, BOOL fSigned) {
    HWND ctl = WinWindowFromID(hwndDlg, idItem);
    if (!ctl || !psResult) return FALSE;
    // A control without text yields an empty string, which the parser refuses.
    auto v = ParseDlgShort(WindowText(ctl), fSigned ? NumberSign::Signed : NumberSign::Unsigned);
    if (!v) return FALSE;
    *psResult = *v;
    return TRUE;
}

}  // extern "C"
