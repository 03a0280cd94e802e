// rect.cpp — rectangle helpers.  Right and top are exclusive, so a
// rectangle with right <= left or top <= bottom is empty.
#include <algorithm>

#include "pm/win.h"

namespace {
// One bad axis is enough, so inverted corners count too: {5,0,5,9} is empty because right equals
// left.
bool IsEmpty(const RECTL& r) { return r.xRight <= r.xLeft || r.yTop <= r.yBottom; }
}  // namespace

extern "C" {

PM_API BOOL WinSetRect(HAB, PRECTL prcl, LONG xLeft, LONG yBottom, LONG xRight, LONG yTop) {
    if (!prcl) return FALSE;
    *prcl = RECTL{xLeft, yBottom, xRight, yTop};
    return TRUE;
}

PM_API BOOL WinSetRectEmpty(HAB, PRECTL prcl) {
    if (!prcl) return FALSE;
    *prcl = RECTL{0, 0, 0, 0};
    return TRUE;
}

PM_API BOOL WinCopyRect(HAB, PRECTL prclDst, const RECTL* prclSrc) {
    if (!prclDst || !prclSrc) return FALSE;
    *prclDst = *prclSrc;
    return TRUE;
}

PM_API BOOL WinOffsetRect(HAB, PRECTL prcl, SHORT cx, SHORT cy) {
    if (!prcl) return FALSE;
    prcl->xLeft += cx;
    prcl->xRight += cx;
    prcl->yBottom += cy;
    prcl->yTop += cy;
    return TRUE;
}

// Each side moves, so the width changes by twice cx. A negative amount can cross the edges:
// {0,0,10,10} with cx -6 gets left 6 and right 4, which IsEmpty reports as empty.
PM_API BOOL WinInflateRect(HAB, PRECTL prcl, SHORT cx, SHORT cy) {
    if (!prcl) return FALSE;
    prcl->xLeft -= cx;
    prcl->xRight += cx;
    prcl->yBottom -= cy;
    prcl->yTop += cy;
    return TRUE;
}

// A null pointer counts as empty.
PM_API BOOL WinIsRectEmpty(HAB, const RECTL* prcl) { return !prcl || IsEmpty(*prcl) ? TRUE : FALSE; }

PM_API BOOL WinPtInRect(HAB, const RECTL* prcl, const POINTL* pptl) {
    if (!prcl || !pptl) return FALSE;
    // Left and bottom belong to the rectangle: {0,0,10,10} holds (0,0) but not (10,10).
    return pptl->x >= prcl->xLeft && pptl->x < prcl->xRight && pptl->y >= prcl->yBottom &&
           pptl->y < prcl->yTop;
}

PM_API BOOL WinEqualRect(HAB, const RECTL* a, const RECTL* b) {
    if (!a || !b) return FALSE;
    // Empty rectangles are equal whatever their coordinates, so {0,0,0,0} matches {7,7,3,3}.
    if (IsEmpty(*a) && IsEmpty(*b)) return TRUE;
    return a->xLeft == b->xLeft && a->yBottom == b->yBottom && a->xRight == b->xRight && a->yTop == b->yTop;
}

// FALSE (and an empty result) when they do not overlap.
PM_API BOOL WinIntersectRect(HAB, PRECTL prclDst, const RECTL* a, const RECTL* b) {
    if (!prclDst || !a || !b) return FALSE;
    // The inner edge wins on each side: {0,0,10,10} and {5,5,20,20} give {5,5,10,10}. Rectangles
    // that only touch give left equal to right, hence empty. Building r first lets prclDst be the
    // same object as a or b.
    RECTL r{std::max(a->xLeft, b->xLeft), std::max(a->yBottom, b->yBottom), std::min(a->xRight, b->xRight),
            std::min(a->yTop, b->yTop)};
    if (IsEmpty(r)) {
        *prclDst = RECTL{0, 0, 0, 0};
        return FALSE;
    }
    *prclDst = r;
    return TRUE;
}

// An empty operand does not stretch the union.
PM_API BOOL WinUnionRect(HAB, PRECTL prclDst, const RECTL* a, const RECTL* b) {
    if (!prclDst || !a || !b) return FALSE;
    if (IsEmpty(*a) && IsEmpty(*b)) {
        *prclDst = RECTL{0, 0, 0, 0};
        return FALSE;
    }
    // Without this case, {0,0,0,0} joined with {50,50,60,60} would grow to {0,0,60,60}.
    if (IsEmpty(*a)) {
        *prclDst = *b;
        return TRUE;
    }
    if (IsEmpty(*b)) {
        *prclDst = *a;
        return TRUE;
    }
    *prclDst = RECTL{std::min(a->xLeft, b->xLeft), std::min(a->yBottom, b->yBottom),
                     std::max(a->xRight, b->xRight), std::max(a->yTop, b->yTop)};
    return TRUE;
}

}  // extern "C"
