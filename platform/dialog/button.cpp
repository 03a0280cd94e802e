// button.cpp — WC_BUTTON: push buttons (3-D, the default one with a heavier
// border), check boxes and radio buttons, automatic or not.  A push button
// posts WM_COMMAND to its owner; the others send WM_CONTROL BN_CLICKED.  An
// automatic radio button checks itself and unchecks the rest of its group.
#include <algorithm>
#include <string>

#include "dialog/controls.h"
#include "dialog/ctlstate.h"
#include "dialog/dlgnav.h"
#include "dialog/draw3d.h"
#include "dialog/mnemonic.h"

namespace zpm {
namespace {

// Hilite means drawn as pressed. It can go off while tracking stays on, when the pointer is
// dragged off the button; tracking lasts from button down to button up.
struct Button {
    USHORT check = 0;  // 0, 1, or 2 (indeterminate)
    bool hilite = false;
    bool tracking = false;
};

StateTable<Button>& Buttons() {
    static StateTable<Button> t;
    return t;
}

enum class Kind { Push, Check, Radio, ThreeState, User };

// The low four style bits are one number, not separate flags, so they are compared as a whole.
ULONG KindBits(HWND h) { return StyleOf(h) & 0x000F; }

Kind KindOf(HWND h) {
    switch (KindBits(h)) {
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
            return Kind::Check;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            return Kind::Radio;
        case BS_3STATE:
        case BS_AUTO3STATE:
            return Kind::ThreeState;
        case BS_USERBUTTON:
            return Kind::User;
        default:
            return Kind::Push;
    }
}

void SetCheck(HWND h, Button& b, USHORT v) {
    if (b.check == v) return;
    b.check = v;
    Redraw(h);
}

// The mouse, the space bar and BM_CLICK all end here. An automatic button changes its check before
// the owner is notified, so an owner that queries it then gets the new value; the other kinds
// leave the check to the owner.
void Click(HWND h, Button& b) {
    if (!WinIsWindowEnabled(h)) return;
    ULONG style = StyleOf(h);
    switch (KindBits(h)) {
        case BS_AUTOCHECKBOX:
            SetCheck(h, b, b.check ? 0 : 1);
            break;
        case BS_AUTO3STATE:
            // Cycles 0, 1, 2 and back to 0.
            SetCheck(h, b, USHORT((b.check + 1) % 3));
            break;
        case BS_AUTORADIOBUTTON:
            for (HWND o : GroupOf(h)) {
                // The others are cleared through BM_SETCHECK, so each one's own procedure updates
                // its state and repaints. Radio buttons that are not automatic keep their check.
                if (o != h && KindBits(o) == BS_AUTORADIOBUTTON)
                    WinSendMsg(o, BM_SETCHECK, MPFROMSHORT(0), MPVOID);
            }
            SetCheck(h, b, 1);
            break;
        default:
            break;
    }
    // User buttons take this path too; only push buttons go on to a command message.
    if (KindOf(h) != Kind::Push) {
        NotifyOwner(h, BN_CLICKED, MPFROMHWND(h));
        return;
    }
    USHORT id = WinQueryWindowUShort(h, QWS_ID);
    // With both style bits set, BS_SYSCOMMAND wins over BS_HELP.
    USHORT msg = (style & BS_SYSCOMMAND) ? WM_SYSCOMMAND : (style & BS_HELP) ? WM_HELP : WM_COMMAND;
    MPARAM mp1 = MPFROMSHORT(id), mp2 = MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE);
    HWND owner = OwnerOf(h);
    // Posted, as the owner expects it after the click; sent if the queue is full.
    if (!WinPostMsg(owner, msg, mp1, mp2)) WinSendMsg(owner, msg, mp1, mp2);
}

// ---- painting ----

// The heavier border marks the button Enter would press: the push button
// with the focus, else the default one.
bool ShowsAsDefault(HWND h, ULONG style) {
    if (HasFocus(h)) return true;
    if (!(style & BS_DEFAULT)) return false;
    HWND f = WinQueryFocus(HWND_DESKTOP, FALSE);
    // Only a push button under the same parent takes the border away: with the focus in a sibling
    // entry field the default button keeps it, with the focus on a sibling push button it loses
    // it.
    bool focusOnOtherPush = f && f != h &&
                            WinQueryWindow(f, QW_PARENT, FALSE) == WinQueryWindow(h, QW_PARENT, FALSE) &&
                            (DlgCodeOf(f) & DLGC_PUSHBUTTON);
    return !focusOnOtherPush;
}

void PaintPush(HWND h, HPS hps, const RECTL& rc, const Button& b, const std::string& text) {
    ULONG style = StyleOf(h);
    bool enabled = WinIsWindowEnabled(h);
    bool isDefault = ShowsAsDefault(h, style);
    look::Fill(hps, rc, look::kFace);
    RECTL r = rc;
    if (isDefault) {
        look::Frame(hps, r, look::kDark);
        // The dark frame uses the outermost pixel, so the bevel and text move in by one.
        r = look::Inset(r, 1);
    }
    // A pressed button gets this flat frame even with BS_NOBORDER, which only suppresses the
    // raised bevel.
    if (b.hilite) {
        look::Frame(hps, r, look::kShadow);
    } else if (!(style & BS_NOBORDER)) {
        look::Bevel3D(hps, r, look::Bevel::Raised);
    }
    RECTL tr = look::Inset(r, 2);
    // The y axis points up, so this moves the text one pixel right and one down, as if pushed in.
    if (b.hilite) WinOffsetRect(0, &tr, 1, -1);
    look::Text(hps, text, tr, enabled ? look::kText : look::kGrayText, look::kFace,
               DT_CENTER | DT_VCENTER | DT_MNEMONIC);
    if (HasFocus(h)) {
        LONG w = std::min<LONG>(look::TextWidth(hps, text) + 8, tr.xRight - tr.xLeft);
        LONG fh = look::SystemFont().height() + 2;
        LONG cx = (tr.xLeft + tr.xRight) / 2, cy = (tr.yBottom + tr.yTop) / 2;
        // Adding w back after subtracting w / 2 keeps odd sizes exact: a width of 9 runs from cx -
        // 4 to cx + 5.
        RECTL f{cx - w / 2, cy - fh / 2, cx - w / 2 + w, cy - fh / 2 + fh};
        f = RECTL{std::max(f.xLeft, tr.xLeft), std::max(f.yBottom, tr.yBottom), std::min(f.xRight, tr.xRight),
                  std::min(f.yTop, tr.yTop)};
        look::FocusRect(hps, f);
    }
}

// The box must be square, as its width alone gives the size s.
void PaintMark(HPS hps, const RECTL& box, Kind kind, USHORT check, bool pressed) {
    LONG s = box.xRight - box.xLeft;
    if (kind == Kind::Radio) {
        POINTL c{box.xLeft + s / 2, box.yBottom + s / 2};
        ARCPARAMS ap{s / 2, s / 2, 0, 0};
        GpiSetArcParams(hps, &ap);
        // One move serves all the arcs, since a full arc leaves the current position at its
        // centre. With a multiplier of 1 the radius is s / 2: a box of 14 gives a circle of radius
        // 7 and a dot of radius 3.
        GpiMove(hps, &c);
        GpiSetColor(hps, pressed ? look::kFace : look::kWell);
        GpiFullArc(hps, DRO_FILL, MAKEFIXED(1, 0));
        GpiSetColor(hps, look::kShadow);
        GpiFullArc(hps, DRO_OUTLINE, MAKEFIXED(1, 0));
        if (check) {
            ARCPARAMS dot{s / 4, s / 4, 0, 0};
            GpiSetArcParams(hps, &dot);
            GpiSetColor(hps, look::kDark);
            GpiFullArc(hps, DRO_OUTLINEFILL, MAKEFIXED(1, 0));
        }
        return;
    }
    look::Fill(hps, box, pressed ? look::kFace : look::kWell);
    look::Bevel3D(hps, box, look::Bevel::Sunken);
    if (check == 2) {
        look::Fill(hps, look::Inset(box, 4), look::kShadow);
    } else if (check) {
        // A tick, three pixels thick.
        LONG l = box.xLeft + 3, b = box.yBottom + 3, m = box.xLeft + s / 2 - 1, r = box.xRight - 4;
        GpiSetColor(hps, look::kDark);
        for (LONG k = 0; k < 3; ++k) {
            // For a 14 pixel box at the origin the first stroke runs from (3,7) down to (6,3) and
            // up to (10,8); each further stroke lies one pixel higher.
            POINTL a{l, b + s / 3 + k}, mid{m, b + k}, end{r, box.yTop - 4 + k - 2};
            GpiMove(hps, &a);
            GpiLine(hps, &mid);
            GpiLine(hps, &end);
        }
    }
}

constexpr LONG kMarkInset = 4;

void PaintCheck(HWND h, HPS hps, const RECTL& rc, const Button& b, const std::string& text) {
    bool enabled = WinIsWindowEnabled(h);
    look::Fill(hps, rc, look::kFace);
    LONG fh = look::SystemFont().height();
    // The mark is two pixels smaller than the font height and shrinks to fit the window, but not
    // below 6: a 20 pixel font in a window 12 high gives 12, in one 4 high it gives 6.
    LONG s = std::min<LONG>({fh - 2, rc.yTop - rc.yBottom, rc.xRight - rc.xLeft});
    s = std::max<LONG>(s, 6);
    LONG y = rc.yBottom + (rc.yTop - rc.yBottom - s) / 2;
    // Without text the mark sits in the middle (the corner buttons of a screen
    // outline); with text it keeps a gap to whatever stands left of the button.
    LONG x = text.empty() ? rc.xLeft + (rc.xRight - rc.xLeft - s) / 2 : rc.xLeft + kMarkInset;
    RECTL box{x, y, x + s, y + s};
    PaintMark(hps, box, KindOf(h), b.check, b.hilite);
    if (text.empty()) {
        if (HasFocus(h)) look::FocusRect(hps, look::Inset(box, -2));
        return;
    }
    RECTL tr{box.xRight + 5, rc.yBottom, rc.xRight, rc.yTop};
    look::Text(hps, text, tr, enabled ? look::kText : look::kGrayText, look::kFace,
               DT_LEFT | DT_VCENTER | DT_MNEMONIC);
    if (HasFocus(h)) {
        // Leaves two pixels on both sides of the text: a text 60 wide is framed from tr.xLeft - 2
        // to tr.xLeft + 62. The limit stops the frame at the window's right edge.
        LONG w = std::min<LONG>(look::TextWidth(hps, text) + 4, tr.xRight - tr.xLeft + 2);
        LONG cy = (rc.yBottom + rc.yTop) / 2;
        look::FocusRect(hps, RECTL{tr.xLeft - 2, std::max(rc.yBottom, cy - fh / 2 - 1), tr.xLeft - 2 + w,
                                   std::min(rc.yTop, cy - fh / 2 + fh + 1)});
    }
}

void Paint(HWND h, const Button& b) {
    HPS hps = WinBeginPaint(h, 0, nullptr);
    RECTL rc;
    WinQueryWindowRect(h, &rc);
    std::string text = WindowText(h);
    switch (KindOf(h)) {
        case Kind::Push:
            PaintPush(h, hps, rc, b, text);
            break;
        case Kind::User:
            // A user button gets only its background here, with no text, mark or focus frame.
            look::Fill(hps, rc, look::kFace);
            break;
        default:
            PaintCheck(h, hps, rc, b, text);
            break;
    }
    WinEndPaint(hps);
}

// The push button bit matters to this control as well: the default border and its repainting on
// focus changes test it on sibling windows. User buttons report themselves as check boxes.
USHORT DlgCode(HWND h) {
    switch (KindOf(h)) {
        case Kind::Push:
            return DLGC_BUTTON | DLGC_PUSHBUTTON | ((StyleOf(h) & BS_DEFAULT) ? DLGC_DEFAULT : 0);
        case Kind::Radio:
            return DLGC_BUTTON | DLGC_RADIOBUTTON;
        default:
            return DLGC_BUTTON | DLGC_CHECKBOX;
    }
}

// The right and top edges are outside: a button 20 wide takes x from 0 to 19.
bool Inside(HWND h, POINTL p) {
    RECTL r;
    WinQueryWindowRect(h, &r);
    return p.x >= r.xLeft && p.x < r.xRight && p.y >= r.yBottom && p.y < r.yTop;
}

}  // namespace

// Mouse and space bar work alike: pressing sets hilite, releasing clears it and calls Click. All
// handlers share the window's Button entry, which goes away with WM_DESTROY.
MRESULT EXPENTRY ButtonWndProc(HWND h, USHORT msg, MPARAM mp1, MPARAM mp2) {
    auto b = Buttons().get(h);
    switch (msg) {
        case WM_DESTROY:
            Buttons().erase(h);
            return MRFROMSHORT(0);
        case WM_PAINT:
            Paint(h, *b);
            return MRFROMSHORT(0);
        case WM_QUERYDLGCODE:
            return MRFROMSHORT(DlgCode(h));
        case WM_MATCHMNEMONIC:
            return MRFROMSHORT(MatchesMnemonic(WindowText(h), SHORT1FROMMP(mp1)));
        case BM_CLICK:
            Click(h, *b);
            return MRFROMSHORT(TRUE);
        case BM_QUERYCHECK:
            return MRFROMSHORT(b->check);
        // The index counts radio buttons only, so a check box in the group does not shift it. If
        // the second radio button is checked the answer is 1, if none is, -1.
        case BM_QUERYCHECKINDEX: {
            SHORT i = 0;
            for (HWND o : GroupOf(h)) {
                if (KindOf(o) == Kind::Radio) {
                    if (SHORT1FROMMR(WinSendMsg(o, BM_QUERYCHECK, MPVOID, MPVOID))) return MRFROMSHORT(i);
                    ++i;
                }
            }
            return MRFROMSHORT(-1);
        }
        case BM_SETCHECK: {
            USHORT old = b->check;
            USHORT v = SHORT1FROMMP(mp1);
            // A value of 5 becomes 2 on a three-state button and 1 on the others, so check stays
            // in the range the painting knows.
            SetCheck(h, *b, KindOf(h) == Kind::ThreeState ? USHORT(v > 2 ? 2 : v) : USHORT(v ? 1 : 0));
            return MRFROMSHORT(old);
        }
        case BM_QUERYHILITE:
            return MRFROMSHORT(b->hilite);
        case BM_SETHILITE: {
            bool old = b->hilite;
            b->hilite = SHORT1FROMMP(mp1) != 0;
            if (old != b->hilite) Redraw(h);
            return MRFROMSHORT(old);
        }
        case BM_SETDEFAULT: {
            ULONG s = StyleOf(h);
            // Only this button's style changes; other buttons keep their own BS_DEFAULT.
            WinSetWindowULong(h, QWL_STYLE, SHORT1FROMMP(mp1) ? (s | BS_DEFAULT) : (s & ~ULONG(BS_DEFAULT)));
            Redraw(h);
            return MRFROMSHORT(TRUE);
        }
        case WM_BUTTON1DOWN:
        case WM_BUTTON1DBLCLK:
            if (!WinIsWindowEnabled(h)) return MRFROMSHORT(TRUE);
            if (!(StyleOf(h) & BS_NOPOINTERFOCUS)) WinSetFocus(HWND_DESKTOP, h);
            // With the capture, moves and the release arrive here even outside the window. A
            // double click counts as another press, so the second of two quick clicks is not lost.
            WinSetCapture(HWND_DESKTOP, h);
            b->tracking = true;
            b->hilite = true;
            Redraw(h);
            return MRFROMSHORT(TRUE);
        case WM_MOUSEMOVE:
            if (b->tracking) {
                bool in = Inside(h, MousePos(mp1));
                // Repaints only when the pointer crosses the edge, not on each move.
                if (in != b->hilite) {
                    b->hilite = in;
                    Redraw(h);
                }
                return MRFROMSHORT(TRUE);
            }
            break;
        case WM_BUTTON1UP:
            if (b->tracking) {
                // Tracking, capture and hilite are all undone before Click, because the owner may
                // run code of its own, even a modal loop, while it is notified.
                b->tracking = false;
                WinSetCapture(HWND_DESKTOP, 0);
                bool in = Inside(h, MousePos(mp1));
                b->hilite = false;
                Redraw(h);
                if (in) Click(h, *b);
                return MRFROMSHORT(TRUE);
            }
            break;
        case WM_CHAR: {
            USHORT fs = SHORT1FROMMP(mp1), vk = SHORT2FROMMP(mp2);
            if ((fs & KC_VIRTUALKEY) && vk == VK_SPACE && !(fs & (KC_ALT | KC_CTRL))) {
                if (fs & KC_KEYUP) {
                    // Without a press seen here there is no click, so a space pressed in another
                    // window and released in this one does nothing.
                    if (b->hilite) {
                        b->hilite = false;
                        Redraw(h);
                        Click(h, *b);
                    }
                } else if (!b->hilite) {
                    // Repeated key-down messages find hilite already set and change nothing.
                    b->hilite = true;
                    Redraw(h);
                }
                return MRFROMSHORT(TRUE);
            }
            return PassKeyOn(h, mp1, mp2);
        }
        case WM_SETFOCUS:
            // Losing the focus cancels a press by the space bar, so a later key release cannot
            // click. A mouse press is left to its button-up message.
            if (!SHORT1FROMMP(mp2) && b->hilite && !b->tracking) b->hilite = false;
            Redraw(h);
            if (KindOf(h) == Kind::Push) {
                // The default button's border follows the focus.
                for (HWND s : ChildrenOf(WinQueryWindow(h, QW_PARENT, FALSE)))
                    if (s != h && (StyleOf(s) & BS_DEFAULT) && (DlgCodeOf(s) & DLGC_PUSHBUTTON)) Redraw(s);
            }
            return MRFROMSHORT(0);
        case WM_ENABLE:
        case WM_SHOW:
            Redraw(h);
            return MRFROMSHORT(0);
        case WM_SETWINDOWPARAMS: {
            // The default procedure goes first, so the repaint shows the new text.
            MRESULT r = WinDefWindowProc(h, msg, mp1, mp2);
            Redraw(h);
            return r;
        }
        default:
            break;
    }
    return WinDefWindowProc(h, msg, mp1, mp2);
}

}  // namespace zpm
