// pos.cpp — position, size, z-order and visibility: WinSetWindowPos and the
// queries that read the tree (WinQueryWindowPos/Rect, WinQueryWindow,
// WinMapWindowPoints, enumeration).
//
// State changes happen under the lock; the notifications they cause
// (WM_SIZE, WM_MOVE, WM_SHOW) are delivered afterwards with the lock
// released, so a procedure that reacts may call the API freely.
#include <algorithm>

#include "window/deliver.h"
#include "window/internal.h"

namespace zpm::win {
namespace {

// A message worked out while the lock is held and sent after it is released. It names the window
// by handle, not by pointer, because a procedure called for an earlier note may destroy the
// window.
struct Note {
    HWND hwnd;
    USHORT msg;
    MPARAM mp1, mp2;
};

// Moves a window within its parent's child list, whose front is the topmost. With children {A, B,
// C}, putting A behind C gives {B, C, A}. True only if the order really changed, so asking for the
// place it already has causes no repaint.
bool Reorder(Window& w, HWND behind) {
    Window* p = Find(w.parent);
    if (!p) return false;
    auto& v = p->children;
    // A window cannot go behind itself: once it is erased below, the search for it would give
    // end(), and end() + 1 is not a valid place to insert.
    bool sibling = behind != w.hwnd && std::find(v.begin(), v.end(), behind) != v.end();
    if (behind != HWND_TOP && behind != HWND_BOTTOM && !sibling) return false;  // nowhere to go
    std::vector<HWND> before = v;
    std::erase(v, w.hwnd);
    if (behind == HWND_BOTTOM)
        v.push_back(w.hwnd);
    else if (behind == HWND_TOP)
        v.insert(v.begin(), w.hwnd);
    else
        v.insert(std::find(v.begin(), v.end(), behind) + 1, w.hwnd);
    return v != before;
}

}  // namespace

// Coordinates grow upwards from the lower left corner, so yTop is the origin plus the height.
RECTL ScreenRectOf(const Window& w) {
    int32_t x, y;
    ScreenOrigin(w, &x, &y);
    return RECTL{x, y, x + w.cx, y + w.cy};
}

}  // namespace zpm::win

using namespace zpm;
using namespace zpm::win;

extern "C" {

// Changes the window and collects notes under the lock, compares what was shown before with what
// is shown now to choose the repainting, then unlocks to send the notes, lay out a frame and move
// the focus.
PM_API BOOL WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, SHORT x, SHORT y, SHORT cx, SHORT cy,
                            USHORT fs) {
    std::vector<Note> notes;
    bool layout = false, activate = false;
    {
        SystemLock lk;
        Window* w = FindNormal(hwnd);
        if (!w) return FALSE;
        // Taken before anything changes: the area the window leaves can be exposed only from its
        // old rectangle.
        const RECTL oldScreen = ScreenRectOf(*w);
        const bool wasShown = IsShown(*w);
        bool geometry = false, raised = false, sized = false;

        if (fs & SWP_SIZE) {
            // Negative sizes count as 0.
            int32_t ncx = std::max<SHORT>(cx, 0), ncy = std::max<SHORT>(cy, 0);
            if (ncx != w->cx || ncy != w->cy) {
                // Built before the fields are overwritten, since the first parameter carries the
                // old size and the second the new one.
                notes.push_back({hwnd, WM_SIZE, MPFROM2SHORT(w->cx, w->cy), MPFROM2SHORT(ncx, ncy)});
                w->cx = ncx;
                w->cy = ncy;
                geometry = sized = true;
                layout = w->isFrame;
            }
        }
        if (fs & SWP_MOVE) {
            if (x != w->x || y != w->y) {
                w->x = x;
                w->y = y;
                geometry = true;
                notes.push_back({hwnd, WM_MOVE, nullptr, nullptr});
            }
        }
        // Set for any change of order, also when the window is lowered.
        if (fs & SWP_ZORDER) raised = Reorder(*w, hwndInsertBehind);
        if ((fs & SWP_SHOW) && !(w->style & WS_VISIBLE)) {
            w->style |= WS_VISIBLE;
            notes.push_back({hwnd, WM_SHOW, MPFROMSHORT(TRUE), nullptr});
        }
        // Tested after SWP_SHOW, so a call with both flags leaves the window hidden.
        if ((fs & SWP_HIDE) && (w->style & WS_VISIBLE)) {
            w->style &= ~WS_VISIBLE;
            notes.push_back({hwnd, WM_SHOW, MPFROMSHORT(FALSE), nullptr});
        }
        if (geometry || raised || !notes.empty()) Bump();

        const bool nowShown = IsShown(*w);
        const bool top = w->parent == HWND_DESKTOP;
        if (wasShown && !nowShown) {
            if (top) TopLevelShowChanged(*w, false, oldScreen);
            ExposeScreenRect(oldScreen, hwnd);
        } else if (!wasShown && nowShown) {
            if (top) TopLevelShowChanged(*w, true, oldScreen);
            // Works only because the visible style is already set; InvalidateWindow ignores a
            // window that is not shown.
            InvalidateWindow(*w, nullptr, true);
        } else if (nowShown && (geometry || raised)) {
            if (geometry) ExposeScreenRect(oldScreen, hwnd);
            if (top && geometry) TopLevelMoved(*w, oldScreen);
            if (top && raised) TopLevelRaisedNotify(*w);
            // Compares the lower left corner only. A plain resize keeps it in place, so the
            // existing picture can stay.
            bool moved =
                oldScreen.xLeft != ScreenRectOf(*w).xLeft || oldScreen.yBottom != ScreenRectOf(*w).yBottom;
            if (moved || raised || (w->cls->style & CS_SIZEREDRAW)) {
                InvalidateWindow(*w, nullptr, true);
            } else if (sized) {
                // Only what the new size uncovered; the rest stays valid.
                int32_t ocx = oldScreen.xRight - oldScreen.xLeft, ocy = oldScreen.yTop - oldScreen.yBottom;
                // Growing from 100 × 80 to 120 × 80 gives right {100, 0, 120, 80} and an empty
                // above. When a side shrinks, its strip comes out empty and InvalidateWindow drops
                // it. If both sides grow, the two strips unite into one box covering the whole
                // window.
                RECTL right{ocx, 0, w->cx, w->cy}, above{0, ocy, w->cx, w->cy};
                InvalidateWindow(*w, &right, true);
                InvalidateWindow(*w, &above, true);
            }
        }
        // A hidden top-level window's new place is reported too, as the branches above do that
        // only for one that stays shown.
        if (!nowShown && top && geometry) TopLevelMoved(*w, oldScreen);
        if (fs & SWP_ACTIVATE) {
            HWND t = TopLevelOf(hwnd);
            Sys().active = t;
            // The focus stays where it is if it already lies inside the activated top-level
            // window.
            activate = !IsDescendant(Sys().focus, t);
        }
    }
    for (const Note& n : notes) Notify(n.hwnd, n.msg, n.mp1, n.mp2);
    if (layout) {
        SystemLock lk;
        // Looked up again because the procedures just called may have destroyed the window.
        if (Window* w = Find(hwnd)) LayoutFrame(*w);
    }
    if (activate) WinSetFocus(HWND_DESKTOP, hwnd);
    return TRUE;
}

PM_API BOOL WinShowWindow(HWND hwnd, BOOL fShow) {
    // The zeros are never read, as no size, move or order flag is set.
    return WinSetWindowPos(hwnd, 0, 0, 0, 0, 0, fShow ? SWP_SHOW : SWP_HIDE);
}

PM_API BOOL WinIsWindowVisible(HWND hwnd) {
    SystemLock lk;
    Window* w = Find(hwnd);
    return w && IsShown(*w) ? TRUE : FALSE;
}

PM_API BOOL WinQueryWindowPos(HWND hwnd, PSWP pswp) {
    SystemLock lk;
    Window* w = Find(hwnd);
    if (!w || !pswp) return FALSE;
    *pswp = SWP{};
    // The window's own style bit, whereas WinIsWindowVisible asks IsShown.
    pswp->fs = (w->style & WS_VISIBLE) ? SWP_SHOW : SWP_HIDE;
    pswp->x = SHORT(w->x);
    pswp->y = SHORT(w->y);
    pswp->cx = SHORT(w->cx);
    pswp->cy = SHORT(w->cy);
    pswp->hwnd = hwnd;
    // Stays HWND_TOP for the topmost child; otherwise it becomes the sibling directly above. In
    // {A, B, C}, B reports A, which WinSetWindowPos accepts to restore the same place.
    pswp->hwndInsertBehind = HWND_TOP;
    if (Window* p = Find(w->parent)) {
        auto it = std::find(p->children.begin(), p->children.end(), hwnd);
        if (it != p->children.begin() && it != p->children.end()) pswp->hwndInsertBehind = *(it - 1);
    }
    return TRUE;
}

PM_API BOOL WinQueryWindowRect(HWND hwnd, PRECTL prcl) {
    SystemLock lk;
    Window* w = Find(hwnd);
    if (!w || !prcl) return FALSE;
    *prcl = RECTL{0, 0, w->cx, w->cy};
    return TRUE;
}

// Goes through screen coordinates: with origins (100, 50) and (30, 20), the point (5, 5) becomes
// (75, 35). A null handle means the desktop, and a count of 0 or less converts nothing yet
// succeeds.
PM_API BOOL WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL prgptl, SHORT cwpt) {
    SystemLock lk;
    Window* from = Find(hwndFrom ? hwndFrom : HWND_DESKTOP);
    Window* to = Find(hwndTo ? hwndTo : HWND_DESKTOP);
    if (!from || !to || (!prgptl && cwpt > 0)) return FALSE;
    int32_t fx, fy, tx, ty;
    ScreenOrigin(*from, &fx, &fy);
    ScreenOrigin(*to, &tx, &ty);
    for (SHORT i = 0; i < cwpt; ++i) {
        prgptl[i].x += fx - tx;
        prgptl[i].y += fy - ty;
    }
    return TRUE;
}

PM_API HWND WinQueryWindow(HWND hwnd, SHORT cmd, BOOL) {
    SystemLock lk;
    Window* w = Find(hwnd);
    if (!w) return 0;
    Window* p = Find(w->parent);
    auto sibling = [&](int step) -> HWND {
        if (!p) return 0;
        auto& v = p->children;
        auto it = std::find(v.begin(), v.end(), hwnd);
        if (it == v.end()) return 0;
        // Signed, so that stepping back from the first child gives -1 and fails the range test.
        long i = long(it - v.begin()) + step;
        return i >= 0 && i < long(v.size()) ? v[size_t(i)] : 0;
    };
    switch (cmd) {
        case QW_PARENT:
            return w->parent;
        case QW_OWNER:
        case QW_FRAMEOWNER:
            return w->owner;
        case QW_TOP:
            return w->children.empty() ? 0 : w->children.front();
        case QW_BOTTOM:
            return w->children.empty() ? 0 : w->children.back();
        case QW_NEXT:
        case QW_NEXTTOP:
            return sibling(+1);
        case QW_PREV:
        case QW_PREVTOP:
            return sibling(-1);
        default:
            return 0;
    }
}

// Searches direct children only, topmost first, so of two with the same id the upper one is found.
PM_API HWND WinWindowFromID(HWND hwndParent, USHORT id) {
    SystemLock lk;
    Window* p = Find(hwndParent);
    if (!p) return 0;
    for (HWND h : p->children)
        if (Window* c = Find(h); c && c->id == id) return h;
    return 0;
}

PM_API BOOL WinIsChild(HWND hwnd, HWND hwndParent) {
    SystemLock lk;
    return hwnd != hwndParent && Find(hwnd) && IsDescendant(hwnd, hwndParent) ? TRUE : FALSE;
}

// Works on a copy of the child list, so later changes of order or new windows do not affect a
// running enumeration. The entry stays until WinEndEnumWindows, even once it is used up.
PM_API HENUM WinBeginEnumWindows(HWND hwnd) {
    SystemLock lk;
    Window* w = Find(hwnd);
    if (!w) return 0;
    HENUM h = NewHandle();
    std::vector<HWND> list = w->children;
    std::reverse(list.begin(), list.end());  // popped from the back: topmost first
    Sys().enums[h] = std::move(list);
    return h;
}

// Returns 0 for an unknown handle as well as at the end of the list.
PM_API HWND WinGetNextWindow(HENUM henum) {
    SystemLock lk;
    auto it = Sys().enums.find(henum);
    if (it == Sys().enums.end()) return 0;
    auto& list = it->second;
    while (!list.empty()) {
        HWND h = list.back();
        list.pop_back();
        if (Find(h)) return h;  // skip windows destroyed since
    }
    return 0;
}

PM_API BOOL WinEndEnumWindows(HENUM henum) {
    SystemLock lk;
    return Sys().enums.erase(henum) ? TRUE : FALSE;
}

}  // extern "C"
