// ptrfind.cpp — "Retrieve Mouse Pointer": brings back a mouse pointer left
// hidden.  One question in a dialog; "~Retrieve" undoes every pending hide,
// "~Cancel" (or Esc) leaves the pointer alone; either ends the program.
//
// main() creates a hidden frame window that receives the quit message, runs
// the dialog, then drains the queue until that quit arrives.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pm/pm.h"
#include "ptrfindrc.h"

namespace {

const char kDescription[] = "Retrieve Mouse Pointer";

HAB hab;
HMQ hmq;
HWND hwndFrame, hwndClient;

// PTRFIND_TRACE=1 logs every show request on stderr, so a test can count them.
bool Tracing() {
    const char* t = std::getenv("PTRFIND_TRACE");
    return t && *t && std::strcmp(t, "0") != 0;
}

// One show request per pass until a pass reads level 0: with the level at n
// that is n + 1 requests, the last at level 0.  The bound keeps a level that
// never falls (another program hiding the pointer as fast as we show it)
// from holding the dialog forever.
void RetrievePointer() {
    const bool trace = Tracing();
    LONG level;
    long passes = 0;
    do {
        level = WinQuerySysValue(HWND_DESKTOP, SV_POINTERLEVEL);
        if (trace) std::fprintf(stderr, "ptrfind: show request at level %ld\n", long(level));
        WinShowPointer(HWND_DESKTOP, TRUE);
    } while (level > 0 && ++passes < 0x10000);
}

}  // namespace

extern "C" MRESULT EXPENTRY PtrFindDlgProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_INITDLG:
            return MRFROMSHORT(WinSetFocus(HWND_DESKTOP, hwnd));
        case WM_COMMAND:
            switch (SHORT1FROMMP(mp1)) {
                case IDB_RETRIEVE:
                    RetrievePointer();
                    [[fallthrough]];
                case IDB_CANCEL:
                    WinDismissDlg(hwnd, TRUE);
                    WinPostMsg(hwndFrame, WM_QUIT, MPVOID, MPVOID);
                    break;
            }
            return MRFROMSHORT(0);
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

extern "C" MRESULT EXPENTRY PtrFindWndProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CLOSE) {
        WinPostMsg(hwnd, WM_QUIT, MPVOID, MPVOID);
        return MRFROMSHORT(0);
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

int main(int argc, char** argv) {
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::printf("ptrfind - %s\nusage: ptrfind\n", kDescription);
        return 0;
    }

    hab = WinInitialize(0);
    hmq = WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, "PtrFind", PtrFindWndProc, 0L, 0);

    // Title bar, system menu, menu, sizing border, min/max, shell position,
    // task list.  The menu resource 256 is not carried; the frame goes without.
    ULONG flCreate = 0x0C3F;
    hwndFrame =
        WinCreateStdWindow(HWND_DESKTOP, 0L, &flCreate, "PtrFind", nullptr, 0L, 0, ID_PTRFIND, &hwndClient);

    WinDlgBox(HWND_DESKTOP, NULLHANDLE, PtrFindDlgProc, 0, IDD_PTRFIND, nullptr);

    QMSG qmsg;
    while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);

    WinDestroyWindow(hwndFrame);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    return 0;
}
