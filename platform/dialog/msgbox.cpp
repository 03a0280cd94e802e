// msgbox.cpp — WinMessageBox: a modal box with the word-wrapped text, an
// icon and the buttons of its style, returning the MBID_ of the button
// pressed.  Every box is also written to stderr as "caption: text"; with
// ZPM_MSGBOX=stderr that is all that happens and the default button's id
// (the first button's unless MB_DEFBUTTON2/3 says otherwise) comes back at
// once, for unattended runs.
//
// The caption stands in a title bar; MB_MOVEABLE adds the system menu and
// lets the box be dragged.  Esc chooses Cancel where the box has one, and
// closes a box with a single button as that button; otherwise it does
// nothing.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dialog/ctlstate.h"
#include "dialog/dialog.h"
#include "dialog/dlgunits.h"
#include "dialog/draw3d.h"
#include "dialog/wrap.h"

namespace zpm {
namespace {

struct Button {
    USHORT id;
    const char* text;
};

std::vector<Button> ButtonsOf(USHORT style) {
    switch (style & 0x000F) {
        case MB_OKCANCEL:
            return {{MBID_OK, "OK"}, {MBID_CANCEL, "Cancel"}};
        case MB_RETRYCANCEL:
            return {{MBID_RETRY, "~Retry"}, {MBID_CANCEL, "Cancel"}};
        case MB_ABORTRETRYIGNORE:
            return {{MBID_ABORT, "~Abort"}, {MBID_RETRY, "~Retry"}, {MBID_IGNORE, "~Ignore"}};
        case MB_YESNO:
            return {{MBID_YES, "~Yes"}, {MBID_NO, "~No"}};
        case MB_YESNOCANCEL:
            return {{MBID_YES, "~Yes"}, {MBID_NO, "~No"}, {MBID_CANCEL, "Cancel"}};
        case MB_CANCEL:
            return {{MBID_CANCEL, "Cancel"}};
        case MB_ENTER:
            return {{MBID_ENTER, "~Enter"}};
        case MB_ENTERCANCEL:
            return {{MBID_ENTER, "~Enter"}, {MBID_CANCEL, "Cancel"}};
        default:
            return {{MBID_OK, "OK"}};
    }
}

size_t DefaultIndex(USHORT style, size_t count) {
    size_t i = (style & MB_DEFBUTTON3) ? 2 : (style & MB_DEFBUTTON2) ? 1 : 0;
    return i < count ? i : 0;
}

USHORT IconOf(USHORT style) {
    switch (style & 0x00F0) {
        case MB_ICONHAND:
            return kIconHand;
        case MB_ICONEXCLAMATION:
            return kIconExclamation;
        case MB_ICONQUESTION:
            return kIconQuestion;
        case MB_ICONASTERISK:
            return kIconAsterisk;
        default:
            return 0;
    }
}

// What Esc (DID_CANCEL) means for this box; 0 = nothing.
USHORT EscapeResult(const std::vector<Button>& buttons) {
    for (const Button& b : buttons)
        if (b.id == MBID_CANCEL) return MBID_CANCEL;
    return buttons.size() == 1 ? buttons[0].id : 0;
}

struct Box {
    USHORT escape = 0;
    bool moveable = false;
};

StateTable<Box>& Boxes() {
    static StateTable<Box> t;
    return t;
}

MRESULT EXPENTRY MsgBoxProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_INITDLG:
            *Boxes().get(hwnd) = *static_cast<const Box*>(mp2);
            return MRFROMSHORT(FALSE);
        case WM_DESTROY:
            Boxes().erase(hwnd);
            break;
        case WM_COMMAND: {
            USHORT id = SHORT1FROMMP(mp1);
            auto box = Boxes().find(hwnd);
            // DID_CANCEL comes from Esc and Close as well as from a Cancel button.
            if (id == DID_CANCEL && SHORT1FROMMP(mp2) != CMDSRC_PUSHBUTTON) id = box ? box->escape : 0;
            if (id && id != MBID_HELP) WinDismissDlg(hwnd, id);
            return MRFROMSHORT(0);
        }
        case WM_BUTTON1DOWN:
            // Only a moveable box follows its title bar.
            if (auto box = Boxes().find(hwnd); box && !box->moveable) return MRFROMSHORT(TRUE);
            break;
        default:
            break;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

void WriteToStderr(const std::string& caption, const std::string& text) {
    // Captions such as "Zeplo! fatal error:" bring their own colon.
    const bool colon = !caption.empty() && caption.back() == ':';
    std::string line = caption + (colon ? " " : ": ") + text + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

bool OnlyStderr() {
    const char* m = std::getenv("ZPM_MSGBOX");
    return m && std::strcmp(m, "stderr") == 0;
}

}  // namespace
}  // namespace zpm

using namespace zpm;

extern "C" PM_API USHORT WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption,
                                       USHORT idWindow, USHORT flStyle) {
    std::string text = pszText ? pszText : "";
    std::string caption = pszCaption ? pszCaption : "";
    std::vector<Button> buttons = ButtonsOf(flStyle);
    size_t def = DefaultIndex(flStyle, buttons.size());
    WriteToStderr(caption, text);
    if (OnlyStderr()) return buttons[def].id;

    // Layout in pixels, turned into a template in dialog units.
    const DlgUnits u = SystemDlgUnits();
    const look::Font f = look::SystemFont();
    USHORT icon = IconOf(flStyle);
    const LONG iconSize = icon ? 40 : 0;
    const LONG margin = 12, gap = icon ? 14 : 0;
    HPS hps = WinGetPS(HWND_DESKTOP);
    auto width = [hps](std::string_view s) { return look::TextWidth(hps, s); };
    LONG maxText = std::max<LONG>(u.x(4 * 46), 200);  // about 46 average characters a line
    std::vector<std::string> lines = WrapText(text, maxText, width);
    LONG textW = 0;
    for (const std::string& l : lines) textW = std::max(textW, width(l));
    LONG btnW = u.x(4 * 10), btnH = f.height() + 12, btnGap = 8;
    for (const Button& b : buttons) btnW = std::max(btnW, width(b.text) + 24);
    if (hps) WinReleasePS(hps);
    LONG textH = std::max<LONG>(LONG(lines.size()) * f.height(), 1);
    LONG allButtons = LONG(buttons.size()) * btnW + LONG(buttons.size() - 1) * btnGap;
    LONG border = WinQuerySysValue(HWND_DESKTOP, SV_CXDLGFRAME);
    bool moveable = flStyle & MB_MOVEABLE;
    // The caption is always shown in a title bar; a moveable box also has a
    // system menu and can be dragged.
    LONG title = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
    LONG innerW = std::max(iconSize + gap + textW, allButtons);
    LONG cx = innerW + 2 * margin + 2 * border;
    LONG bodyH = std::max(iconSize, textH);
    LONG cy = 2 * border + title + margin + bodyH + margin + 4 + btnH + margin;

    // Controls are placed in pixels; the template wants units, so convert back
    // and let the loader round the same way.
    auto ux = [&](LONG px) { return SHORT((px * 4 + u.charWidth / 2) / u.charWidth); };
    auto uy = [&](LONG px) { return SHORT((px * 8 + u.charHeight / 2) / u.charHeight); };
    std::vector<DLGITEM> items;
    std::string iconText = "#" + std::to_string(icon);
    LONG bodyTop = cy - border - title - margin;
    LONG textX = border + margin + iconSize + gap;
    if (icon)
        items.push_back({WC_STATIC, iconText.c_str(), 10, ux(border + margin), uy(bodyTop - iconSize),
                         ux(iconSize), uy(iconSize), WS_VISIBLE | SS_ICON});
    // The text stands beside the icon, centred on it when it is short.
    LONG textTop = bodyTop - std::max<LONG>(0, (iconSize - textH) / 2);
    items.push_back({WC_STATIC, text.c_str(), 11, ux(textX), uy(textTop - textH - 2),
                     ux(cx - border - margin - textX + 4), uy(textH + 2),
                     WS_VISIBLE | SS_TEXT | DT_LEFT | DT_TOP | DT_WORDBREAK});
    LONG bx = (cx - allButtons) / 2;
    for (size_t i = 0; i < buttons.size(); ++i) {
        ULONG style =
            WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | (i == 0 ? WS_GROUP : 0) | (i == def ? BS_DEFAULT : 0);
        items.push_back({WC_BUTTON, buttons[i].text, buttons[i].id, ux(bx + LONG(i) * (btnW + btnGap)),
                         uy(border + margin), ux(btnW), uy(btnH), style});
    }
    if (flStyle & MB_HELP) {
        // Help does not end the box; it asks the owner for help.
        items.push_back({WC_BUTTON, "Help", MBID_HELP, ux(cx - border - margin - btnW), uy(border + margin),
                         ux(btnW), uy(btnH), WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_HELP});
    }
    ULONG fcf = FCF_DLGBORDER | FCF_TITLEBAR | (moveable ? FCF_SYSMENU : 0);
    DLGTEMPLATE t{caption.c_str(),     idWindow, 0, 0, ux(cx), uy(cy), WS_SAVEBITS, fcf, items.data(),
                  USHORT(items.size())};
    Box box{EscapeResult(buttons), moveable};
    if (!hwndParent) hwndParent = HWND_DESKTOP;
    HWND dlg = LoadDialogTemplate(hwndParent, hwndOwner, MsgBoxProc, t, &box);
    if (!dlg) return MBID_ERROR;
    if (HWND b = WinWindowFromID(dlg, buttons[def].id)) WinSetFocus(HWND_DESKTOP, b);
    USHORT r = WinProcessDlg(dlg);
    WinDestroyWindow(dlg);
    return r;
}
