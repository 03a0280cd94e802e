// clickdemo — a small program for the whole-program window test: one framed
// window whose client shows a colour that input changes.  Button 1 paints it
// red, a double click yellow, "g" green; button 2 drops a white 10x10 square
// where it was pressed; "b" beeps; Escape closes the window and ends the
// program.
#include "pm/pm.h"

namespace {

LONG g_colour = CLR_BLUE;

void Square(HWND hwnd, MPARAM mp1) {
    LONG x = SHORT(SHORT1FROMMP(mp1)), y = SHORT(SHORT2FROMMP(mp1));
    RECTL r{x - 5, y - 5, x + 5, y + 5};
    HPS hps = WinGetPS(hwnd);
    WinFillRect(hps, &r, CLR_WHITE);
    WinReleasePS(hps);
}

void Recolour(HWND hwnd, LONG colour) {
    g_colour = colour;
    WinInvalidateRect(hwnd, nullptr, FALSE);
}

MRESULT EXPENTRY ClientProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_PAINT: {
            RECTL r;
            HPS hps = WinBeginPaint(hwnd, 0, nullptr);
            WinQueryWindowRect(hwnd, &r);
            WinFillRect(hps, &r, g_colour);
            WinEndPaint(hps);
            return nullptr;
        }
        case WM_BUTTON1DOWN:
            Recolour(hwnd, CLR_RED);
            return MRFROMSHORT(TRUE);
        case WM_BUTTON1DBLCLK:
            Recolour(hwnd, CLR_YELLOW);
            return MRFROMSHORT(TRUE);
        case WM_BUTTON2DOWN:
            Square(hwnd, mp1);
            return MRFROMSHORT(TRUE);
        case WM_CHAR: {
            USHORT fs = SHORT1FROMMP(mp1);
            if (fs & KC_KEYUP) break;
            if ((fs & KC_CHAR) && SHORT1FROMMP(mp2) == 'g') Recolour(hwnd, CLR_GREEN);
            if ((fs & KC_CHAR) && SHORT1FROMMP(mp2) == 'b') WinAlarm(HWND_DESKTOP, 2);
            if ((fs & KC_VIRTUALKEY) && SHORT2FROMMP(mp2) == VK_ESC)
                WinPostMsg(hwnd, WM_CLOSE, nullptr, nullptr);
            return MRFROMSHORT(TRUE);
        }
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

int main() {
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, "ClickDemo", ClientProc, CS_SIZEREDRAW, 0);
    ULONG fcf = FCF_TITLEBAR | FCF_SYSMENU | FCF_BORDER;
    HWND client = 0;
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, "ClickDemo", "Click demo", 0, 0, 0, &client);
    WinSetWindowPos(frame, HWND_TOP, 100, 100, 400, 300, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
    QMSG q;
    while (WinGetMsg(hab, &q, 0, 0, 0)) WinDispatchMsg(hab, &q);
    WinDestroyWindow(frame);
    WinDestroyMsgQueue(hmq);
    return WinTerminate(hab) ? 0 : 1;
}
