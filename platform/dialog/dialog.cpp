// dialog.cpp — loading and running dialogs: WinLoadDlg, WinProcessDlg,
// WinDismissDlg, WinDlgBox.
//
// Placement: the template's position is taken from the owner's lower-left
// corner (from the parent's when there is no owner); a template at 0, 0
// has no position of its own and is centred over its owner, or the monitor
// that holds the pointer.  Either way the dialog is kept on the screen.
#include "dialog/dialog.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <vector>

#include "dialog/ctlstate.h"
#include "dialog/dlgnav.h"
#include "dialog/dlgunits.h"
#include "drivers/driver.h"
#include "pm/testing_dialog.h"

namespace zpm {
namespace {

StateTable<DialogState>& Dialogs() {
    static StateTable<DialogState> t;
    return t;
}

MRESULT EXPENTRY DialogWndProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    auto st = Dialogs().find(hwnd);
    if (!st || !st->dlgProc) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    MRESULT r = st->dlgProc(hwnd, msg, mp1, mp2);
    if (msg == WM_DESTROY) Dialogs().erase(hwnd);
    return r;
}

struct ScreenBox {
    LONG x, y, cx, cy;
};

ScreenBox WindowBox(HWND hwnd) {
    SWP swp{};
    WinQueryWindowPos(hwnd, &swp);
    POINTL p{0, 0};
    WinMapWindowPoints(hwnd, HWND_DESKTOP, &p, 1);
    return {p.x, p.y, swp.cx, swp.cy};
}

bool CoversScreen(const ScreenBox& b, LONG sw, LONG sh) {
    return b.x <= 0 && b.y <= 0 && b.x + b.cx >= sw && b.y + b.cy >= sh;
}

// The monitor that holds the pointer, within the screen: the smallest of
// those that do (a monitor may be split into smaller ones), else the
// nearest.
ScreenBox PointerMonitor(LONG sw, LONG sh) {
    POINTL pt{sw / 2, sh / 2};
    WinQueryPointerPos(HWND_DESKTOP, &pt);
    ScreenBox best{0, 0, sw, sh};
    int64_t bestDistance = INT64_MAX, bestArea = INT64_MAX;
    for (const RECTL& m : TheDriver().monitors()) {
        LONG l = std::max<LONG>(m.xLeft, 0), b = std::max<LONG>(m.yBottom, 0);
        LONG r = std::min<LONG>(m.xRight, sw), t = std::min<LONG>(m.yTop, sh);
        if (r <= l || t <= b) continue;
        int64_t dx = pt.x < l ? l - pt.x : pt.x >= r ? pt.x - r + 1 : 0;
        int64_t dy = pt.y < b ? b - pt.y : pt.y >= t ? pt.y - t + 1 : 0;
        int64_t distance = dx * dx + dy * dy, area = int64_t(r - l) * (t - b);
        if (distance < bestDistance || (distance == bestDistance && area < bestArea)) {
            bestDistance = distance;
            bestArea = area;
            best = {l, b, r - l, t - b};
        }
    }
    return best;
}

// Where the dialog goes, in the parent's coordinates.  One centred on the
// whole screen (no owner, a hidden one, or one as large as the screen) is
// centred on the monitor with the pointer instead, and kept on it: across
// two monitors it would be split by their seam.
POINTL Place(HWND parent, HWND owner, const DLGTEMPLATE& t, const PixelBox& box) {
    LONG sw = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), sh = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    ScreenBox ref{0, 0, sw, sh};
    if (owner && WinIsWindow(0, owner))
        ref = WindowBox(owner);
    else if (parent != HWND_DESKTOP)
        ref = WindowBox(parent);
    ScreenBox keep{0, 0, sw, sh};
    POINTL p;
    if (t.x == 0 && t.y == 0) {
        if (!owner || !WinIsWindowVisible(owner)) ref = {0, 0, sw, sh};
        if (parent == HWND_DESKTOP && CoversScreen(ref, sw, sh)) ref = keep = PointerMonitor(sw, sh);
        p = {ref.x + (ref.cx - box.cx) / 2, ref.y + (ref.cy - box.cy) / 2};
    } else {
        p = {ref.x + box.x, ref.y + box.y};
    }
    if (parent == HWND_DESKTOP) {
        p.x = std::clamp<LONG>(p.x, keep.x, keep.x + std::max<LONG>(0, keep.cx - box.cx));
        p.y = std::clamp<LONG>(p.y, keep.y, keep.y + std::max<LONG>(0, keep.cy - box.cy));
    } else {
        WinMapWindowPoints(HWND_DESKTOP, parent, &p, 1);
    }
    return p;
}

// Entry fields with a margin get it around the template's text area.
PixelBox ItemBox(const DlgUnits& u, const DLGITEM& it) {
    PixelBox b = ToPixels(u, it.x, it.y, it.cx, it.cy);
    if (it.pszClass == WC_ENTRYFIELD && (it.flStyle & ES_MARGIN)) {
        LONG mx = 3, my = 3;
        b = {b.x - mx, b.y - my, b.cx + 2 * mx, b.cy + 2 * my};
    }
    return b;
}

// The running modal loops, innermost last (for the test hooks).
struct ModalStack {
    std::mutex m;
    std::vector<HWND> dialogs;
};
ModalStack& Modals() {
    static ModalStack s;
    return s;
}

struct ModalEntry {
    HWND hwnd;
    explicit ModalEntry(HWND h) : hwnd(h) {
        std::lock_guard<std::mutex> g(Modals().m);
        Modals().dialogs.push_back(h);
    }
    ~ModalEntry() {
        std::lock_guard<std::mutex> g(Modals().m);
        auto& v = Modals().dialogs;
        v.erase(std::remove(v.begin(), v.end(), hwnd), v.end());
    }
};

void GiveBackOwner(DialogState& st) {
    if (st.disabledOwner) {
        WinEnableWindow(st.disabledOwner, TRUE);
        st.disabledOwner = 0;
    }
}

}  // namespace

bool IsDialog(HWND hwnd) { return Dialogs().find(hwnd) != nullptr; }
std::shared_ptr<DialogState> FindDialog(HWND hwnd) { return Dialogs().find(hwnd); }

HWND InnermostModalDialog() {
    std::lock_guard<std::mutex> g(Modals().m);
    return Modals().dialogs.empty() ? 0 : Modals().dialogs.back();
}

ULONG RunningModalLoops() {
    std::lock_guard<std::mutex> g(Modals().m);
    return ULONG(Modals().dialogs.size());
}

HWND LoadDialogTemplate(HWND parent, HWND owner, PFNWP proc, const DLGTEMPLATE& t, PVOID createParams) {
    RegisterDialogClasses();
    if (!parent) parent = HWND_DESKTOP;
    if (owner && !WinIsWindow(0, owner)) owner = 0;
    const DlgUnits u = SystemDlgUnits();
    PixelBox box = ToPixels(u, 0, 0, t.cx, t.cy);
    box.x = u.x(t.x);
    box.y = u.y(t.y);
    POINTL at = Place(parent, owner, t, box);

    HWND focusBefore = WinQueryFocus(HWND_DESKTOP, FALSE);
    FRAMECDATA fcd{sizeof(FRAMECDATA), t.flCreateFlags, 0, t.id};
    HWND dlg =
        WinCreateWindow(parent, WC_FRAME, t.pszTitle ? t.pszTitle : "", t.flStyle & ~WS_VISIBLE, SHORT(at.x),
                        SHORT(at.y), SHORT(box.cx), SHORT(box.cy), owner, HWND_TOP, t.id, &fcd, nullptr);
    if (!dlg) {
        std::fprintf(stderr, "zeplo: dialog %u: the frame window cannot be created\n", unsigned(t.id));
        return 0;
    }
    auto st = Dialogs().get(dlg);
    st->dlgProc = proc ? proc : WinDefDlgProc;
    st->focusBefore = focusBefore;
    st->frameProc = WinSubclassWindow(dlg, DialogWndProc);

    if (t.flCreateFlags & FCF_SYSMENU && !WinWindowFromID(dlg, FID_SYSMENU))
        WinCreateWindow(dlg, WC_MENU, "", WS_VISIBLE, 0, 0, 0, 0, dlg, HWND_TOP, FID_SYSMENU, nullptr,
                        nullptr);

    for (USHORT i = 0; i < t.cItems && t.pItems; ++i) {
        const DLGITEM& it = t.pItems[i];
        PixelBox b = ItemBox(u, it);
        HWND ctl =
            WinCreateWindow(dlg, it.pszClass, it.pszText ? it.pszText : "", it.flStyle, SHORT(b.x),
                            SHORT(b.y), SHORT(b.cx), SHORT(b.cy), dlg, HWND_BOTTOM, it.id, nullptr, nullptr);
        if (!ctl) {
            std::fprintf(stderr, "zeplo: dialog %u: control %u cannot be created\n", unsigned(t.id),
                         unsigned(it.id));
            WinDestroyWindow(dlg);
            return 0;
        }
    }

    HWND first = NextTabStop(dlg, 0, TabDir::Next);
    bool procSetFocus = SHORT1FROMMR(WinSendMsg(dlg, WM_INITDLG, MPFROMHWND(first), createParams)) != 0;
    if (!WinIsWindow(0, dlg)) return 0;  // the procedure destroyed it
    if (st->dismissed) return dlg;       // ended during WM_INITDLG: stays hidden
    if (t.flStyle & WS_VISIBLE) WinShowWindow(dlg, TRUE);
    if (!procSetFocus) {
        HWND f = NextTabStop(dlg, 0, TabDir::Next);
        WinSetFocus(HWND_DESKTOP, f ? f : dlg);
    }
    return dlg;
}

}  // namespace zpm

using namespace zpm;

extern "C" {

PM_API HWND WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, USHORT idDlg,
                       PVOID pCreateParams) {
    const void* data = nullptr;
    ULONG cb = 0;
    USHORT rc = DosGetResource2(hmod, RT_DIALOG, idDlg, &data, &cb);
    if (rc != 0 || !data || cb < sizeof(DLGTEMPLATE)) {
        std::fprintf(stderr, "zeplo: dialog %u not found (rc = %u)\n", unsigned(idDlg), unsigned(rc));
        return 0;
    }
    return LoadDialogTemplate(hwndParent, hwndOwner, pfnDlgProc, *static_cast<const DLGTEMPLATE*>(data),
                              pCreateParams);
}

PM_API USHORT WinProcessDlg(HWND hwndDlg) {
    auto st = FindDialog(hwndDlg);
    if (!st) return DID_ERROR;
    if (!WinIsWindowVisible(hwndDlg) && !st->dismissed) WinShowWindow(hwndDlg, TRUE);
    HWND owner = WinQueryWindow(hwndDlg, QW_OWNER, FALSE);
    if (owner && WinIsWindowEnabled(owner) && !st->dismissed) {
        WinEnableWindow(owner, FALSE);
        st->disabledOwner = owner;
    }
    HAB hab = WinQueryAnchorBlock(hwndDlg);
    ModalEntry running(hwndDlg);
    QMSG qmsg{};
    while (!st->dismissed && WinIsWindow(hab, hwndDlg)) {
        if (!WinGetMsg(hab, &qmsg, 0, 0, 0)) {
            // A quit ends the dialog and stays, in this thread's queue, for
            // the loop that owns it.
            WinPostMsg(NULLHANDLE, WM_QUIT, qmsg.mp1, qmsg.mp2);
            st->result = DID_ERROR;
            break;
        }
        WinDispatchMsg(hab, &qmsg);
    }
    GiveBackOwner(*st);
    if (WinIsWindow(hab, hwndDlg)) WinShowWindow(hwndDlg, FALSE);
    if (st->focusBefore && WinIsWindow(hab, st->focusBefore) && WinIsWindowEnabled(st->focusBefore))
        WinSetFocus(HWND_DESKTOP, st->focusBefore);
    else if (owner && WinIsWindow(hab, owner))
        WinSetFocus(HWND_DESKTOP, owner);
    return st->result;
}

PM_API BOOL WinDismissDlg(HWND hwndDlg, USHORT usResult) {
    auto st = FindDialog(hwndDlg);
    if (!st) return FALSE;
    st->dismissed = true;
    st->result = usResult;
    GiveBackOwner(*st);
    WinShowWindow(hwndDlg, FALSE);
    return TRUE;
}

PM_API USHORT WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, USHORT idDlg,
                        PVOID pCreateParams) {
    HWND dlg = WinLoadDlg(hwndParent, hwndOwner, pfnDlgProc, hmod, idDlg, pCreateParams);
    if (!dlg) return DID_ERROR;
    USHORT r = WinProcessDlg(dlg);
    WinDestroyWindow(dlg);
    return r;
}

}  // extern "C"
