// static.cpp — WC_STATIC: text (DT_LEFT/DT_CENTER/DT_RIGHT, DT_VCENTER,
// DT_WORDBREAK, "~" mnemonics), group boxes (an etched frame with the text
// at the top left), filled and framed rectangles, and the built-in icons of
// message boxes (SS_ICON with the text "#1" … "#4").
#include <algorithm>
#include <string>

#include "dialog/controls.h"
#include "dialog/dialog.h"
#include "dialog/dlgnav.h"
#include "dialog/draw3d.h"
#include "dialog/icons.h"
#include "dialog/mnemonic.h"
#include "dialog/wrap.h"

namespace zpm {
namespace {

constexpr ULONG kTypeMask = 0x007F;
constexpr ULONG kTextFlags =
    DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM | DT_WORDBREAK | DT_MNEMONIC | DT_HALFTONE;

void PaintText(HWND h, HPS hps, const RECTL& rc, ULONG style) {
    std::string text = WindowText(h);
    look::Fill(hps, rc, look::kFace);
    LONG fg = (WinIsWindowEnabled(h) && !(style & DT_HALFTONE)) ? look::kText : look::kGrayText;
    USHORT flags = USHORT(style & kTextFlags & ~ULONG(DT_WORDBREAK | DT_HALFTONE)) | DT_MNEMONIC;
    if (!(style & DT_WORDBREAK) && text.find('\n') == std::string::npos) {
        look::Text(hps, text, rc, fg, look::kFace, flags);
        return;
    }
    // Our own line breaking, one WinDrawText per line, top down.
    LONG lh = look::SystemFont().height();
    auto lines =
        WrapText(text, rc.xRight - rc.xLeft, [hps](std::string_view s) { return look::TextWidth(hps, s); });
    LONG total = LONG(lines.size()) * lh;
    LONG top = rc.yTop;
    if (style & DT_VCENTER)
        top = rc.yTop - std::max<LONG>(0, (rc.yTop - rc.yBottom - total) / 2);
    else if (style & DT_BOTTOM)
        top = rc.yBottom + std::min<LONG>(total, rc.yTop - rc.yBottom);
    USHORT lineFlags = USHORT((flags & ~(DT_VCENTER | DT_BOTTOM)) | DT_TOP);
    for (const std::string& line : lines) {
        if (top - lh < rc.yBottom - lh / 2) break;  // no room for another line
        look::Text(hps, line, RECTL{rc.xLeft, top - lh, rc.xRight, top}, fg, look::kFace, lineFlags);
        top -= lh;
    }
}

// The controls of the group lie below the box in the z-order, so once the
// box has painted they are asked to paint again, on top of it.
void RepaintControlsInside(HWND h) {
    HWND parent = WinQueryWindow(h, QW_PARENT, FALSE);
    SWP box{};
    WinQueryWindowPos(h, &box);
    bool below = false;
    for (HWND s : ChildrenOf(parent)) {
        if (s == h) {
            below = true;
            continue;
        }
        if (!below || !WinIsWindowVisible(s)) continue;
        SWP c{};
        WinQueryWindowPos(s, &c);
        bool overlaps =
            c.x < box.x + box.cx && box.x < c.x + c.cx && c.y < box.y + box.cy && box.y < c.y + c.cy;
        if (overlaps) WinInvalidateRect(s, nullptr, TRUE);
    }
}

// The title breaks the top line with the same gap on both sides; blanks
// at its ends would only make one side's gap wider.
void PaintGroupBox(HWND h, HPS hps, const RECTL& rc) {
    std::string text = WindowText(h);
    size_t first = text.find_first_not_of(' '), last = text.find_last_not_of(' ');
    text = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    LONG fh = look::SystemFont().height();
    look::Fill(hps, rc, look::kFace);
    RECTL frame = rc;
    frame.yTop = rc.yTop - (text.empty() ? 0 : fh / 2);
    look::Etched(hps, frame);
    if (text.empty()) return;
    constexpr LONG kIndent = 6, kGap = 3;
    LONG w = look::TextWidth(hps, text);
    RECTL gap{rc.xLeft + kIndent, rc.yTop - fh, std::min(rc.xRight - 2, rc.xLeft + kIndent + kGap + w + kGap),
              rc.yTop};
    look::Fill(hps, gap, look::kFace);
    RECTL tr{gap.xLeft + kGap, gap.yBottom, std::max(gap.xLeft + kGap, gap.xRight - kGap), gap.yTop};
    look::Text(hps, text, tr, WinIsWindowEnabled(h) ? look::kText : look::kGrayText, look::kFace,
               DT_LEFT | DT_TOP | DT_MNEMONIC);
}

void Paint(HWND h) {
    HPS hps = WinBeginPaint(h, 0, nullptr);
    RECTL rc;
    WinQueryWindowRect(h, &rc);
    ULONG style = StyleOf(h);
    switch (style & kTypeMask) {
        case SS_TEXT:
            PaintText(h, hps, rc, style);
            break;
        case SS_GROUPBOX:
            PaintGroupBox(h, hps, rc);
            break;
        case SS_FGNDRECT:
            look::Fill(hps, rc, look::kDark);
            break;
        case SS_HALFTONERECT:
            look::Fill(hps, rc, look::kShadow);
            break;
        case SS_BKGNDRECT:
            look::Fill(hps, rc, look::kWell);
            break;
        // Frames are filled with the background colour (0), so that drawing
        // inside them, and erasing with colour 0, looks as meant.
        case SS_FGNDFRAME:
            look::Fill(hps, rc, look::kWell);
            look::Frame(hps, rc, look::kDark);
            break;
        case SS_HALFTONEFRAME:
            look::Fill(hps, rc, look::kWell);
            look::Frame(hps, rc, look::kShadow);
            break;
        case SS_BKGNDFRAME:
            look::Fill(hps, rc, look::kWell);
            look::Frame(hps, rc, look::kFace);
            break;
        case SS_ICON: {
            look::Fill(hps, rc, look::kFace);
            std::string t = WindowText(h);
            int id = (t.size() > 1 && t[0] == '#') ? std::atoi(t.c_str() + 1) : 0;
            PaintIcon(hps, rc, id);
            break;
        }
        default:
            look::Fill(hps, rc, look::kFace);
            break;
    }
    WinEndPaint(hps);
    if ((style & kTypeMask) == SS_GROUPBOX) RepaintControlsInside(h);
}

// Statics let the mouse through to the control under them, so that radio
// buttons inside a group box (which lies above them) can be clicked.
MRESULT PassMouseOn(HWND h, USHORT msg, MPARAM mp1, MPARAM mp2) {
    POINTL p = MousePos(mp1);
    WinMapWindowPoints(h, HWND_DESKTOP, &p, 1);
    HWND parent = WinQueryWindow(h, QW_PARENT, FALSE);
    bool below = false;
    for (HWND s : ChildrenOf(parent)) {
        if (s == h) {
            below = true;
            continue;
        }
        if (!below || !WinIsWindowVisible(s) || !WinIsWindowEnabled(s)) continue;
        POINTL q = p;
        WinMapWindowPoints(HWND_DESKTOP, s, &q, 1);
        SWP swp{};
        WinQueryWindowPos(s, &swp);
        if (q.x < 0 || q.y < 0 || q.x >= swp.cx || q.y >= swp.cy) continue;
        return WinSendMsg(s, msg, MPFROM2SHORT(q.x, q.y), mp2);
    }
    // Nothing under it: the dialog itself.
    POINTL d = p;
    WinMapWindowPoints(HWND_DESKTOP, parent, &d, 1);
    return WinSendMsg(parent, msg, MPFROM2SHORT(d.x, d.y), mp2);
}

}  // namespace

MRESULT EXPENTRY StaticWndProc(HWND h, USHORT msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_PAINT:
            Paint(h);
            return MRFROMSHORT(0);
        case WM_QUERYDLGCODE:
            return MRFROMSHORT(DLGC_STATIC);
        case WM_MATCHMNEMONIC:
            return MRFROMSHORT((StyleOf(h) & kTypeMask) == SS_TEXT &&
                               MatchesMnemonic(WindowText(h), SHORT1FROMMP(mp1)));
        case WM_SETWINDOWPARAMS: {
            MRESULT r = WinDefWindowProc(h, msg, mp1, mp2);
            Redraw(h);
            return r;
        }
        case WM_ENABLE:
            Redraw(h);
            return MRFROMSHORT(0);
        case WM_CHAR:
            return PassKeyOn(h, mp1, mp2);
        case WM_BUTTON1DOWN:
        case WM_BUTTON1UP:
        case WM_BUTTON1DBLCLK:
        case WM_BUTTON2DOWN:
        case WM_BUTTON2UP:
        case WM_MOUSEMOVE:
            return PassMouseOn(h, msg, mp1, mp2);
        default:
            break;
    }
    return WinDefWindowProc(h, msg, mp1, mp2);
}

}  // namespace zpm
