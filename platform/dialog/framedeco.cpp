// framedeco.cpp — how a frame window looks: a dialog border (a dark outline
// and a raised edge) or a sizing border, the title bar (dark blue when the
// window is active, grey when not, the title centred in white), and, for a
// frame without a client — a dialog — the grey face behind its controls.
// The system-menu button is its own window (menu.cpp) and paints itself.
#include "core/windraw.h"
#include "dialog/controls.h"
#include "dialog/dialog.h"
#include "dialog/dlgnav.h"
#include "dialog/draw3d.h"
#include "window/state.h"

namespace zpm {

ULONG FrameCreateFlags(HWND frame) {
    SystemLock lk;
    win::Window* w = win::Find(frame);
    return w && w->isFrame ? w->frameFlags : 0;
}

LONG FrameBorderWidth(ULONG fcf) {
    return (fcf & FCF_SIZEBORDER)  ? WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER)
           : (fcf & FCF_DLGBORDER) ? WinQuerySysValue(HWND_DESKTOP, SV_CXDLGFRAME)
           : (fcf & FCF_BORDER)    ? 1
                                   : 0;
}

namespace {

void PaintFrame(HWND frame, HPS hps) {
    if (!hps) return;
    ULONG fcf = FrameCreateFlags(frame);
    RECTL rc;
    WinQueryWindowRect(frame, &rc);
    LONG b = FrameBorderWidth(fcf);
    LONG t = (fcf & FCF_TITLEBAR) ? WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR) : 0;
    bool active = WinQueryActiveWindow(HWND_DESKTOP, FALSE) == frame;

    // What the client does not cover: with no client, everything inside the border.
    RECTL inside = look::Inset(rc, b);
    if (!WinWindowFromID(frame, FID_CLIENT))
        look::Fill(hps, RECTL{inside.xLeft, inside.yBottom, inside.xRight, inside.yTop - t}, look::kFace);

    if (b == 1) {
        look::Frame(hps, rc, look::kDark);
    } else if (b >= 2) {
        look::Frame(hps, rc, look::kDark);
        RECTL edge = look::Inset(rc, 1);
        // A raised edge: light along the top and left, shadow along the bottom and right.
        for (LONG k = 0; k < b - 1; ++k) {
            RECTL e = look::Inset(edge, k);
            LONG l = e.xLeft, bo = e.yBottom, r = e.xRight - 1, tp = e.yTop - 1;
            bool outer = k == 0;
            look::HLine(hps, l, r, tp, outer ? look::kLight : look::kFace);
            look::VLine(hps, l, bo, tp, outer ? look::kLight : look::kFace);
            look::HLine(hps, l, r, bo, outer ? look::kShadow : look::kFace);
            look::VLine(hps, r, bo, tp, outer ? look::kShadow : look::kFace);
        }
        if (fcf & FCF_SIZEBORDER) {
            // Notches that mark the sizing corners.
            LONG n = t > 0 ? t : 16;
            for (LONG x : {rc.xLeft + n, rc.xRight - n - 1}) {
                look::VLine(hps, x, rc.yBottom, rc.yBottom + b - 1, look::kShadow);
                look::VLine(hps, x, rc.yTop - b, rc.yTop - 1, look::kShadow);
            }
        }
    }

    if (t > 0) {
        RECTL bar{inside.xLeft, inside.yTop - t, inside.xRight, inside.yTop};
        LONG bg = active ? look::kTitle : look::kTitleInactive;
        look::Fill(hps, bar, bg);
        // Room for the system-menu button (its own window) at the left.
        RECTL text = bar;
        if (fcf & FCF_SYSMENU) text.xLeft += t;
        if (fcf & (FCF_MINBUTTON | FCF_MAXBUTTON)) text.xRight -= t;
        look::Text(hps, WindowText(frame), text, look::kTitleText, bg, DT_CENTER | DT_VCENTER);
        if ((fcf & FCF_SYSMENU) && !WinWindowFromID(frame, FID_SYSMENU))
            PaintSysMenuButton(hps, RECTL{bar.xLeft, bar.yBottom, bar.xLeft + t, bar.yTop}, false);
        look::HLine(hps, bar.xLeft, bar.xRight - 1, bar.yBottom - 1, look::kDark);
    }
}

// The window core paints frames with this once the dialog manager is loaded.
[[maybe_unused]] const bool kFramePainter = (SetFrameDecorationPainter(&PaintFrame), true);

}  // namespace

}  // namespace zpm
