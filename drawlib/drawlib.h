/* drawlib.h — what every family of the draw library shares: the arguments of
 * one draw call, the state all algorithms use, the random generator, and the
 * frame step of every algorithm (one per family file; the dispatcher in
 * entry.cpp calls them by number).
 *
 * A frame step does its own start-up when `shared.initialised` is 0 (and sets
 * it in the same call), then draws one step and returns. */
#ifndef ZEPDRAW_DRAWLIB_H
#define ZEPDRAW_DRAWLIB_H

#include <atomic>

#include "pm/pm.h"

/* Exported by name, but the library's own uses always reach its own copy,
 * even in a process where another library exports the same names (the flex
 * modules export _curColor and _colorTable too). */
#define ZEPDRAW_API __attribute__((visibility("protected")))
/* Declares an export; definitions go inside extern "C" { } with ZEPDRAW_API. */
#define ZEPDRAW_EXPORT extern "C" ZEPDRAW_API

namespace zepdraw {

constexpr int kAlgorithmCount = 27;
constexpr int kNameSlot = 40;

/* The arguments of one ZEPLODRAWPROC call that the algorithms need. */
struct DrawCall {
    HAB hab;
    HPS hps;
    HWND hwnd;
    LONG param;        // the algorithm parameter, as passed
    USHORT algorithm;  // the number dispatched on (low 16 bits of the latched one), 0 to 26
    PBYTE idle;        // the caller's idle flag: non-zero while drawing is wanted
    // Read afresh each time: the caller clears the flag from another thread.
    bool awake() const { return std::atomic_ref<BYTE>(*idle).load(std::memory_order_relaxed) != 0; }
};

/* State that every algorithm may use; one instance for the whole library. */
struct SharedState {
    RECTL window{};    // window rectangle (parent coordinates); the star algorithms move it
    RECTL measured{};  // the same as measured, never moved: what the z-order check paints
    SHORT cx = 0;      // window size
    SHORT cy = 0;
    BYTE initialised = 0;
    LONG algorithm = 0;  // latched on the first call after a reset
    SHORT step = 0;      // general step counter
};
extern SharedState shared;

/* The library's generator: state 1 at load, reseeded at each start-up. */
SHORT Rand();
void SeedRand(USHORT seed);
/* rand() % n; 0 for n <= 0 (a window too small to place anything in). */
LONG RandBelow(LONG n);

/* WinQueryWindowPos into shared.window, shared.measured and the size. */
void MeasureWindow(HWND hwnd);

/* Clears the seven figure flags and the randomize flag (the reset). */
void ResetFlexFigures();

/* ---- Frame steps, by family ----------------------------------------------- */

/* flex.cpp: 0, 1, 20, 21, 22, 26 and 19, 23, 24, 25. */
void LineFlexStep(const DrawCall& call);
void QuadFlexStep(const DrawCall& call);

/* stars.cpp: 2; 3, 4, 5; 12. */
void StarFieldStep(const DrawCall& call);
void FlyingStarsStep(const DrawCall& call);
void SpinningStarsStep(const DrawCall& call);

/* plot.cpp: 7, 8, 14, 16, 17. */
void SpirographStep(const DrawCall& call);
void RoseStep(const DrawCall& call);
void SpiralsStep(const DrawCall& call);
void SpiralingSquaresStep(const DrawCall& call);
void PointToPointStep(const DrawCall& call);

/* clear.cpp: 6, 9, 10, 11. */
void BlankScreenStep(const DrawCall& call);
void RandomFadeStep(const DrawCall& call);
void WipeDownStep(const DrawCall& call);
void WipeRightStep(const DrawCall& call);

/* sprites.cpp: 13, 18. */
void BouncingSmileyStep(const DrawCall& call);
void BinkyStep(const DrawCall& call);

/* breakdown.cpp: 15. */
void BreakdownStep(const DrawCall& call);

}  // namespace zepdraw

/* Shared exported data (defined in the family that owns it). */
ZEPDRAW_EXPORT USHORT _curColor;
ZEPDRAW_EXPORT USHORT _loop_count;
ZEPDRAW_EXPORT USHORT _slopeCount;
ZEPDRAW_EXPORT LONG _colorTable[15];

#endif
