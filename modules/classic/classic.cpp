/* classic.cpp — ZEPCLASS, the "Classic Collection": a graphics module that
 * runs the draw library's algorithms in the saver.
 *
 * Each activation (DF_FIRSTFRAME) starts the chosen algorithm, or with
 * "Random" one other than the last, on a window painted black unless the
 * algorithm works on the screen's picture; every later frame is one step of
 * it.  The host's idle flag goes through to the library, so its long loops
 * stop on input.  Start reading at ZEPLODRAWPROC. */
#include "classic.h"

#include "ZEPLODRW.h"
#include "zeplomod.h"
#include "zeplorand.h"

namespace classic {

Options options;

namespace {

constexpr char kApp[] = "ZEPCLASS";

/* The module's own generator, seeded at init so that Random differs
 * between saver runs. */
ZeploRandom rng;

USHORT Rand() { return USHORT(rng.next()); }

USHORT running = 0;  // the algorithm drawing now
LONG runningParam = 0;
USHORT upcoming = 0;  // Random's choice for the next activation

/* Any algorithm but the one that ran last (any at all before the first). */
USHORT PickOther(USHORT last) {
    const USHORT count = AlgorithmCount();
    if (count < 2) return 0;
    if (last >= count) return USHORT(Rand() % count);
    const USHORT n = USHORT(Rand() % (count - 1));
    return n >= last ? USHORT(n + 1) : n;
}

/* The algorithm the next activation starts. */
USHORT NextAlgorithm() {
    if (options.choice != kRandom && options.choice < AlgorithmCount()) return options.choice;
    return upcoming;
}

LONG NextParam() { return options.choice == kRandom ? 0 : LONG(options.param); }

void BlankWindow(HPS hps, HWND hwnd) {
    SWP swp{};
    WinQueryWindowPos(hwnd, &swp);
    const RECTL all{0, 0, swp.cx, swp.cy};
    WinFillRect(hps, &all, CLR_BLACK);
}

}  // namespace
}  // namespace classic

using namespace classic;

/* ---- Exports ------------------------------------------------------------------ */

#define CLASS_EXPORT __attribute__((visibility("protected")))

extern "C" {

CLASS_EXPORT extern const char ZpmDescription[] = "Classic Collection for Zeplo!";

CLASS_EXPORT char _algName[] = "Classic Collection";
CLASS_EXPORT USHORT _screen_cleared = 0;
CLASS_EXPORT USHORT _curAlgorithm = 0;  // the algorithm running, for a look from outside

PM_API BOOL ZEPLOINITPROC(HAB, HWND, PVOID, PVOID) {
    rng.seed(DosQuerySeconds());
    OpenDrawLibrary();
    upcoming = PickOther(kRandom);
    BYTE record[kOptionsSize + 1] = {};
    ULONG cb = sizeof record;
    // A record of any other size is damaged: the defaults replace it.
    if (PrfQueryProfileData(HINI_USERPROFILE, kApp, ZEPLO_OPTIONS_KEY, record, &cb) && cb == kOptionsSize) {
        options.choice = USHORT(record[0] | (record[1] << 8));
        options.param = USHORT(record[2] | (record[3] << 8));
        return TRUE;
    }
    options = Options{};
    return FALSE;
}

PM_API BOOL ZEPLOTERMPROC(HAB, HWND, PVOID, PVOID) {
    const BYTE record[kOptionsSize] = {BYTE(options.choice), BYTE(options.choice >> 8), BYTE(options.param),
                                       BYTE(options.param >> 8)};
    const BOOL written =
        PrfWriteProfileData(HINI_USERPROFILE, kApp, ZEPLO_OPTIONS_KEY, record, sizeof record);
    CloseDrawLibrary();
    return written;
}

PM_API VOID ZEPLODRAWPROC(HAB hab, HPS hps, HWND hwnd, PBYTE pIdleFlag, PBYTE pDrawStatus, HMODULE,
                          USHORT fsDrawFlags) {
    if (!OpenDrawLibrary()) {
        *pDrawStatus = DS_NORESOURCEDLL;
        return;
    }
    if (fsDrawFlags & DF_FIRSTFRAME) _screen_cleared = 0;
    const bool start = _screen_cleared == 0;
    if (start) {
        running = NextAlgorithm();
        runningParam = NextParam();
        if (options.choice == kRandom || options.choice >= AlgorithmCount()) upcoming = PickOther(running);
        _curAlgorithm = running;
        if (ErasesFirst(running)) BlankWindow(hps, hwnd);
        _screen_cleared = 1;
    }
    DrawStep(hab, hps, hwnd, running, runningParam, pIdleFlag, start);
}

PM_API VOID ZEPLOQUERYNAME(PSZ* ppszName) { *ppszName = _algName; }

/* Whether the next activation should start on a black window: 0 only when
 * the algorithm it starts works on the screen's picture. */
PM_API USHORT ZEPLOQUERYERASE(VOID) {
    if (!OpenDrawLibrary()) return 1;
    return ErasesFirst(NextAlgorithm()) ? 1 : 0;
}

PM_API USHORT ZEPLOCONFIGPROC(HWND hwndOwner, HMODULE hmod) {
    OpenDrawLibrary();
    return WinDlgBox(HWND_DESKTOP, hwndOwner, CLASSDLGPROC, hmod, DLG_CLASS, nullptr);
}

}  // extern "C"
