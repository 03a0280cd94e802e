/* entry.cpp — ZEPDRAW's entry point and dispatcher.
 *
 * The caller owns the window, its presentation space and the idle flag and
 * calls ZEPLODRAWPROC again and again; each call runs the preamble (reset,
 * start-up, z-order check, range rule) and then one frame step of the current
 * algorithm, found by number in kSteps.  The shared state lives here; the
 * algorithms live one family per file (drawlib.h lists them). */
#include <cstring>

#include "drawlib.h"

namespace zepdraw {

SharedState shared;

namespace {

ULONG randState = 1;

constexpr USHORT kResetFlag = 0x0001;

using FrameStep = void (*)(const DrawCall &);

constexpr FrameStep kSteps[kAlgorithmCount] = {
    LineFlexStep,          // 0 Flex
    LineFlexStep,          // 1 Randomized Flex
    StarFieldStep,         // 2 Star Field
    FlyingStarsStep,       // 3 Moving Stars
    FlyingStarsStep,       // 4 Warping Stars
    FlyingStarsStep,       // 5 'Breathing' Stars
    BlankScreenStep,       // 6 Blank Screen
    SpirographStep,        // 7 Spirograph(tm)
    RoseStep,              // 8 Rose
    RandomFadeStep,        // 9 Random Fade to black
    WipeDownStep,          // 10 Wipe Down to black
    WipeRightStep,         // 11 Wipe Right to black
    SpinningStarsStep,     // 12 Spinning Stars
    BouncingSmileyStep,    // 13 Bouncing Smiley
    SpiralsStep,           // 14 Spirals
    BreakdownStep,         // 15 Breakdown
    SpiralingSquaresStep,  // 16 Spiraling Squares
    PointToPointStep,      // 17 Point to Point
    BinkyStep,             // 18 Binky
    QuadFlexStep,          // 19 QuadFlex
    LineFlexStep,          // 20 BoxFlex
    LineFlexStep,          // 21 TriangleFlex
    LineFlexStep,          // 22 OvalFlex
    QuadFlexStep,          // 23 BezierFlex
    QuadFlexStep,          // 24 FilletFlex
    QuadFlexStep,          // 25 Dual Flex
    LineFlexStep,          // 26 X Flex
};

/* The seed: the low 16 bits of the time in seconds, signed, halved toward zero. */
USHORT TimeSeed() {
    const SHORT low = SHORT(USHORT(DosQuerySeconds() & 0xffff));
    return USHORT(SHORT(low / 2));
}

void StartUp(HWND hwnd, LONG algorithm) {
    MeasureWindow(hwnd);
    SeedRand(TimeSeed());
    shared.algorithm = algorithm;
}

/* Whatever lies on top of the drawing window, the window comes back on top
 * and black.  The unmoved rectangle is painted: the star algorithms move
 * shared.window, which would cover only a quarter of the window. */
void KeepOnTop(HPS hps, HWND hwnd) {
    HENUM henum = WinBeginEnumWindows(HWND_DESKTOP);
    const HWND top = WinGetNextWindow(henum);
    WinEndEnumWindows(henum);
    if (top == hwnd) return;
    WinSetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
    WinFillRect(hps, &shared.measured, CLR_BLACK);
}

}  // namespace

SHORT Rand() {
    randState = randState * 214013u + 2531011u;
    return SHORT((randState >> 16) & 0x7fff);
}

void SeedRand(USHORT seed) { randState = seed; }

LONG RandBelow(LONG n) { return n > 0 ? LONG(Rand()) % n : 0; }

void MeasureWindow(HWND hwnd) {
    SWP swp{};
    WinQueryWindowPos(hwnd, &swp);
    shared.cx = SHORT(swp.cx);
    shared.cy = SHORT(swp.cy);
    shared.window = {swp.x, swp.y, LONG(swp.x) + shared.cx, LONG(swp.y) + shared.cy};
    shared.measured = shared.window;
}

}  // namespace zepdraw

using namespace zepdraw;

/* ---- Exports ---------------------------------------------------------------- */

extern "C" {

ZEPDRAW_API extern const char ZpmDescription[] = "Draw Procedure for Zeplo! Screen Saver";

ZEPDRAW_API char _algNames[kAlgorithmCount][kNameSlot] = {
    "Flex",
    "Randomized Flex",
    "Star Field",
    "Moving Stars",
    "Warping Stars",
    "'Breathing' Stars",
    "Blank Screen",
    "Spirograph(tm)",
    "Rose",
    "Random Fade to black",
    "Wipe Down to black",
    "Wipe Right to black",
    "Spinning Stars",
    "Bouncing Smiley",
    "Spirals",
    "Breakdown",
    "Spiraling Squares",
    "Point to Point",
    "Binky",
    "QuadFlex",
    "BoxFlex",
    "TriangleFlex",
    "OvalFlex",
    "BezierFlex",
    "FilletFlex",
    "Dual Flex",
    "X Flex",
};

/* 1 = paint the window black before the first frame; the fades and wipes
 * work on the picture the screen already shows. */
ZEPDRAW_API USHORT _algTable[kAlgorithmCount] = {
    1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
};

ZEPDRAW_API USHORT _curColor = 0;
ZEPDRAW_API USHORT _loop_count = 0;
ZEPDRAW_API USHORT _slopeCount = 0;

PM_API VOID ZEPLODRAWPROC(HAB hab, HPS hps, HWND hwnd, LONG algorithm, LONG param, PBYTE pIdleFlag,
                          USHORT fsFlags) {
    if (fsFlags & kResetFlag) {
        shared.initialised = 0;
        ResetFlexFigures();
    }
    if (shared.initialised == 0) StartUp(hwnd, algorithm);
    KeepOnTop(hps, hwnd);
    if (shared.algorithm > kAlgorithmCount - 1) shared.algorithm = 0;
    const USHORT number = USHORT(ULONG(shared.algorithm) & 0xffff);
    if (number >= kAlgorithmCount) return;
    kSteps[number](DrawCall{hab, hps, hwnd, param, number, pIdleFlag});
}

PM_API VOID ZEPLOQUERYGRAPHICS(PUSHORT pcAlgorithms, PSZ *ppszNames) {
    *pcAlgorithms = kAlgorithmCount;
    *ppszNames = &_algNames[0][0];
}

/* A number beyond the table would read past it: such numbers erase. */
PM_API USHORT ZEPLOQUERYERASE(USHORT algorithm) {
    return algorithm < kAlgorithmCount ? _algTable[algorithm] : USHORT(1);
}

}  // extern "C"
