/* spacebmp.cpp — ZEPSPC, the space bitmaps module.
 *
 * A slide show of four pictures carried as the module's own bitmap
 * resources: every bitmapDelay + 1 frames one of them, picked at random, is
 * copied to a random place in the saver window, and after bitmapsBeforeClear
 * pictures the window is cleared first.  A picture is read from the module the
 * first time its slot is picked, into a memory presentation space of its own,
 * and stays there until term.  This is the one module that reports failures
 * through the host's status byte.  Start reading at ZEPLODRAWPROC. */
#include <cstring>

#include "SPC_BITMAPS.h"
#include "ZEPLODRW.h"
#include "pm/pm.h"
#include "zeplomod.h"
#include "zeploopts.h"
#include "zeplorand.h"

/* Test builds open another kind of device context, on which the memory
 * presentation space cannot be created, to show that failure. */
#ifndef SPC_DC_TYPE
#define SPC_DC_TYPE OD_MEMORY
#endif

constexpr int kSlots = 4;
constexpr LONG kDcDataItems = 8;

/* Exported state, defined with the exports below.  Protected: visible by
 * name, but the module's own uses always reach its own copy. */
#define SPC_EXPORT __attribute__((visibility("protected")))
extern "C" {
SPC_EXPORT extern USHORT _screen_cleared;
SPC_EXPORT extern USHORT _load_error;
SPC_EXPORT extern USHORT _bitmapID[kSlots];
SPC_EXPORT extern PSZ _dcdatablk[9];
}

namespace {

constexpr USHORT kDefaultDelay = 250;
constexpr USHORT kDefaultBeforeClear = 4;

/* The options record as stored: two little-endian 16-bit fields. */
struct SpaceOptions {
    USHORT bitmapDelay = kDefaultDelay;
    USHORT bitmapsBeforeClear = kDefaultBeforeClear;
};

struct BitmapSlot {
    HDC hdc = 0;
    HPS hps = 0;
    HBITMAP hbm = 0;
    BITMAPINFOHEADER header{};
};

/* Module state; static, so it starts over at every load. */
SpaceOptions options;
BitmapSlot slots[kSlots];
USHORT currentSlot = 0;
USHORT frameCounter = 0;
USHORT bitmapsShown = 0;
RECTL windowRect{};
SHORT windowCx = 0, windowCy = 0;
POINTL blitPoints[4]{};

/* The module's own generator, state 1 at load; seeded at every activation. */
ZeploRandom rng;

USHORT Rand() { return USHORT(rng.next()); }

/* The seconds' low 16 bits as a signed value, halved toward zero. */
void SeedFromClock() { rng.seed(USHORT(SHORT(DosQuerySeconds() & 0xffff) / 2)); }

/* A random offset that keeps the picture inside the window.  A window not
 * larger than the picture on that axis has no room to spare: the picture
 * goes to 0 there (and overhangs) instead of a division by zero or, for a
 * smaller window, a place far outside it. */
LONG RandomOffset(SHORT window, USHORT picture) {
    const USHORT r = Rand();
    const LONG room = LONG(window) - LONG(picture);
    return room > 0 ? LONG(USHORT(r % USHORT(room))) : 0;
}

void Rebuild(HWND hwnd) {
    _screen_cleared = 1;
    frameCounter = 0;
    bitmapsShown = 0;
    _load_error = 0;
    SWP swp{};
    WinQueryWindowPos(hwnd, &swp);
    windowCx = swp.cx;
    windowCy = swp.cy;
    windowRect = RECTL{swp.x, swp.y, LONG(swp.x) + swp.cx, LONG(swp.y) + swp.cy};
}

/* Reads a slot's picture into a memory presentation space of its own.  A
 * context or presentation space left from a failed try in an earlier
 * activation is used again rather than lost. */
void LoadSlot(HAB hab, BitmapSlot& slot, USHORT id, HMODULE hmod, PBYTE pDrawStatus) {
    if (!slot.hdc) slot.hdc = DevOpenDC(hab, SPC_DC_TYPE, "*", kDcDataItems, _dcdatablk, 0);
    if (!slot.hps) {
        SIZEL size{windowCx, windowCy};
        slot.hps = GpiCreatePS(hab, slot.hdc, &size, PU_PELS | GPIA_ASSOC);
    }
    if (!slot.hps) {
        _load_error = 1;
        *pDrawStatus = DS_NOBITMAPHPS;
    }
    if (!_load_error) {
        slot.hbm = GpiLoadBitmap(slot.hps, hmod, id, 0, 0);
        if (!slot.hbm) {
            _load_error = 1;
            *pDrawStatus = DS_BITMAPNOTFOUND;
        }
    }
    if (!_load_error) {
        GpiQueryBitmapParameters(slot.hbm, &slot.header);
        GpiSetBitmap(slot.hps, slot.hbm);
    }
}

void ShowPicture(HPS hps, HWND hwnd, const BitmapSlot& slot) {
    const USHORT cx = slot.header.cx, cy = slot.header.cy;
    const LONG x = RandomOffset(windowCx, cx);
    const LONG y = RandomOffset(windowCy, cy);
    blitPoints[0] = POINTL{x, y};
    blitPoints[1] = POINTL{x + cx, y + cy};
    blitPoints[2] = POINTL{0, 0};
    blitPoints[3] = POINTL{cx, cy};
    GpiBitBlt(hps, slot.hps, 4, blitPoints, ROP_SRCCOPY, BBO_OR);
    WinInvalidateRect(hwnd, nullptr, FALSE);
}

/* ---- Configuration dialog template ----------------------------------------- */

constexpr ULONG kLabel = WS_VISIBLE | SS_TEXT | DT_LEFT | DT_VCENTER;
constexpr ULONG kEntry = WS_VISIBLE | WS_TABSTOP | ES_LEFT | ES_MARGIN;
constexpr ULONG kPush = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

const DLGITEM kDialogItems[] = {
    {WC_STATIC, "Space Bitmaps Configuration", IDT_SPC_TITLE, 3, 82, 232, 8,
     WS_VISIBLE | SS_TEXT | DT_CENTER | DT_VCENTER},
    {WC_STATIC, "Delay between each bitmap:", IDT_SPC_DELAY, 7, 59, 127, 8, kLabel},
    {WC_ENTRYFIELD, "0", IDE_SPC_DELAY, 166, 59, 39, 8, kEntry | WS_GROUP},
    {WC_STATIC, "Number of bitmaps before clear:", IDT_SPC_BEFORECLEAR, 7, 37, 150, 8, kLabel},
    {WC_ENTRYFIELD, "0", IDE_SPC_BEFORECLEAR, 166, 36, 39, 8, kEntry},
    {WC_BUTTON, "OK", DID_OK, 71, 5, 38, 13, kPush | WS_GROUP},
    {WC_BUTTON, "Cancel", DID_CANCEL, 122, 5, 38, 13, kPush | BS_DEFAULT},
};

const DLGTEMPLATE kDialog = {
    "Space Bitmaps Configuration",
    DLG_SPC,
    7,
    51,
    239,
    95,
    WS_VISIBLE | WS_SAVEBITS,
    FCF_DLGBORDER,
    kDialogItems,
    USHORT(sizeof kDialogItems / sizeof kDialogItems[0]),
};

const RESOURCEENTRY kResources[] = {{RT_DIALOG, DLG_SPC, &kDialog, sizeof kDialog}, SPC_BITMAPS};

}  // namespace

ZPM_RESOURCE_TABLE(kResources)

/* ---- Exports ------------------------------------------------------------------ */

extern "C" {

SPC_EXPORT extern const char ZpmDescription[] = "Space bitmaps routine for Zeplo! v2.0";

SPC_EXPORT char _algName[] = "Space Bitmaps";
SPC_EXPORT USHORT _algClear = 1;
USHORT _screen_cleared = 0;
USHORT _load_error = 0;
USHORT _bitmapID[kSlots] = {2100, 2101, 2102, 2103};

/* Device open data: no logical address, the display driver, nothing else. */
static char kDisplayDriver[] = "DISPLAY";
PSZ _dcdatablk[9] = {nullptr, kDisplayDriver, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

PM_API BOOL ZEPLOINITPROC(HAB, HWND, PVOID, PVOID) {
    for (BitmapSlot& slot : slots) {
        slot.hdc = 0;
        slot.hps = 0;
        slot.hbm = 0;
    }
    // A record of any other size is damaged: the defaults replace it.
    USHORT w[2];
    if (zeplo::ReadOptionWords("ZEPSPC", w)) {
        options.bitmapDelay = w[0];
        options.bitmapsBeforeClear = w[1];
        return TRUE;
    }
    options = SpaceOptions{};
    return FALSE;
}

PM_API BOOL ZEPLOTERMPROC(HAB, HWND, PVOID, PVOID) {
    const BOOL written = zeplo::WriteOptionWords("ZEPSPC", {options.bitmapDelay, options.bitmapsBeforeClear});
    for (BitmapSlot& slot : slots) {
        if (slot.hbm) {
            // A bitmap still selected into its presentation space cannot be
            // deleted: take it out first.
            if (slot.hps) GpiSetBitmap(slot.hps, 0);
            GpiDeleteBitmap(slot.hbm);
            slot.hbm = 0;
        }
        if (slot.hps) GpiDestroyPS(slot.hps);
        if (slot.hdc) DevCloseDC(slot.hdc);
        slot.hps = 0;
        slot.hdc = 0;
    }
    return written;
}

PM_API VOID ZEPLODRAWPROC(HAB hab, HPS hps, HWND hwnd, PBYTE, PBYTE pDrawStatus, HMODULE hmod,
                          USHORT fsDrawFlags) {
    if (fsDrawFlags & DF_FIRSTFRAME) {
        SeedFromClock();
        _screen_cleared = 0;
    }
    if (_screen_cleared == 0) Rebuild(hwnd);

    currentSlot = Rand() % kSlots;
    BitmapSlot& slot = slots[currentSlot];
    // Loaded on the frame its slot is first picked, whether or not that
    // frame shows a picture; after a failure nothing is tried again
    // until the next rebuild.
    if (!slot.hbm && !_load_error) LoadSlot(hab, slot, _bitmapID[currentSlot], hmod, pDrawStatus);
    // After a failure nothing at all is drawn until the next rebuild, not
    // even the clear of a picture frame.
    if (_load_error) return;

    if (++frameCounter <= options.bitmapDelay) return;
    if (bitmapsShown >= options.bitmapsBeforeClear) {
        bitmapsShown = 0;
        WinFillRect(hps, &windowRect, CLR_BLACK);
    }
    frameCounter = 0;
    ++bitmapsShown;
    if (!slot.hbm) return;
    ShowPicture(hps, hwnd, slot);
}

PM_API VOID ZEPLOQUERYNAME(PSZ* ppszName) { *ppszName = _algName; }

PM_API USHORT ZEPLOQUERYERASE(VOID) { return _algClear; }

PM_API MRESULT SPCDLGPROC(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    return zeplo::OptionsDlgProc(
        hwnd, msg, mp1, mp2,
        [](HWND dlg) {
            WinSetDlgItemShort(dlg, IDE_SPC_DELAY, options.bitmapDelay, FALSE);
            WinSetDlgItemShort(dlg, IDE_SPC_BEFORECLEAR, options.bitmapsBeforeClear, FALSE);
        },
        [](HWND dlg) {
            zeplo::QueryShortField(dlg, IDE_SPC_DELAY, options.bitmapDelay);
            zeplo::QueryShortField(dlg, IDE_SPC_BEFORECLEAR, options.bitmapsBeforeClear);
        });
}

PM_API USHORT ZEPLOCONFIGPROC(HWND hwndOwner, HMODULE hmod) {
    return WinDlgBox(HWND_DESKTOP, hwndOwner, SPCDLGPROC, hmod, DLG_SPC, nullptr);
}

}  // extern "C"
