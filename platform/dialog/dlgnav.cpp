// dlgnav.cpp — dialog navigation helpers.
#include "dialog/dlgnav.h"

#include <algorithm>

#include "dialog/dialog.h"
#include "dialog/mnemonic.h"

namespace zpm {

std::vector<HWND> ChildrenOf(HWND parent) {
    std::vector<HWND> v;
    for (HWND h = WinQueryWindow(parent, QW_TOP, FALSE); h; h = WinQueryWindow(h, QW_NEXT, FALSE)) {
        if (v.size() > 4096) break;  // a damaged chain must not hang us
        v.push_back(h);
    }
    return v;
}

std::string WindowText(HWND hwnd) {
    SHORT n = WinQueryWindowTextLength(hwnd);
    if (n <= 0) return {};
    std::string s(size_t(n) + 1, '\0');
    SHORT got = WinQueryWindowText(hwnd, SHORT(s.size()), s.data());
    s.resize(size_t(std::max<SHORT>(got, 0)));
    return s;
}

ULONG StyleOf(HWND hwnd) { return WinQueryWindowULong(hwnd, QWL_STYLE); }

USHORT DlgCodeOf(HWND hwnd) { return SHORT1FROMMR(WinSendMsg(hwnd, WM_QUERYDLGCODE, MPVOID, MPVOID)); }

// Shown within its dialog: a dialog still hidden (being set up) can already
// give the focus to its controls.
bool CanTakeFocus(HWND hwnd) { return (StyleOf(hwnd) & WS_VISIBLE) && WinIsWindowEnabled(hwnd); }

std::vector<HWND> GroupOf(HWND ctl) {
    HWND parent = WinQueryWindow(ctl, QW_PARENT, FALSE);
    std::vector<HWND> kids = ChildrenOf(parent);
    auto it = std::find(kids.begin(), kids.end(), ctl);
    if (it == kids.end()) return {ctl};
    auto start = it;
    while (start != kids.begin() && !(StyleOf(*start) & WS_GROUP)) --start;
    auto stop = it + 1;
    while (stop != kids.end() && !(StyleOf(*stop) & WS_GROUP)) ++stop;
    return {start, stop};
}

namespace {

// A radio group is entered at its checked button.
HWND GroupEntry(HWND ctl) {
    if (!(DlgCodeOf(ctl) & DLGC_RADIOBUTTON)) return ctl;
    for (HWND h : GroupOf(ctl)) {
        if ((DlgCodeOf(h) & DLGC_RADIOBUTTON) && CanTakeFocus(h) &&
            SHORT1FROMMR(WinSendMsg(h, BM_QUERYCHECK, MPVOID, MPVOID)))
            return h;
    }
    return ctl;
}

bool SameGroup(HWND a, HWND b) {
    auto g = GroupOf(a);
    return std::find(g.begin(), g.end(), b) != g.end();
}

}  // namespace

HWND NextTabStop(HWND dlg, HWND from, TabDir dir) {
    std::vector<HWND> kids = ChildrenOf(dlg);
    if (kids.empty()) return 0;
    if (dir == TabDir::Previous) std::reverse(kids.begin(), kids.end());
    // Tab from a control inside a control (the entry of a combo box) counts
    // from that control.
    while (from && from != dlg && WinQueryWindow(from, QW_PARENT, FALSE) != dlg)
        from = WinQueryWindow(from, QW_PARENT, FALSE);
    auto it = std::find(kids.begin(), kids.end(), from);
    size_t start = it == kids.end() ? kids.size() - 1 : size_t(it - kids.begin());
    for (size_t k = 1; k <= kids.size(); ++k) {
        HWND h = kids[(start + k) % kids.size()];
        if (!(StyleOf(h) & WS_TABSTOP) || !CanTakeFocus(h)) continue;
        // Within the same radio group Tab leaves the group instead of walking it.
        if (from && h != from && it != kids.end() && (DlgCodeOf(h) & DLGC_RADIOBUTTON) && SameGroup(h, from))
            continue;
        return GroupEntry(h);
    }
    return 0;
}

HWND NextInGroup(HWND from, TabDir dir) {
    std::vector<HWND> g = GroupOf(from);
    if (dir == TabDir::Previous) std::reverse(g.begin(), g.end());
    auto it = std::find(g.begin(), g.end(), from);
    if (it == g.end()) return 0;
    size_t start = size_t(it - g.begin());
    for (size_t k = 1; k < g.size(); ++k) {
        HWND h = g[(start + k) % g.size()];
        if (CanTakeFocus(h) && !(DlgCodeOf(h) & DLGC_STATIC)) return h;
    }
    return 0;
}

HWND FindMnemonic(HWND dlg, unsigned ch) {
    for (HWND h : ChildrenOf(dlg)) {
        if (!WinIsWindowVisible(h)) continue;
        if (MatchesMnemonic(WindowText(h), ch)) return h;
    }
    return 0;
}

}  // namespace zpm
