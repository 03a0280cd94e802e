// menu.cpp — WC_MENU as the system menu of a dialog (FID_SYSMENU): the
// button at the left of the title bar and the popup it opens, with the items
// Restore, Move, Size, Minimize, Maximize and Close (SC_* ids; the ones a
// dialog cannot do are greyed).  MM_REMOVEITEM/MM_DELETEITEM remove items,
// MM_SETITEMTEXT renames one.  Choosing an item posts WM_SYSCOMMAND to the
// dialog.  The popup is a top-level window so that it is not cut off by a
// small dialog; the keyboard stays with the menu window while it is open.
#include <algorithm>
#include <string>
#include <vector>

#include "dialog/controls.h"
#include "dialog/ctlstate.h"
#include "dialog/dialog.h"
#include "dialog/dlgnav.h"
#include "dialog/draw3d.h"
#include "dialog/mnemonic.h"

namespace zpm {
namespace {

struct Item {
    USHORT id;
    std::string text;  // "~Close\tAlt+F4": the part after the tab is the accelerator
    bool enabled;
};

// State of one menu window. A nonzero popup means the menu is open; hot is the highlighted row, -1
// for none, and may be a greyed row while the mouse is over it. focusBefore is the window that had
// the focus when the menu was last opened.
struct Menu {
    bool initialised = false;
    std::vector<Item> items;
    HWND popup = 0;
    int hot = -1;
    HWND focusBefore = 0;
};

StateTable<Menu>& Menus() {
    static StateTable<Menu> t;
    return t;
}
StateTable<HWND>& PopupOwners() {  // popup -> its menu window
    static StateTable<HWND> t;
    return t;
}

constexpr const char kPopupClass[] = "ZpmSystemMenuPopup";
constexpr LONG kPad = 3;

// Open sizes the popup with this height, PaintPopup draws with it and RowAt divides by it, so the
// three must keep using the same value.
LONG RowHeight() { return look::SystemFont().height() + 6; }

void Init(HWND h, Menu& m) {
    if (m.initialised) return;
    // Set before the placement below, so that a message reaching MenuWndProc during it does not
    // fill the items a second time.
    m.initialised = true;
    m.items = {
        {SC_RESTORE, "~Restore\tAlt+F5", false},    {SC_MOVE, "~Move\tAlt+F7", true},
        {SC_SIZE, "~Size\tAlt+F8", false},          {SC_MINIMIZE, "Mi~nimize\tAlt+F9", false},
        {SC_MAXIMIZE, "Ma~ximize\tAlt+F10", false}, {SC_CLOSE, "~Close\tAlt+F4", true},
    };
    // Size is enabled only if the parent frame has a sizing border; the other items keep the state
    // given in the table.
    for (Item& it : m.items)
        if (it.id == SC_SIZE)
            it.enabled = FrameCreateFlags(WinQueryWindow(h, QW_PARENT, FALSE)) & FCF_SIZEBORDER;
    PlaceSysMenu(h);
}

}  // namespace

// Puts a square button as high as the title bar at the frame's top left, inside the border. Window
// coordinates start at the bottom, so a frame 200 high with a border of 4 and a title bar of 20
// gives y = 176. The result depends on the frame's height at the time of the call.
void PlaceSysMenu(HWND h) {
    HWND frame = WinQueryWindow(h, QW_PARENT, FALSE);
    RECTL r;
    WinQueryWindowRect(frame, &r);
    LONG b = FrameBorderWidth(FrameCreateFlags(frame));
    LONG t = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
    if (t <= 0) t = 20;
    WinSetWindowPos(h, 0, SHORT(b), SHORT(r.yTop - b - t), SHORT(t), SHORT(t), SWP_MOVE | SWP_SIZE);
}

namespace {

// Items are looked up by id because a removal shifts the positions of those after it.
int IndexOf(const Menu& m, USHORT id) {
    for (size_t i = 0; i < m.items.size(); ++i)
        if (m.items[i].id == id) return int(i);
    return -1;
}

// "~Close\tAlt+F4" gives "~Close" and "Alt+F4"; without a tab the accelerator part is empty.
std::pair<std::string, std::string> Split(const std::string& t) {
    size_t tab = t.find('\t');
    if (tab == std::string::npos) return {t, {}};
    return {t.substr(0, tab), t.substr(tab + 1)};
}

// Does nothing when the menu is closed. The popup field is cleared before any window call, so that
// the focus change below, which can bring WM_SETFOCUS back to MenuWndProc, finds the menu already
// closed.
void Close(HWND h, Menu& m) {
    if (!m.popup) return;
    HWND p = m.popup;
    m.popup = 0;
    m.hot = -1;
    if (WinQueryCapture(HWND_DESKTOP, FALSE) == p) WinSetCapture(HWND_DESKTOP, 0);
    // Without its entry the popup's last messages go to the default procedure instead of a menu
    // that is closing.
    PopupOwners().erase(p);
    WinDestroyWindow(p);
    // The focus is handed back only while the menu window still has it; if it has gone elsewhere
    // it stays there. The frame takes it when the earlier window no longer exists.
    if (HasFocus(h)) {
        HWND back = m.focusBefore && WinIsWindow(0, m.focusBefore) ? m.focusBefore
                                                                   : WinQueryWindow(h, QW_PARENT, FALSE);
        WinSetFocus(HWND_DESKTOP, back);
    }
    Redraw(h);
}

void Choose(HWND h, Menu& m, int i, bool byMouse) {
    // Enter with no highlighted row arrives here as -1. That and a greyed item leave the popup
    // open.
    if (i < 0 || size_t(i) >= m.items.size() || !m.items[size_t(i)].enabled) return;
    USHORT id = m.items[size_t(i)].id;
    Close(h, m);
    HWND frame = WinQueryWindow(h, QW_PARENT, FALSE);
    MPARAM mp1 = MPFROMSHORT(id), mp2 = MPFROM2SHORT(CMDSRC_MENU, byMouse);
    // Posted, so that the dialog handles the command after this call has unwound; sent directly
    // only if posting fails.
    if (!WinPostMsg(frame, WM_SYSCOMMAND, mp1, mp2)) WinSendMsg(frame, WM_SYSCOMMAND, mp1, mp2);
}

MRESULT EXPENTRY PopupWndProc(HWND p, USHORT msg, MPARAM mp1, MPARAM mp2);

void Open(HWND h, Menu& m) {
    if (m.popup || m.items.empty()) return;
    static bool registered = false;
    // A failed registration leaves the flag false, so the next opening tries again.
    if (!registered) registered = WinRegisterClass(0, kPopupClass, PopupWndProc, CS_SAVEBITS, 0);
    HPS hps = WinGetPS(h);
    LONG wText = 0, wAccel = 0;
    for (const Item& it : m.items) {
        auto [text, accel] = Split(it.text);
        // The "~" is not drawn as a character, so it is left out of the measured width.
        std::string plain;
        for (char c : text)
            if (c != '~') plain += c;
        wText = std::max(wText, look::TextWidth(hps, plain));
        wAccel = std::max(wAccel, look::TextWidth(hps, accel));
    }
    WinReleasePS(hps);
    // The two columns are measured separately, as the widest label and the widest accelerator may
    // be in different rows. Of the 48 extra pixels, 6 are the side padding and 12 and 10 the
    // insets used in PaintPopup, which leaves 20 between the columns.
    LONG cx = wText + wAccel + 48, cy = LONG(m.items.size()) * RowHeight() + 2 * kPad;
    POINTL at{0, 0};
    WinMapWindowPoints(h, HWND_DESKTOP, &at, 1);
    // The popup hangs from the button's lower edge. If it would pass the bottom of the screen it
    // goes above instead, held below the screen's top: with the button at y 100, a height of 126
    // and rows of 20, y is -26 and becomes 120.
    LONG y = at.y - cy;
    if (y < 0) y = std::min<LONG>(at.y + RowHeight(), WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - cy);
    // Must be read before the focus moves to the menu window below, or Close would have nothing
    // else to return to.
    m.focusBefore = WinQueryFocus(HWND_DESKTOP, FALSE);
    m.hot = -1;
    HWND popup =
        WinCreateWindow(HWND_DESKTOP, kPopupClass, "", WS_SAVEBITS, SHORT(at.x), SHORT(std::max<LONG>(y, 0)),
                        SHORT(cx), SHORT(cy), h, HWND_TOP, 0, nullptr, nullptr);
    // The popup field is still 0 here, so a failed creation leaves the menu closed.
    if (!popup) return;
    *PopupOwners().get(popup) = h;
    m.popup = popup;
    WinShowWindow(popup, TRUE);
    // Keys go to the menu window and its Key function, while the capture brings the mouse to the
    // popup even outside its area, which is how a click elsewhere is noticed.
    WinSetFocus(HWND_DESKTOP, h);
    WinSetCapture(HWND_DESKTOP, popup);
    Redraw(h);
}

// Row under a point in popup coordinates, or -1 outside the rows, the padding included.
int RowAt(HWND p, const Menu& m, POINTL pt) {
    RECTL r;
    WinQueryWindowRect(p, &r);
    if (pt.x < r.xLeft || pt.x >= r.xRight || pt.y < r.yBottom + kPad || pt.y >= r.yTop - kPad) return -1;
    // Rows count from the top while y grows upwards. With a height of 126 and rows of 20, y 122
    // down to 103 is row 0 and 102 begins row 1, the same edges that PaintPopup fills.
    int i = int((r.yTop - kPad - 1 - pt.y) / RowHeight());
    return i >= 0 && size_t(i) < m.items.size() ? i : -1;
}

void PaintPopup(HWND p, const Menu& m) {
    HPS hps = WinBeginPaint(p, 0, nullptr);
    RECTL rc;
    WinQueryWindowRect(p, &rc);
    look::Fill(hps, rc, look::kFace);
    look::Frame(hps, rc, look::kDark);
    look::Bevel3D(hps, look::Inset(rc, 1), look::Bevel::Raised);
    LONG rh = RowHeight();
    for (size_t i = 0; i < m.items.size(); ++i) {
        LONG top = rc.yTop - kPad - LONG(i) * rh;
        RECTL row{rc.xLeft + kPad, top - rh, rc.xRight - kPad, top};
        // The mouse can rest on a greyed row, which is then still drawn without the highlight.
        bool hot = int(i) == m.hot && m.items[i].enabled;
        LONG bg = hot ? look::kSelection : look::kFace;
        LONG fg = !m.items[i].enabled ? look::kGrayText : hot ? look::kSelectionText : look::kText;
        look::Fill(hps, row, bg);
        auto [text, accel] = Split(m.items[i].text);
        look::Text(hps, text, RECTL{row.xLeft + 12, row.yBottom, row.xRight, row.yTop}, fg, bg,
                   DT_LEFT | DT_VCENTER | DT_MNEMONIC);
        look::Text(hps, accel, RECTL{row.xLeft, row.yBottom, row.xRight - 10, row.yTop}, fg, bg,
                   DT_RIGHT | DT_VCENTER);
    }
    WinEndPaint(hps);
}

MRESULT EXPENTRY PopupWndProc(HWND p, USHORT msg, MPARAM mp1, MPARAM mp2) {
    // Messages that come while Open is still creating the popup, or after Close has dropped the
    // entry, find no owner and get the default handling.
    auto owner = PopupOwners().find(p);
    HWND h = owner ? *owner : 0;
    auto m = h ? Menus().find(h) : nullptr;
    if (!m) return WinDefWindowProc(p, msg, mp1, mp2);
    switch (msg) {
        case WM_PAINT:
            PaintPopup(p, *m);
            return MRFROMSHORT(0);
        case WM_MOUSEMOVE: {
            int i = RowAt(p, *m, MousePos(mp1));
            // Redraws only when the row changes, not on each mouse movement.
            if (i != m->hot) {
                m->hot = i;
                Redraw(p);
            }
            return MRFROMSHORT(TRUE);
        }
        case WM_BUTTON1DOWN:
            if (RowAt(p, *m, MousePos(mp1)) < 0) Close(h, *m);  // a click elsewhere closes it
            return MRFROMSHORT(TRUE);
        case WM_BUTTON1UP: {
            int i = RowAt(p, *m, MousePos(mp1));
            // Choosing on release lets the user press the button, drag to an item and let go. A
            // release outside the rows is ignored, so the click that opened the menu does not
            // close it again there.
            if (i >= 0) Choose(h, *m, i, true);
            return MRFROMSHORT(TRUE);
        }
        case WM_CHAR:
            return WinSendMsg(h, msg, mp1, mp2);
        default:
            break;
    }
    return WinDefWindowProc(p, msg, mp1, mp2);
}

// Returns true when the key is used up; false lets MenuWndProc pass it on, as it does for key
// releases and whenever the menu is closed.
bool Key(HWND h, Menu& m, USHORT fs, USHORT chr, USHORT vk) {
    if (!m.popup || (fs & KC_KEYUP)) return false;
    int n = int(m.items.size());
    // Moves the highlight by one with wrapping and skips greyed items. From no highlight, Down
    // starts at row 0 and Up at the last row. With only Move and Close enabled, Down goes to 1 and
    // then to 5. At most n steps are made, so the loop ends even if all items are greyed.
    auto step = [&](int d) {
        for (int k = 0; k < n; ++k) {
            m.hot = ((m.hot < 0 ? (d > 0 ? -1 : 0) : m.hot) + d + n) % n;
            if (m.items[size_t(m.hot)].enabled) break;
        }
        Redraw(m.popup);
    };
    if (fs & KC_VIRTUALKEY) {
        switch (vk) {
            case VK_ESC:
                Close(h, m);
                return true;
            case VK_UP:
                step(-1);
                return true;
            case VK_DOWN:
                step(+1);
                return true;
            case VK_NEWLINE:
            case VK_ENTER:
                Choose(h, m, m.hot, false);
                return true;
            // Swallowed, so that Tab does not move the focus away from the open menu.
            case VK_TAB:
                return true;
            default:
                break;
        }
    }
    // An open menu uses up printable characters even when none matches: "n" belongs to Minimize,
    // but does nothing while that is greyed.
    if ((fs & KC_CHAR) && chr > ' ') {
        for (int i = 0; i < n; ++i)
            if (m.items[size_t(i)].enabled && MatchesMnemonic(m.items[size_t(i)].text, chr)) {
                Choose(h, m, i, false);
                return true;
            }
        return true;
    }
    return false;
}

}  // namespace

MRESULT EXPENTRY MenuWndProc(HWND h, USHORT msg, MPARAM mp1, MPARAM mp2) {
    auto m = Menus().get(h);
    // Items are filled in on the first message of whatever kind, so a query finds them before the
    // menu was ever opened. Destruction is left out, since it would place a window that is going
    // away.
    if (msg != WM_DESTROY) Init(h, *m);
    switch (msg) {
        case WM_DESTROY:
            // Destroyed directly rather than through Close, which would also move the focus and
            // redraw this window.
            if (m->popup) {
                PopupOwners().erase(m->popup);
                WinDestroyWindow(m->popup);
            }
            Menus().erase(h);
            return MRFROMSHORT(0);
        case WM_PAINT: {
            HPS hps = WinBeginPaint(h, 0, nullptr);
            RECTL r;
            WinQueryWindowRect(h, &r);
            PaintSysMenuButton(hps, r, m->popup != 0);
            WinEndPaint(hps);
            return MRFROMSHORT(0);
        }
        case WM_QUERYDLGCODE:
            return MRFROMSHORT(DLGC_MENU);
        case ZM_SHOWSYSMENU:
        case WM_BUTTON1DOWN:
            if (m->popup)
                Close(h, *m);
            else
                Open(h, *m);
            return MRFROMSHORT(TRUE);
        case WM_BUTTON1DBLCLK:
            // A double click on the button closes the window, as on a frame.
            Close(h, *m);
            WinPostMsg(WinQueryWindow(h, QW_PARENT, FALSE), WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE),
                       MPFROM2SHORT(CMDSRC_MENU, TRUE));
            return MRFROMSHORT(TRUE);
        case WM_CHAR:
            if (Key(h, *m, SHORT1FROMMP(mp1), SHORT1FROMMP(mp2), SHORT2FROMMP(mp2))) return MRFROMSHORT(TRUE);
            return PassKeyOn(h, mp1, mp2);
        case WM_SETFOCUS:
            // A false mp2 means the focus is being lost and mp1 names the window that gets it. The
            // menu closes unless that is its own popup.
            if (!SHORT1FROMMP(mp2) && m->popup) {
                HWND f = HWNDFROMMP(mp1);
                if (f != m->popup) Close(h, *m);
            }
            return MRFROMSHORT(0);
        case MM_QUERYITEMCOUNT:
            return MRFROMSHORT(USHORT(m->items.size()));
        case MM_REMOVEITEM:
        case MM_DELETEITEM: {
            int i = IndexOf(*m, SHORT1FROMMP(mp1));
            // An unknown id removes nothing; the reply is the number of items left in either case.
            if (i >= 0) m->items.erase(m->items.begin() + i);
            return MRFROMSHORT(USHORT(m->items.size()));
        }
        case MM_SETITEMTEXT: {
            int i = IndexOf(*m, SHORT1FROMMP(mp1));
            if (i < 0) return MRFROMSHORT(FALSE);
            PCSZ t = static_cast<PCSZ>(mp2);
            // A null text is stored as empty. The new string also replaces the mnemonic and the
            // accelerator shown, while id and enabled state stay.
            m->items[size_t(i)].text = t ? t : "";
            return MRFROMSHORT(TRUE);
        }
        case MM_QUERYITEMTEXT: {
            int i = IndexOf(*m, SHORT1FROMMP(mp1));
            PSZ buf = static_cast<PSZ>(mp2);
            if (i < 0) {
                // For an unknown id the buffer still gets an empty string, provided it exists and
                // has room for the terminator.
                if (buf && SHORT2FROMMP(mp1)) buf[0] = '\0';
                return MRFROMSHORT(0);
            }
            return CopyText(m->items[size_t(i)].text, SHORT2FROMMP(mp1), buf);
        }
        case MM_QUERYITEMTEXTLENGTH: {
            int i = IndexOf(*m, SHORT1FROMMP(mp1));
            return MRFROMSHORT(i < 0 ? 0 : USHORT(m->items[size_t(i)].text.size()));
        }
        case MM_ITEMPOSITIONFROMID:
            // An unknown id gives -1, which the casts carry as 0xFFFF.
            return MRFROMSHORT(USHORT(SHORT(IndexOf(*m, SHORT1FROMMP(mp1)))));
        case MM_ITEMIDFROMPOSITION: {
            // Read as signed, so that 0xFFFF counts as -1 and is refused.
            SHORT pos = SHORT(SHORT1FROMMP(mp1));
            if (pos < 0 || size_t(pos) >= m->items.size()) return MRFROMSHORT(USHORT(SHORT(MIT_ERROR)));
            return MRFROMSHORT(m->items[size_t(pos)].id);
        }
        case MM_ISITEMVALID: {
            int i = IndexOf(*m, SHORT1FROMMP(mp1));
            return MRFROMSHORT(i >= 0 && m->items[size_t(i)].enabled);
        }
        default:
            break;
    }
    return WinDefWindowProc(h, msg, mp1, mp2);
}

}  // namespace zpm
