// combobox.cpp — WC_COMBOBOX, drop-down kinds (CBS_DROPDOWNLIST: a list to
// choose from; CBS_DROPDOWN: an entry field beside it).  The template gives
// the whole box, list included; closed, the window keeps only the top line,
// and opening grows it back (raised above its siblings) with a list box
// inside.  The LM_* messages go to that list.  A click on an item of the open
// list selects it and closes the list; a double click or Enter also sends
// CBN_ENTER.  Esc closes it and brings back the selection it opened with,
// and goes no further (the dialog stays); every change of the selection
// sends CBN_LBSELECT.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "dialog/controls.h"
#include "dialog/ctlstate.h"
#include "dialog/dialog.h"
#include "dialog/dlgnav.h"
#include "dialog/draw3d.h"

namespace zpm {
namespace {

// Presents a combo box as one window that owns a list box and, for the entry kind, an entry field,
// and turns their notifications into CBN_* ones for its owner. The first message other than
// WM_DESTROY builds the children through Init. Show switches the open flag and Place derives the
// geometry from it, so the flag must be set before Place runs. Reports from the list arrive as
// WM_CONTROL, update the text through SyncText and then go to the owner. A click that closes the
// list starts a capture and a timer, which StopAwaiting ends.
constexpr USHORT kListId = 0x00F1, kEntryId = 0x00F2;
constexpr USHORT kSecondClickTimer = 0x7F01;

struct Combo {
    bool initialised = false;
    SWP full{};           // the template's box, in the parent's coordinates
    LONG lineHeight = 0;  // the closed height
    // An entry of 0 marks the list-only kind; painting, focus and text handling all branch on it.
    HWND list = 0, entry = 0;
    bool open = false;
    HWND behind = 0;  // the sibling above it before it was raised
    // Recorded by Show on opening, so that Key can undo the browsing on Esc.
    SHORT selAtOpen = LIT_NONE;
    // After a click closed the list, the combo box holds the pointer for
    // the double-click time, so that the second press of a double click
    // confirms instead of landing on whatever lay under the list.
    bool awaitSecond = false;
    ULONG clickTime = 0;
    // Window coordinates would not do: the origin is the bottom left corner, which moves up when
    // the list closes.
    POINTL clickAt{};  // desktop coordinates
};

StateTable<Combo>& Combos() {
    static StateTable<Combo> t;
    return t;
}

bool IsDropDown(HWND h) { return (StyleOf(h) & 0x000F) == CBS_DROPDOWN; }

// The button is as wide as the line is high, but at least 16: a line of 24 gives 24, a line of 12
// gives 16.
LONG ButtonWidth(const Combo& c) { return std::max<LONG>(c.lineHeight, 16); }

void Place(HWND h, Combo& c) {
    LONG cx = c.full.cx, lh = c.lineHeight;
    // Open, the list ends after its last whole row.
    LONG cy = c.open ? lh + ListBoxWholeRowsHeight(std::max<LONG>(c.full.cy - lh, 0)) : lh;
    // Coordinates grow upwards, so y is worked out from the fixed top edge. With full.y 100,
    // full.cy 120 and a line of 24, the closed box sits at y 196; open with 90 worth of whole rows
    // it is 114 high at y 106. Both end at 220.
    WinSetWindowPos(h, 0, c.full.x, SHORT(c.full.y + c.full.cy - cy), SHORT(cx), SHORT(cy),
                    SWP_MOVE | SWP_SIZE);
    if (c.entry)
        WinSetWindowPos(c.entry, 0, 0, SHORT(cy - lh), SHORT(cx - ButtonWidth(c)), SHORT(lh),
                        SWP_MOVE | SWP_SIZE);
    WinSetWindowPos(c.list, 0, 0, 0, SHORT(cx), SHORT(std::max<LONG>(cy - lh, 0)),
                    SWP_MOVE | SWP_SIZE | (c.open ? SWP_SHOW : SWP_HIDE));
}

void Init(HWND h, Combo& c) {
    if (c.initialised) return;
    // Set before anything else, because creating and placing the children can send messages back
    // to this window, and each of those calls Init again.
    c.initialised = true;
    WinQueryWindowPos(h, &c.full);
    // A font height of 16 gives a line of 24, but never more than the template's box; a box of
    // height 0 still gets a line of 1.
    c.lineHeight = std::min<LONG>(look::SystemFont().height() + 8, std::max<LONG>(c.full.cy, 1));
    c.list =
        WinCreateWindow(h, WC_LISTBOX, "", 0, 0, 0, c.full.cx, 0, h, HWND_TOP, kListId, nullptr, nullptr);
    WinSendMsg(c.list, ZM_COMBOLISTCLICK, MPFROMSHORT(TRUE), MPVOID);
    if (IsDropDown(h))
        c.entry =
            WinCreateWindow(h, WC_ENTRYFIELD, WindowText(h).c_str(), WS_VISIBLE | ES_MARGIN | ES_AUTOSCROLL,
                            0, 0, 0, 0, h, HWND_TOP, kEntryId, nullptr, nullptr);
    Place(h, c);
}

SHORT Selection(const Combo& c) {
    // The cast to SHORT brings back the sign, so that no selection (LIT_NONE) is negative and
    // callers can test for it with a comparison against 0.
    return SHORT(SHORT1FROMMR(WinSendMsg(c.list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID)));
}

std::string SelectedText(const Combo& c) {
    SHORT i = Selection(c);
    if (i < 0) return {};
    SHORT n = SHORT(SHORT1FROMMR(WinSendMsg(c.list, LM_QUERYITEMTEXTLENGTH, MPFROMSHORT(i), MPVOID)));
    if (n <= 0) return {};
    // One byte more than the text, for the terminator the list writes; the resize then drops it. A
    // text of 5 is fetched into 6 bytes.
    std::string s(size_t(n) + 1, '\0');
    WinSendMsg(c.list, LM_QUERYITEMTEXT, MPFROM2SHORT(i, n + 1), MPFROMP(s.data()));
    s.resize(size_t(n));
    return s;
}

// The combo's text follows its selection.
void SyncText(HWND h, Combo& c) {
    std::string t = SelectedText(c);
    if (c.entry) {
        // SelectedText is empty both for no selection and for an empty item. Only the second
        // clears the entry field; with nothing selected, what the user typed stays.
        if (!t.empty() || Selection(c) >= 0) WinSetWindowText(c.entry, t.c_str());
        return;
    }
    WinDefWindowProc(h, WM_SETWINDOWPARAMS, MPFROMP(t.c_str()), MPVOID);
    Redraw(h);
}

void FocusSelf(HWND h, const Combo& c) { WinSetFocus(HWND_DESKTOP, c.entry ? c.entry : h); }

void Show(HWND h, Combo& c, bool open) {
    if (c.open == open) return;
    if (open) {
        // The selection and the sibling above must be read before the box is raised and the list
        // takes the focus; closing relies on both.
        c.selAtOpen = Selection(c);
        c.behind = WinQueryWindow(h, QW_PREV, FALSE);
        c.open = true;
        WinSetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
        Place(h, c);
        WinSetFocus(HWND_DESKTOP, c.list);
        NotifyOwner(h, CBN_SHOWLIST, MPFROMHWND(h));
    } else {
        // Asked before Place hides the list, which may itself move the focus. If the focus had
        // already gone elsewhere, closing must not pull it back.
        bool hadFocus = HasFocus(c.list);
        // Cleared first, so that an LN_KILLFOCUS arriving while the list is hidden finds the box
        // closed and does nothing.
        c.open = false;
        Place(h, c);
        // Back to its place in the z-order, which is the tab order.
        WinSetWindowPos(h, c.behind && WinIsWindow(0, c.behind) ? c.behind : HWND_TOP, 0, 0, 0, 0,
                        SWP_ZORDER);
        if (hadFocus) FocusSelf(h, c);
    }
    Redraw(h);
}

void Paint(HWND h, Combo& c) {
    HPS hps = WinBeginPaint(h, 0, nullptr);
    RECTL rc;
    WinQueryWindowRect(h, &rc);
    LONG lh = c.lineHeight, bw = ButtonWidth(c);
    // Just the top line is drawn here, measured down from the top edge so that it stays put when
    // the box is open; the children paint themselves.
    RECTL line{rc.xLeft, rc.yTop - lh, rc.xRight, rc.yTop};
    RECTL btn{line.xRight - bw, line.yBottom, line.xRight, line.yTop};
    if (!c.entry) {
        RECTL well{line.xLeft, line.yBottom, btn.xLeft, line.yTop};
        bool enabled = WinIsWindowEnabled(h);
        look::Fill(hps, well, enabled ? look::kWell : look::kFace);
        look::Bevel3D(hps, well, look::Bevel::Sunken);
        RECTL tr = look::Inset(well, 3);
        bool focus = HasFocus(h);
        std::string t = WindowText(h);
        if (focus && !t.empty()) {
            RECTL hl{tr.xLeft - 1, tr.yBottom, std::min(tr.xLeft + look::TextWidth(hps, t) + 3, tr.xRight),
                     tr.yTop};
            look::Fill(hps, hl, look::kSelection);
            look::Text(hps, t, RECTL{tr.xLeft + 1, tr.yBottom, tr.xRight, tr.yTop}, look::kSelectionText,
                       look::kSelection, DT_LEFT | DT_VCENTER);
            look::FocusRect(hps, hl);
        } else {
            look::Text(hps, t, RECTL{tr.xLeft + 1, tr.yBottom, tr.xRight, tr.yTop},
                       enabled ? look::kText : look::kGrayText, look::kWell, DT_LEFT | DT_VCENTER);
            if (focus) look::FocusRect(hps, tr);
        }
    }
    look::Fill(hps, btn, look::kFace);
    look::Bevel3D(hps, btn, c.open ? look::Bevel::Sunken : look::Bevel::Raised);
    LONG cx = (btn.xLeft + btn.xRight) / 2, cy = (btn.yBottom + btn.yTop) / 2;
    LONG s = std::max<LONG>(3, bw / 4);
    // Rows shrink as y falls, so the arrow points down. With a button 24 wide, s is 6: the first
    // row runs from cx-5 to cx+5 at cy+3, the last is a single point at cy-2, and the bar below
    // lies at cy-5.
    for (LONG k = 0; k < s; ++k)
        look::HLine(hps, cx - (s - 1 - k), cx + (s - 1 - k), cy + s / 2 - k, look::kDark);
    look::HLine(hps, cx - s + 1, cx + s - 1, cy - s / 2 - 2, look::kDark);
    WinEndPaint(hps);
}

void AwaitSecondClick(HWND h, Combo& c) {
    c.awaitSecond = true;
    c.clickTime = WinQueryMsgTime(0);
    WinQueryMsgPos(0, &c.clickAt);
    WinSetCapture(HWND_DESKTOP, h);
    WinStartTimer(0, h, kSecondClickTimer, USHORT(WinQuerySysValue(HWND_DESKTOP, SV_DBLCLKTIME)));
}

void StopAwaiting(HWND h, Combo& c) {
    // Makes the call harmless when nothing is awaited, so every path that might end the wait can
    // call it.
    if (!c.awaitSecond) return;
    c.awaitSecond = false;
    WinStopTimer(0, h, kSecondClickTimer);
    // The capture is released only if this window still holds it; another window may have taken it
    // meanwhile.
    if (WinQueryCapture(HWND_DESKTOP, FALSE) == h) WinSetCapture(HWND_DESKTOP, 0);
}

// Whether the pointer message being handled is still within double-click
// reach of the click that closed the list.
bool NearTheClick(const Combo& c) {
    POINTL p{};
    WinQueryMsgPos(0, &p);
    ULONG dt = WinQueryMsgTime(0) - c.clickTime;
    return dt <= ULONG(WinQuerySysValue(HWND_DESKTOP, SV_DBLCLKTIME)) &&
           std::abs(p.x - c.clickAt.x) <= WinQuerySysValue(HWND_DESKTOP, SV_CXDBLCLK) &&
           std::abs(p.y - c.clickAt.y) <= WinQuerySysValue(HWND_DESKTOP, SV_CYDBLCLK);
}

// Returns true for a key that is used up; on false the window procedure passes the key to the
// owner.
bool Key(HWND h, Combo& c, USHORT fs, USHORT vk) {
    if (fs & KC_KEYUP || !(fs & KC_VIRTUALKEY)) return false;
    if (c.open) {
        if (vk == VK_ESC) {
            Show(h, c, false);
            SHORT now = Selection(c);
            if (now != c.selAtOpen) {
                // Opened on item 2 and moved to 5, Esc selects 2 again. Opened with nothing
                // selected, there is no item to go back to, so item 5 is deselected instead.
                if (c.selAtOpen >= 0)
                    WinSendMsg(c.list, LM_SELECTITEM, MPFROMSHORT(c.selAtOpen), MPFROMSHORT(TRUE));
                else
                    WinSendMsg(c.list, LM_SELECTITEM, MPFROMSHORT(now), MPFROMSHORT(FALSE));
            }
            return true;
        }
        // Closing first gives the focus back from the list and restores the tab order, so the
        // dialog's search for the next tab stop starts from the right place.
        if (vk == VK_TAB || vk == VK_BACKTAB) Show(h, c, false);  // then on to the dialog
        return false;
    }
    if ((vk == VK_DOWN && (fs & KC_ALT)) || vk == VK_F4) {
        Show(h, c, true);
        return true;
    }
    if (vk == VK_UP || vk == VK_DOWN) {
        // Closed, the arrows walk the list.
        WinSendMsg(c.list, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY, 1, 0), MPFROM2SHORT(0, vk));
        return true;
    }
    return false;
}

}  // namespace

MRESULT EXPENTRY ComboBoxWndProc(HWND h, USHORT msg, MPARAM mp1, MPARAM mp2) {
    auto c = Combos().get(h);
    if (msg != WM_DESTROY) Init(h, *c);
    switch (msg) {
        case WM_DESTROY:
            StopAwaiting(h, *c);
            Combos().erase(h);
            return MRFROMSHORT(0);
        case WM_PAINT:
            Paint(h, *c);
            return MRFROMSHORT(0);
        case WM_QUERYDLGCODE:
            // No code bits are claimed, so the dialog does not take plain letters as mnemonics
            // while this box has the focus, as it does for buttons.
            return MRFROMSHORT(0);
        case LM_QUERYITEMCOUNT:
        case LM_INSERTITEM:
        case LM_SETTOPINDEX:
        case LM_QUERYSELECTION:
        case LM_QUERYITEMTEXTLENGTH:
        case LM_QUERYITEMTEXT:
        case LM_SETITEMHANDLE:
        case LM_QUERYITEMHANDLE:
        case LM_SEARCHSTRING:
        case LM_QUERYTOPINDEX:
            return WinSendMsg(c->list, msg, mp1, mp2);
        // These can change which item is selected or what it says, so the displayed text is
        // refreshed before the caller gets the result.
        case LM_DELETEITEM:
        case LM_DELETEALL:
        case LM_SELECTITEM:
        case LM_SETITEMTEXT: {
            MRESULT r = WinSendMsg(c->list, msg, mp1, mp2);
            SyncText(h, *c);
            return r;
        }
        case CBM_SHOWLIST:
            Show(h, *c, SHORT1FROMMP(mp1) != 0);
            return MRFROMSHORT(TRUE);
        case CBM_ISLISTSHOWING:
            return MRFROMSHORT(c->open);
        case CBM_HILITE:
            return MRFROMSHORT(FALSE);
        case WM_CONTROL: {
            USHORT id = SHORT1FROMMP(mp1), code = SHORT2FROMMP(mp1);
            if (id == kListId) {
                switch (code) {
                    case LN_SELECT:
                        // The text is brought up to date first, so an owner that reads it while
                        // handling CBN_LBSELECT sees the new choice.
                        SyncText(h, *c);
                        NotifyOwner(h, CBN_LBSELECT, MPFROMHWND(h));
                        break;
                    case ZN_LISTCLICKED:
                        Show(h, *c, false);
                        AwaitSecondClick(h, *c);
                        break;
                    case LN_ENTER:
                        // The wait and the open list are finished before the owner hears of it,
                        // since its handler may well dismiss the dialog.
                        StopAwaiting(h, *c);
                        Show(h, *c, false);
                        NotifyOwner(h, CBN_ENTER, MPFROMHWND(h));
                        break;
                    case LN_KILLFOCUS: {
                        HWND f = WinQueryFocus(HWND_DESKTOP, FALSE);
                        // Focus moving among the box, its entry field and its list keeps the list
                        // open; only a move outside closes it.
                        if (c->open && f != h && f != c->entry && f != c->list) Show(h, *c, false);
                        break;
                    }
                    default:
                        break;
                }
            } else if (id == kEntryId && code == EN_CHANGE) {
                std::string t = WindowText(c->entry);
                // Stored through the default procedure, because this window's own
                // WM_SETWINDOWPARAMS case would write the text back into the entry field that just
                // reported it.
                WinDefWindowProc(h, WM_SETWINDOWPARAMS, MPFROMP(t.c_str()), MPVOID);
                NotifyOwner(h, CBN_EFCHANGE, MPFROMHWND(h));
            }
            return MRFROMSHORT(0);
        }
        case WM_SETWINDOWPARAMS:
            if (c->entry) {
                WinSetWindowText(c->entry, mp1 ? static_cast<PCSZ>(mp1) : "");
                return MRFROMSHORT(TRUE);
            }
            break;
        case WM_TIMER:
            if (SHORT1FROMMP(mp1) != kSecondClickTimer) break;
            StopAwaiting(h, *c);
            return MRFROMSHORT(0);
        case WM_MOUSEMOVE:
            // Moving out of reach ends the wait early, so the pointer is not held for the whole
            // double-click time.
            if (c->awaitSecond && !NearTheClick(*c)) StopAwaiting(h, *c);
            break;
        case WM_BUTTON1UP:
            if (c->awaitSecond) return MRFROMSHORT(TRUE);
            break;
        case WM_BUTTON1DOWN:
        case WM_BUTTON1DBLCLK: {
            if (c->awaitSecond) {
                // A press in time and in reach confirms the choice. A later or more distant one is
                // dropped outside the box, while inside it is handled below as an ordinary click.
                bool second = NearTheClick(*c);
                StopAwaiting(h, *c);
                if (second) {
                    NotifyOwner(h, CBN_ENTER, MPFROMHWND(h));
                    return MRFROMSHORT(TRUE);
                }
                RECTL rc;
                WinQueryWindowRect(h, &rc);
                POINTL p = MousePos(mp1);
                if (p.x < rc.xLeft || p.x >= rc.xRight || p.y < rc.yBottom || p.y >= rc.yTop)
                    return MRFROMSHORT(TRUE);  // meant for what lay under the list: dropped
            }
            if (!WinIsWindowEnabled(h)) return MRFROMSHORT(TRUE);
            POINTL p = MousePos(mp1);
            RECTL rc;
            WinQueryWindowRect(h, &rc);
            // In a box 120 wide with a button of 24, x from 96 on counts as the button.
            bool onButton = p.x >= rc.xRight - ButtonWidth(*c);
            if (c->open) {
                Show(h, *c, false);
            } else {
                FocusSelf(h, *c);
                if (!c->entry || onButton) Show(h, *c, true);
            }
            return MRFROMSHORT(TRUE);
        }
        case WM_CHAR:
            if (Key(h, *c, SHORT1FROMMP(mp1), SHORT2FROMMP(mp2))) return MRFROMSHORT(TRUE);
            return PassKeyOn(h, mp1, mp2);
        case WM_SETFOCUS:
            // mp2 is nonzero when the focus arrives; the entry field then takes it so that typing
            // lands there. Gain and loss both redraw, as Paint shows the focus.
            if (SHORT1FROMMP(mp2) && c->entry) WinSetFocus(HWND_DESKTOP, c->entry);
            Redraw(h);
            return MRFROMSHORT(0);
        case WM_ENABLE:
            WinEnableWindow(c->list, SHORT1FROMMP(mp1));
            if (c->entry) WinEnableWindow(c->entry, SHORT1FROMMP(mp1));
            Redraw(h);
            return MRFROMSHORT(0);
        default:
            break;
    }
    return WinDefWindowProc(h, msg, mp1, mp2);
}

}  // namespace zpm
