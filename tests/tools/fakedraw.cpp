// fakedraw.cpp — a stand-in draw library for zeplo-preview's tests of the
// algorithm path: the draw library's three entry points with its argument
// lists, two algorithms, and loud drawing when it is called wrongly.
//   0 "Fake Line": erase flag 1; a line from (0,0) to (10,10) in colour `param`.
//   1 "Fake Keep": erase flag 0; draws nothing, so the screen stays as it was.
// The reset flag must come on the first call only; otherwise the whole
// window turns white.
#include "pm/pm.h"

namespace {
int g_calls = 0;
char g_names[2][40] = {"Fake Line", "Fake Keep"};
}  // namespace

extern "C" {

PM_API VOID ZEPLOQUERYGRAPHICS(PUSHORT pcount, PSZ* ppszNames) {
    *pcount = 2;
    *ppszNames = g_names[0];
}

PM_API USHORT ZEPLOQUERYERASE(USHORT algorithm) { return algorithm == 0 ? 1 : 0; }

PM_API VOID ZEPLODRAWPROC(HAB, HPS hps, HWND hwnd, LONG algorithm, LONG param, PBYTE, USHORT flags) {
    const bool first = g_calls++ == 0;
    if (first != ((flags & 1) != 0)) {
        SWP swp{};
        WinQueryWindowPos(hwnd, &swp);
        const RECTL all{0, 0, swp.cx, swp.cy};
        WinFillRect(hps, &all, CLR_WHITE);
        return;
    }
    if (algorithm == 0) {
        const POINTL from{0, 0}, to{10, 10};
        GpiSetColor(hps, param);
        GpiMove(hps, &from);
        GpiLine(hps, &to);
    }
}

}  // extern "C"
