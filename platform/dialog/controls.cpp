// controls.cpp — what the controls share, and their registration.
#include "dialog/controls.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "core/lock.h"
#include "core/windraw.h"
#include "dialog/dialog.h"
#include "dialog/draw3d.h"
#include "window/classes.h"

namespace zpm {

HWND OwnerOf(HWND ctl) {
    HWND o = WinQueryWindow(ctl, QW_OWNER, FALSE);
    return o ? o : WinQueryWindow(ctl, QW_PARENT, FALSE);
}

MRESULT NotifyOwner(HWND ctl, USHORT code, MPARAM data) {
    HWND o = OwnerOf(ctl);
    if (!o || o == HWND_DESKTOP) return MRFROMSHORT(0);
    USHORT id = WinQueryWindowUShort(ctl, QWS_ID);
    return WinSendMsg(o, WM_CONTROL, MPFROM2SHORT(id, code), data);
}

MRESULT PassKeyOn(HWND ctl, MPARAM mp1, MPARAM mp2) {
    HWND o = OwnerOf(ctl);
    if (!o || o == HWND_DESKTOP) return MRFROMSHORT(FALSE);
    return WinSendMsg(o, WM_CHAR, mp1, mp2);
}

bool HasFocus(HWND hwnd) { return WinQueryFocus(HWND_DESKTOP, FALSE) == hwnd; }

void Redraw(HWND hwnd) { WinInvalidateRect(hwnd, nullptr, FALSE); }

MRESULT CopyText(const std::string& s, USHORT cchMax, PSZ buf) {
    if (!buf || cchMax == 0) return MRFROMSHORT(0);
    size_t n = std::min<size_t>(s.size(), size_t(cchMax) - 1);
    std::memcpy(buf, s.data(), n);
    buf[n] = '\0';
    return MRFROMSHORT(USHORT(n));
}

void PaintSysMenuButton(HPS hps, const RECTL& r, bool pressed) {
    look::Fill(hps, r, look::kFace);
    look::Bevel3D(hps, r, pressed ? look::Bevel::Sunken : look::Bevel::Raised);
    // The bar that stands for the menu: a short raised slot in the middle.
    LONG w = r.xRight - r.xLeft, h = r.yTop - r.yBottom;
    LONG bw = std::max<LONG>(w / 2, 4), bh = std::max<LONG>(h / 7, 2);
    LONG x = r.xLeft + (w - bw) / 2 + (pressed ? 1 : 0), y = r.yBottom + (h - bh) / 2 - (pressed ? 1 : 0);
    look::Fill(hps, RECTL{x, y, x + bw, y + bh}, look::kLight);
    look::Frame(hps, RECTL{x - 1, y - 1, x + bw + 1, y + bh + 1}, look::kDark);
}

void RegisterDialogClasses() {
    // Under the lock, so the window core's first class lookup (which lands
    // here with the lock held) and a dialog load cannot wait on each other.
    SystemLock lk;
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterSystemClass(WC_BUTTON, ButtonWndProc, 0, 0);
        RegisterSystemClass(WC_STATIC, StaticWndProc, 0, 0);
        RegisterSystemClass(WC_ENTRYFIELD, EntryFieldWndProc, 0, 0);
        RegisterSystemClass(WC_LISTBOX, ListBoxWndProc, 0, 0);
        RegisterSystemClass(WC_COMBOBOX, ComboBoxWndProc, CS_CLIPCHILDREN, 0);
        RegisterSystemClass(WC_MENU, MenuWndProc, CS_SAVEBITS, 0);
    });
}

namespace {
[[maybe_unused]] const bool kClassRegistrar = (SetDialogClassRegistrar(&RegisterDialogClasses), true);
}  // namespace

}  // namespace zpm
