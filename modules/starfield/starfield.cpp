/* starfield.cpp — ZEPPNTS, the static star field module.
 *
 * Each frame plots one short dash of random colour at a random place in the
 * saver window and remembers where.  Once starsBeforeBlank stars are up, the
 * same draw call paints them all black again, one by one, and the field starts
 * over.  That erase is the one long-running draw call among the modules, so it
 * reads the host's idle flag before every star and stops as soon as the user
 * is back.  Start reading at ZEPLODRAWPROC. */
#include "ZEPLODRW.h"
#include "pm/pm.h"
#include "zeplomod.h"
#include "zeploopts.h"
#include "zeplorand.h"

namespace {

constexpr ULONG kCapacity = 3000;  // positions the star list holds
constexpr USHORT kDefaultStars = 3000;
constexpr LONG kColorChoices = 31;  // indices 0..30; only 0..15 are defined

/* Module state; static, so it starts over at every load. */
USHORT starsBeforeBlank = kDefaultStars;
ULONG starCount = 0;
POINTL current{};
POINTL starList[kCapacity]{};
SHORT windowCx = 0, windowCy = 0;

/* The module's own generator: never seeded, so every load starts at state 1. */
ZeploRandom g_random;

SHORT Rand() { return g_random.next(); }
LONG RandBelow(LONG n) { return g_random.below(n); }

/* The star list holds 3000 positions and the count reaches 1 with the first
 * star, so only 1 to 3000 can work: other values take the nearest of them. */
USHORT Limited(USHORT stars) {
    if (stars < 1) return 1;
    if (stars > kCapacity) return USHORT(kCapacity);
    return stars;
}

/* The host clears the flag from another thread while a draw call runs. */
bool UserIsBack(const BYTE* idleFlag) { return idleFlag && __atomic_load_n(idleFlag, __ATOMIC_RELAXED) == 0; }

void Dash(HPS hps, POINTL& at) {
    GpiMove(hps, &at);
    ++at.x;
    GpiLine(hps, &at);
}

void EraseField(HPS hps, const BYTE* idleFlag, ULONG stars) {
    GpiSetColor(hps, CLR_BLACK);
    for (ULONG i = 0; i < stars; ++i) {
        if (UserIsBack(idleFlag)) break;
        Dash(hps, starList[i]);
    }
    starCount = 0;  // the list starts over even after an interrupted erase
}

/* ---- Configuration dialog template ----------------------------------------- */

constexpr ULONG kPush = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

const DLGITEM kDialogItems[] = {
    {WC_STATIC, "Static Star-Field Configuration", IDT_PNTS_TITLE, 1, 51, 229, 8,
     WS_VISIBLE | SS_TEXT | DT_CENTER | DT_VCENTER},
    {WC_STATIC, "Number of stars before blank:", IDT_PNTS_STARS, 27, 32, 135, 8,
     WS_VISIBLE | SS_TEXT | DT_LEFT | DT_VCENTER},
    {WC_ENTRYFIELD, "0", IDE_PNTS_STARS, 179, 32, 38, 8,
     WS_VISIBLE | WS_TABSTOP | WS_GROUP | ES_LEFT | ES_MARGIN},
    {WC_BUTTON, "~OK", DID_OK, 55, 6, 55, 13, kPush | WS_GROUP},
    {WC_BUTTON, "~Cancel", DID_CANCEL, 122, 6, 55, 13, kPush | BS_DEFAULT},
};

const DLGTEMPLATE kDialog = {
    "Static Star-Field Configuration",
    DLG_PNTS,
    13,
    36,
    233,
    64,
    WS_VISIBLE | WS_SAVEBITS,
    FCF_DLGBORDER,
    kDialogItems,
    USHORT(sizeof kDialogItems / sizeof kDialogItems[0]),
};

const RESOURCEENTRY kResources[] = {
    {RT_DIALOG, DLG_PNTS, &kDialog, sizeof kDialog},
};

}  // namespace

ZPM_RESOURCE_TABLE(kResources)

/* ---- Exports ------------------------------------------------------------------ */

/* Protected: visible by name, but the module's own uses always reach its own
 * copy, even in a process whose program exports the same names. */
#define PNTS_EXPORT __attribute__((visibility("protected")))

extern "C" {

PNTS_EXPORT extern const char ZpmDescription[] = "Static Star Field module for Zeplo!";

PNTS_EXPORT char _algName[] = "Star Field";
PNTS_EXPORT USHORT _algClear = 1;
PNTS_EXPORT USHORT _screen_cleared = 0;

PM_API BOOL ZEPLOINITPROC(HAB, HWND, PVOID, PVOID) {
    // A record of any other size is damaged: the default replaces it.
    USHORT w[1];
    if (zeplo::ReadOptionWords("ZEPPNTS", w)) {
        starsBeforeBlank = Limited(w[0]);
        return TRUE;
    }
    starsBeforeBlank = kDefaultStars;
    return FALSE;
}

PM_API BOOL ZEPLOTERMPROC(HAB, HWND, PVOID, PVOID) {
    return zeplo::WriteOptionWords("ZEPPNTS", {starsBeforeBlank});
}

PM_API VOID ZEPLODRAWPROC(HAB, HPS hps, HWND hwnd, PBYTE pIdleFlag, PBYTE, HMODULE, USHORT fsDrawFlags) {
    if (fsDrawFlags & DF_FIRSTFRAME) _screen_cleared = 0;
    if (_screen_cleared == 0) {
        // Only the size: the stars of the last activation stay in the list.
        SWP swp{};
        WinQueryWindowPos(hwnd, &swp);
        windowCx = swp.cx;
        windowCy = swp.cy;
        _screen_cleared = 1;
    }

    current.x = RandBelow(LONG(windowCx) - 2);
    current.y = RandBelow(windowCy);
    // Options set since init are limited here too; at or past the limit
    // means the erase is due, so the index never leaves the list.
    const ULONG stars = Limited(starsBeforeBlank);
    starList[starCount % kCapacity] = current;
    ++starCount;

    GpiSetColor(hps, LONG(Rand() % kColorChoices));
    Dash(hps, current);

    if (starCount >= stars) EraseField(hps, pIdleFlag, stars);
}

PM_API VOID ZEPLOQUERYNAME(PSZ* ppszName) { *ppszName = _algName; }

PM_API USHORT ZEPLOQUERYERASE(VOID) { return _algClear; }

PM_API MRESULT PNTSDLGPROC(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    return zeplo::OptionsDlgProc(
        hwnd, msg, mp1, mp2,
        [](HWND dlg) { WinSetDlgItemShort(dlg, IDE_PNTS_STARS, starsBeforeBlank, FALSE); },
        [](HWND dlg) {
            USHORT stars = starsBeforeBlank;
            zeplo::QueryShortField(dlg, IDE_PNTS_STARS, stars);
            starsBeforeBlank = Limited(stars);
        });
}

PM_API USHORT ZEPLOCONFIGPROC(HWND hwndOwner, HMODULE hmod) {
    return WinDlgBox(HWND_DESKTOP, hwndOwner, PNTSDLGPROC, hmod, DLG_PNTS, nullptr);
}

}  // extern "C"
