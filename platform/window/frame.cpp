// frame.cpp — frame windows: WinCreateStdWindow, the layout of the client
// inside the decorations, and the frame procedure, which forwards WM_CLOSE,
// WM_COMMAND, WM_SYSVALUECHANGED and every message from WM_USER on to the
// client.
//
// Decorations are painted by the frame itself (PaintFrameDecorations); the
// client (FID_CLIENT) is the only child the core creates.  A menu resource
// is not loaded: FCF_MENU leaves the menu out.
#include <algorithm>

#include "core/windraw.h"
#include "drivers/driver.h"
#include "window/classes.h"
#include "window/deliver.h"
#include "window/internal.h"

namespace zpm::win {
namespace {

int32_t BorderOf(ULONG fcf) {
    if (fcf & FCF_SIZEBORDER) return WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER);
    if (fcf & FCF_DLGBORDER) return WinQuerySysValue(HWND_DESKTOP, SV_CXDLGFRAME);
    if (fcf & FCF_BORDER) return 1;
    return 0;
}

HWND ClientOf(HWND frame) { return WinWindowFromID(frame, FID_CLIENT); }

}  // namespace

RECTL FrameClientRect(const Window& frame) {
    int32_t b = BorderOf(frame.frameFlags);
    int32_t title = (frame.frameFlags & FCF_TITLEBAR) ? WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR) : 0;
    RECTL r{b, b, frame.cx - b, frame.cy - b - title};
    r.xRight = std::max(r.xRight, r.xLeft);
    r.yTop = std::max(r.yTop, r.yBottom);
    return r;
}

void LayoutFrame(Window& frame) {
    RECTL r = FrameClientRect(frame);
    HWND client = 0;
    for (HWND h : frame.children)
        if (Window* c = Find(h); c && c->id == FID_CLIENT) client = h;
    if (!client) return;
    SystemUnlock open;
    WinSetWindowPos(client, 0, SHORT(r.xLeft), SHORT(r.yBottom), SHORT(r.xRight - r.xLeft),
                    SHORT(r.yTop - r.yBottom), SWP_MOVE | SWP_SIZE);
}

MRESULT FrameWndProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CLOSE || msg == WM_COMMAND || msg == WM_SYSVALUECHANGED || msg >= WM_USER) {
        if (HWND client = ClientOf(hwnd)) return WinSendMsg(client, msg, mp1, mp2);
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
    switch (msg) {
        case WM_PAINT: {
            HPS hps = WinBeginPaint(hwnd, 0, nullptr);
            PaintFrameDecorations(hwnd, hps);
            WinEndPaint(hps);
            return nullptr;
        }
        case WM_SETFOCUS:
            // A frame that gets the focus hands it to its client.
            if (SHORT1FROMMP(mp2)) {
                HWND client = ClientOf(hwnd);
                if (client && WinIsWindowEnabled(client)) WinSetFocus(HWND_DESKTOP, client);
            }
            return nullptr;
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace zpm::win

using namespace zpm;
using namespace zpm::win;

extern "C" PM_API HWND WinCreateStdWindow(HWND hwndParent, ULONG flStyle, PULONG pflCreateFlags,
                                          PCSZ pszClientClass, PCSZ pszTitle, ULONG flClientStyle,
                                          HMODULE hmod, USHORT idResources, PHWND phwndClient) {
    if (phwndClient) *phwndClient = 0;
    ULONG fcf = pflCreateFlags ? *pflCreateFlags : 0;
    SHORT x = 0, y = 0, cx = 0, cy = 0;
    if (fcf & FCF_SHELLPOSITION) {
        // A sensible first place: three quarters of the screen, centred.
        int32_t sw = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN),
                sh = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
        cx = SHORT(sw * 3 / 4);
        cy = SHORT(sh * 3 / 4);
        x = SHORT((sw - cx) / 2);
        y = SHORT((sh - cy) / 2);
    }
    FRAMECDATA fcd{sizeof(FRAMECDATA), fcf, hmod, idResources};
    HWND frame = WinCreateWindow(hwndParent, WC_FRAME, pszTitle, (flStyle & ~WS_VISIBLE) | WS_CLIPCHILDREN, x,
                                 y, cx, cy, 0, HWND_TOP, 0, &fcd, nullptr);
    if (!frame) return 0;
    HWND client = 0;
    if (pszClientClass) {
        RECTL r;
        {
            SystemLock lk;
            r = FrameClientRect(*Find(frame));
        }
        client = WinCreateWindow(frame, pszClientClass, nullptr, flClientStyle | WS_VISIBLE, SHORT(r.xLeft),
                                 SHORT(r.yBottom), SHORT(r.xRight - r.xLeft), SHORT(r.yTop - r.yBottom),
                                 frame, HWND_BOTTOM, FID_CLIENT, nullptr, nullptr);
        if (!client) {
            WinDestroyWindow(frame);
            return 0;
        }
    }
    if (phwndClient) *phwndClient = client;
    if (flStyle & WS_VISIBLE) WinShowWindow(frame, TRUE);
    return frame;
}
