/* library.cpp — ZEPDRAW as ZEPCLASS sees it: loaded by name, its three
 * entry points bound, its algorithm names read from its name slots. */
#include "classic.h"

namespace classic {
namespace {

using PFNDRAWALG = VOID (*)(HAB, HPS, HWND, LONG, LONG, PBYTE, USHORT);
using PFNQUERYGRAPHICS = VOID (*)(PUSHORT, PSZ*);
using PFNQUERYALGERASE = USHORT (*)(USHORT);

constexpr int kNameSlot = 40;
constexpr USHORT kReset = 0x0001;
/* Breakdown takes the screen's picture apart, though the library's erase
 * flag for it is 1: on a black window it would show nothing. */
constexpr USHORT kBreakdown = 15;

struct Library {
    HMODULE hmod = 0;
    PFNDRAWALG draw = nullptr;
    PFNQUERYALGERASE queryErase = nullptr;
    USHORT count = 0;
    PSZ names = nullptr;
};
Library lib;

template <class T>
bool Bind(const char* name, T& out) {
    PFN pfn = nullptr;
    if (DosGetProcAddr(lib.hmod, name, &pfn) != 0 || !pfn) return false;
    out = reinterpret_cast<T>(pfn);
    return true;
}

/* The library keeps its drawing window on top of the desktop's children: it
 * gets the top-level window that holds the host's saver window. */
HWND TopLevel(HWND hwnd) {
    for (HWND parent; (parent = WinQueryWindow(hwnd, QW_PARENT, FALSE)) != 0 && parent != HWND_DESKTOP;)
        hwnd = parent;
    return hwnd;
}

}  // namespace

bool OpenDrawLibrary() {
    if (lib.hmod) return true;
    if (DosLoadModule(nullptr, 0, "ZEPDRAW", &lib.hmod) != 0) {
        lib.hmod = 0;
        return false;
    }
    PFNQUERYGRAPHICS queryGraphics = nullptr;
    if (!Bind("ZEPLODRAWPROC", lib.draw) || !Bind("ZEPLOQUERYERASE", lib.queryErase) ||
        !Bind("ZEPLOQUERYGRAPHICS", queryGraphics)) {
        CloseDrawLibrary();
        return false;
    }
    queryGraphics(&lib.count, &lib.names);
    if (!lib.names) lib.count = 0;
    return true;
}

void CloseDrawLibrary() {
    if (lib.hmod) DosFreeModule(lib.hmod);
    lib = Library{};
}

USHORT AlgorithmCount() { return lib.count; }

const char* AlgorithmName(USHORT n) { return n < lib.count ? lib.names + kNameSlot * n : ""; }

bool ErasesFirst(USHORT n) { return n >= lib.count || (n != kBreakdown && lib.queryErase(n) != 0); }

VOID DrawStep(HAB hab, HPS hps, HWND hwnd, USHORT algorithm, LONG param, PBYTE idle, bool reset) {
    if (lib.draw) lib.draw(hab, hps, TopLevel(hwnd), LONG(algorithm), param, idle, reset ? kReset : 0);
}

const char* ParameterUse(USHORT algorithm) {
    switch (algorithm) {
        case 0:
        case 1:
        case 20:
        case 21:
        case 22:
        case 26:
            return "lines in the trail, 1 to 800 (0: 800)";
        case 19:
        case 23:
        case 24:
        case 25:
            return "figures in the trail, 1 to 100 (0: 100)";
        case 3:
            return "star speed, 1 to 40 (others: 5)";
        case 7:
            return "figures before the screen is cleared";
        case 14:
            return "number of arms (0: 1)";
        case 18:
            return "frames each picture shows, less one";
        default:
            return nullptr;
    }
}

}  // namespace classic
