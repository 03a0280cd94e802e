/* pending.cpp — algorithms that are dispatched but not yet written: each
 * draws nothing.  A family file that implements one removes it from here. */
#include "drawlib.h"

namespace zepdraw {

void SpirographStep(const DrawCall&) {}
void RoseStep(const DrawCall&) {}
void SpiralsStep(const DrawCall&) {}
void SpiralingSquaresStep(const DrawCall&) {}
void PointToPointStep(const DrawCall&) {}

void BlankScreenStep(const DrawCall&) {}
void RandomFadeStep(const DrawCall&) {}
void WipeDownStep(const DrawCall&) {}
void WipeRightStep(const DrawCall&) {}

void BouncingSmileyStep(const DrawCall&) {}
void BinkyStep(const DrawCall&) {}

void BreakdownStep(const DrawCall&) {}

}  // namespace zepdraw
