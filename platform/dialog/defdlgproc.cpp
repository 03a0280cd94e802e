// defdlgproc.cpp — WinDefDlgProc: what a dialog does with the messages its
// procedure leaves alone.  Keys: Esc cancels (WM_COMMAND DID_CANCEL), Enter
// presses the push button with the focus or else the default one, Tab and
// Shift+Tab walk the tab stops, arrows walk a group (checking automatic
// radio buttons as they go), Alt+letter (or the letter alone while a button
// or the dialog has the focus) clicks the control with that mnemonic, Alt+F4
// closes, Alt+F7 and Alt+F8 move and size it as the system menu's Move and
// Size do.  The mouse moves a dialog by its title bar and sizes one with a
// sizing border by that border.  A dialog that gets the focus hands it to
// its first tab stop.  Everything else goes to the frame.
#include <algorithm>

#include "dialog/controls.h"
#include "dialog/dialog.h"
#include "dialog/dlgnav.h"
#include "dialog/track.h"

namespace zpm {
namespace {

void Command(HWND dlg, USHORT id, USHORT source) {
    WinSendMsg(dlg, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(source, FALSE));
}

bool IsPushButton(HWND h) { return h && (DlgCodeOf(h) & DLGC_PUSHBUTTON); }

// The default push button: the one that says so in its style.
HWND DefaultButton(HWND dlg) {
    for (HWND h : ChildrenOf(dlg))
        if ((DlgCodeOf(h) & DLGC_DEFAULT) && CanTakeFocus(h)) return h;
    return 0;
}

void Click(HWND ctl) { WinSendMsg(ctl, BM_CLICK, MPFROMSHORT(FALSE), MPVOID); }

void FocusFirstTabStop(HWND dlg) {
    if (HWND f = NextTabStop(dlg, 0, TabDir::Next)) WinSetFocus(HWND_DESKTOP, f);
}

// Focus and, for automatic radio buttons, the check move together.
void FocusControl(HWND ctl, bool byArrow) {
    WinSetFocus(HWND_DESKTOP, ctl);
    USHORT code = DlgCodeOf(ctl);
    if (byArrow && (code & DLGC_RADIOBUTTON) && (StyleOf(ctl) & 0x000F) == BS_AUTORADIOBUTTON) Click(ctl);
}

bool Mnemonic(HWND dlg, unsigned ch) {
    HWND h = FindMnemonic(dlg, ch);
    if (!h || !WinIsWindowEnabled(h)) return false;
    USHORT code = DlgCodeOf(h);
    if (code & DLGC_STATIC) {
        // A label's mnemonic chooses the control after it.
        std::vector<HWND> kids = ChildrenOf(dlg);
        auto it = std::find(kids.begin(), kids.end(), h);
        for (++it; it != kids.end(); ++it) {
            if (CanTakeFocus(*it) && !(DlgCodeOf(*it) & DLGC_STATIC)) {
                WinSetFocus(HWND_DESKTOP, *it);
                return true;
            }
        }
        return false;
    }
    if (code & DLGC_BUTTON) {
        if (!(code & DLGC_PUSHBUTTON)) WinSetFocus(HWND_DESKTOP, h);
        Click(h);
        return true;
    }
    WinSetFocus(HWND_DESKTOP, h);
    return true;
}

bool Key(HWND dlg, USHORT fs, USHORT chr, USHORT vk) {
    if (fs & KC_KEYUP) return false;
    HWND focus = WinQueryFocus(HWND_DESKTOP, FALSE);
    if (focus == dlg || (focus && !WinIsChild(focus, dlg))) focus = 0;
    bool alt = fs & KC_ALT, shift = fs & KC_SHIFT;
    if (fs & KC_VIRTUALKEY) {
        switch (vk) {
            case VK_ESC:
                Command(dlg, DID_CANCEL, CMDSRC_ACCELERATOR);
                return true;
            case VK_NEWLINE:
            case VK_ENTER: {
                HWND b = IsPushButton(focus) ? focus : DefaultButton(dlg);
                if (b) Click(b);
                return true;
            }
            case VK_TAB:
            case VK_BACKTAB: {
                TabDir d = (vk == VK_BACKTAB || shift) ? TabDir::Previous : TabDir::Next;
                if (HWND n = NextTabStop(dlg, focus, d)) FocusControl(n, false);
                return true;
            }
            case VK_LEFT:
            case VK_UP:
            case VK_RIGHT:
            case VK_DOWN: {
                if (!focus) return true;
                TabDir d = (vk == VK_LEFT || vk == VK_UP) ? TabDir::Previous : TabDir::Next;
                if (HWND n = NextInGroup(focus, d)) FocusControl(n, true);
                return true;
            }
            case VK_F4:
                if (alt) {
                    WinSendMsg(dlg, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE),
                               MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
                    return true;
                }
                break;
            case VK_F7:
            case VK_F8:
                if (alt) {
                    USHORT sc = vk == VK_F7 ? SC_MOVE : SC_SIZE;
                    HWND m = WinWindowFromID(dlg, FID_SYSMENU);
                    if (m && SHORT1FROMMR(WinSendMsg(m, MM_ISITEMVALID, MPFROM2SHORT(sc, FALSE), MPVOID)))
                        WinSendMsg(dlg, WM_SYSCOMMAND, MPFROMSHORT(sc),
                                   MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
                    return true;
                }
                break;
            case VK_SPACE:
                if (alt) {
                    if (HWND m = WinWindowFromID(dlg, FID_SYSMENU))
                        WinSendMsg(m, ZM_SHOWSYSMENU, MPVOID, MPVOID);
                    return true;
                }
                break;
            default:
                break;
        }
    }
    if ((fs & KC_CHAR) || (alt && chr)) {
        bool plainOk = !focus || (DlgCodeOf(focus) & DLGC_BUTTON);
        if (chr > ' ' && (alt || plainOk)) return Mnemonic(dlg, chr);
    }
    return false;
}

}  // namespace

}  // namespace zpm

using namespace zpm;

extern "C" PM_API MRESULT WinDefDlgProc(HWND hwndDlg, USHORT msg, MPARAM mp1, MPARAM mp2) {
    auto st = FindDialog(hwndDlg);
    if (!st) return WinDefWindowProc(hwndDlg, msg, mp1, mp2);
    if (MRESULT r; TrackMessage(hwndDlg, msg, mp1, mp2, &r)) return r;
    switch (msg) {
        case WM_INITDLG:
            return MRFROMSHORT(FALSE);
        case WM_COMMAND: {
            USHORT id = SHORT1FROMMP(mp1);
            if (id == DID_OK || id == DID_CANCEL) WinDismissDlg(hwndDlg, id);
            return MRFROMSHORT(0);
        }
        case WM_CLOSE:
            Command(hwndDlg, DID_CANCEL, CMDSRC_OTHER);
            return MRFROMSHORT(0);
        case WM_SYSCOMMAND:
            switch (SHORT1FROMMP(mp1)) {
                case SC_CLOSE:
                    WinSendMsg(hwndDlg, WM_CLOSE, MPVOID, MPVOID);
                    break;
                case SC_MOVE:
                    BeginKeyboardTrack(hwndDlg, TrackKind::Move);
                    break;
                case SC_SIZE:
                    BeginKeyboardTrack(hwndDlg, TrackKind::Size);
                    break;
                default:
                    break;
            }
            return MRFROMSHORT(0);
        case WM_CHAR:
            return MRFROMSHORT(Key(hwndDlg, SHORT1FROMMP(mp1), SHORT1FROMMP(mp2), SHORT2FROMMP(mp2)));
        case WM_CONTROL:
            return MRFROMSHORT(0);
        case WM_SETWINDOWPARAMS:
        case WM_ACTIVATE: {
            // The title bar shows the title and whether the dialog is active.
            MRESULT r = st->frameProc ? st->frameProc(hwndDlg, msg, mp1, mp2)
                                      : WinDefWindowProc(hwndDlg, msg, mp1, mp2);
            WinInvalidateRect(hwndDlg, nullptr, FALSE);
            return r;
        }
        case WM_SETFOCUS:
            // Typed keys belong to a control, not to the frame (where letters
            // would act as mnemonics); a keyboard move keeps them itself.
            // Posted, so that the clicks a starting dialog posts to its radio
            // buttons come first and the focus lands on the checked one.
            if (SHORT1FROMMP(mp2) && !IsTracking(hwndDlg) &&
                !WinPostMsg(hwndDlg, ZM_FOCUSFIRST, MPVOID, MPVOID))
                FocusFirstTabStop(hwndDlg);
            return MRFROMSHORT(0);
        case ZM_FOCUSFIRST:
            if (WinQueryFocus(HWND_DESKTOP, FALSE) == hwndDlg && !IsTracking(hwndDlg))
                FocusFirstTabStop(hwndDlg);
            return MRFROMSHORT(0);
        case WM_BUTTON1DOWN:
            BeginMouseTrack(hwndDlg, MousePos(mp1));
            return MRFROMSHORT(TRUE);
        case WM_SIZE:
            // The title bar and its button hang from the top edge.
            if (HWND m = WinWindowFromID(hwndDlg, FID_SYSMENU)) PlaceSysMenu(m);
            WinInvalidateRect(hwndDlg, nullptr, FALSE);
            break;
        default:
            break;
    }
    return st->frameProc ? st->frameProc(hwndDlg, msg, mp1, mp2) : WinDefWindowProc(hwndDlg, msg, mp1, mp2);
}
