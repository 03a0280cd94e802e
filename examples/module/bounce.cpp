/* bounce.cpp — ZEPBOUNC, "Bouncing Line": a minimal Zeplo graphics module.
 *
 * A line whose two ends bounce off the window's edges; each frame draws the
 * line once more, a step further on, so it leaves a fan of colour.  It keeps
 * the whole module contract: six exports, one options record (the step in
 * pels and the colour change, two 16-bit fields) and a configuration dialog
 * carried as a resource of its own file.  Start reading at ZEPLODRAWPROC. */
#include "pm/pm.h"
#include "zeplomod.h"

namespace {

constexpr char kApp[] = "ZEPBOUNC";  // profile application of the options record
constexpr USHORT kDialogId = 3000;
constexpr USHORT kStepField = 3001, kColorField = 3002;
constexpr ULONG kOptionsSize = 4;

struct Options {
    USHORT step = 4;         // pels per frame each end moves
    USHORT colorEvery = 64;  // frames between colour changes
} options;

/* Drawing state, rebuilt on the first frame of each activation. */
struct End {
    LONG x, y, dx, dy;
};
End ends[2];
RECTL area{};
LONG color = 1;
ULONG frame = 0;
USHORT started = 0;  // 0 until the state is built for this activation

ULONG randState = 1;
LONG Rand(LONG n) {
    randState = randState * 214013u + 2531011u;
    return n > 0 ? LONG((randState >> 16) & 0x7fff) % n : 0;
}

/* Limits apply when drawing starts: the dialog stores what was typed. */
LONG Step() { return options.step < 1 ? 1 : options.step > 64 ? 64 : options.step; }

void Start(HWND hwnd) {
    SWP swp{};
    WinQueryWindowPos(hwnd, &swp);
    area = RECTL{0, 0, swp.cx, swp.cy};
    for (End& e : ends) {
        e.x = Rand(swp.cx);
        e.y = Rand(swp.cy);
        e.dx = Rand(2) ? Step() : -Step();
        e.dy = Rand(2) ? Step() : -Step();
    }
    frame = 0;
}

/* One end's step, turned back at an edge so it never leaves the window. */
void Move(End& e) {
    e.x += e.dx;
    e.y += e.dy;
    if (e.x < area.xLeft || e.x >= area.xRight) {
        e.dx = -e.dx;
        e.x += 2 * e.dx;
    }
    if (e.y < area.yBottom || e.y >= area.yTop) {
        e.dy = -e.dy;
        e.y += 2 * e.dy;
    }
}

/* ---- Configuration dialog ---------------------------------------------------- */

constexpr ULONG kPush = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
constexpr ULONG kLabel = WS_VISIBLE | SS_TEXT | DT_LEFT | DT_VCENTER;
constexpr ULONG kField = WS_VISIBLE | WS_TABSTOP | ES_LEFT | ES_MARGIN;

const DLGITEM kDialogItems[] = {
    {WC_STATIC, "Step in pels (1 to 64):", 0, 10, 40, 120, 8, kLabel},
    {WC_ENTRYFIELD, "0", kStepField, 140, 40, 36, 8, kField | WS_GROUP},
    {WC_STATIC, "Frames between colours:", 0, 10, 24, 120, 8, kLabel},
    {WC_ENTRYFIELD, "0", kColorField, 140, 24, 36, 8, kField},
    {WC_BUTTON, "~OK", DID_OK, 30, 6, 55, 13, kPush | WS_GROUP | BS_DEFAULT},
    {WC_BUTTON, "~Cancel", DID_CANCEL, 100, 6, 55, 13, kPush},
};

const DLGTEMPLATE kDialog = {
    "Bouncing Line",
    kDialogId,
    0,
    0,
    186,
    64,
    WS_VISIBLE | WS_SAVEBITS,
    FCF_DLGBORDER | FCF_TITLEBAR,
    kDialogItems,
    USHORT(sizeof kDialogItems / sizeof kDialogItems[0]),
};

const RESOURCEENTRY kResources[] = {
    {RT_DIALOG, kDialogId, &kDialog, sizeof kDialog},
};

}  // namespace

ZPM_RESOURCE_TABLE(kResources)

/* ---- Exports ------------------------------------------------------------------ */

/* Protected: found by name, but the module's own calls always reach its own
 * copy, even in a program that exports the same names. */
#define BOUNCE_EXPORT __attribute__((visibility("protected")))

extern "C" {

BOUNCE_EXPORT extern const char ZpmDescription[] = "Bouncing Line, an example module for Zeplo!";
BOUNCE_EXPORT char _algName[] = "Bouncing Line";

BOUNCE_EXPORT MRESULT BOUNCEDLGPROC(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_INITDLG:
            WinSetDlgItemShort(hwnd, kStepField, options.step, FALSE);
            WinSetDlgItemShort(hwnd, kColorField, options.colorEvery, FALSE);
            return MRFROMSHORT(WinSetFocus(HWND_DESKTOP, hwnd));
        case WM_COMMAND:
            if (SHORT1FROMMP(mp1) == DID_OK) {
                SHORT value = 0;
                WinQueryDlgItemShort(hwnd, kStepField, &value, FALSE);
                options.step = USHORT(value);
                WinQueryDlgItemShort(hwnd, kColorField, &value, FALSE);
                options.colorEvery = USHORT(value);
                WinDismissDlg(hwnd, 1);
            } else if (SHORT1FROMMP(mp1) == DID_CANCEL) {
                WinDismissDlg(hwnd, 1);
            }
            return 0;
        default:
            return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
}

/* Reads the options record; the defaults when there is none (or it is not
 * ours: a record of another size is taken as damaged). */
PM_API BOOL ZEPLOINITPROC(HAB, HWND, PVOID, PVOID) {
    BYTE record[kOptionsSize + 1] = {};
    ULONG cb = sizeof record;
    if (PrfQueryProfileData(HINI_USERPROFILE, kApp, ZEPLO_OPTIONS_KEY, record, &cb) && cb == kOptionsSize) {
        options.step = USHORT(record[0] | record[1] << 8);
        options.colorEvery = USHORT(record[2] | record[3] << 8);
        return TRUE;
    }
    options = Options{};
    return FALSE;
}

/* Writes the whole record, always; nothing else to release. */
PM_API BOOL ZEPLOTERMPROC(HAB, HWND, PVOID, PVOID) {
    const BYTE record[kOptionsSize] = {BYTE(options.step), BYTE(options.step >> 8), BYTE(options.colorEvery),
                                       BYTE(options.colorEvery >> 8)};
    return PrfWriteProfileData(HINI_USERPROFILE, kApp, ZEPLO_OPTIONS_KEY, record, sizeof record);
}

/* One frame: one line.  The presentation space is the host's, lent for this
 * call only; a short call like this one needs no look at the idle flag. */
PM_API VOID ZEPLODRAWPROC(HAB, HPS hps, HWND hwnd, PBYTE, PBYTE, HMODULE, USHORT fsDrawFlags) {
    if (fsDrawFlags & DF_FIRSTFRAME) started = 0;
    if (!started) {
        Start(hwnd);
        started = 1;
    }
    if (options.colorEvery && ++frame % options.colorEvery == 0) color = color % 15 + 1;
    for (End& e : ends) Move(e);
    GpiSetColor(hps, color);
    const POINTL from{ends[0].x, ends[0].y}, to{ends[1].x, ends[1].y};
    GpiMove(hps, &from);
    GpiLine(hps, &to);
}

PM_API VOID ZEPLOQUERYNAME(PSZ* ppszName) { *ppszName = _algName; }

PM_API USHORT ZEPLOQUERYERASE(VOID) { return 1; }

PM_API USHORT ZEPLOCONFIGPROC(HWND hwndOwner, HMODULE hmod) {
    return WinDlgBox(HWND_DESKTOP, hwndOwner, BOUNCEDLGPROC, hmod, kDialogId, nullptr);
}

}  // extern "C"
