// paint.cpp — update regions and WM_PAINT.
//
// Each window keeps the bounding box of what needs repainting.  WM_PAINT is
// not queued: WinGetMsg makes one for a window of its queue that has an
// update region once nothing is posted, parents before children.  Default
// processing (WinDefWindowProc) validates; WinBeginPaint hands out the
// window's presentation space and validates too.
#include <algorithm>
#include <atomic>
#include <set>

#include "core/windraw.h"
#include "pm/gpi.h"
#include "window/deliver.h"
#include "window/internal.h"

namespace zpm {
namespace {
// The graphics part's WinGetPS and WinReleasePS, registered when it loads.
std::atomic<HPS (*)(HWND)> g_getPS{nullptr};
std::atomic<BOOL (*)(HPS)> g_releasePS{nullptr};
}  // namespace

void SetPaintSpaces(HPS (*get)(HWND), BOOL (*release)(HPS)) {
    g_getPS.store(get, std::memory_order_release);
    g_releasePS.store(release, std::memory_order_release);
}

}  // namespace zpm

namespace zpm::win {
namespace {

std::set<HPS>& PaintPSs() {
    static std::set<HPS> s;
    return s;
}

bool Empty(const RECTL& r) { return r.xRight <= r.xLeft || r.yTop <= r.yBottom; }

RECTL Intersect(const RECTL& a, const RECTL& b) {
    return RECTL{std::max(a.xLeft, b.xLeft), std::max(a.yBottom, b.yBottom), std::min(a.xRight, b.xRight),
                 std::min(a.yTop, b.yTop)};
}

RECTL Unite(const RECTL& a, const RECTL& b) {
    return RECTL{std::min(a.xLeft, b.xLeft), std::min(a.yBottom, b.yBottom), std::max(a.xRight, b.xRight),
                 std::max(a.yTop, b.yTop)};
}

// What is left of `upd` once `done` is valid, as one box (kept whole when
// the rest is not a rectangle).
std::optional<RECTL> Remove(const RECTL& upd, const RECTL& done) {
    RECTL c = Intersect(upd, done);
    if (Empty(c)) return upd;
    bool fullW = c.xLeft <= upd.xLeft && c.xRight >= upd.xRight;
    bool fullH = c.yBottom <= upd.yBottom && c.yTop >= upd.yTop;
    if (fullW && fullH) return std::nullopt;
    RECTL r = upd;
    if (fullW && c.yBottom <= upd.yBottom)
        r.yBottom = c.yTop;
    else if (fullW && c.yTop >= upd.yTop)
        r.yTop = c.yBottom;
    else if (fullH && c.xLeft <= upd.xLeft)
        r.xLeft = c.xRight;
    else if (fullH && c.xRight >= upd.xRight)
        r.xRight = c.xLeft;
    return r;
}

void ValidateWindow(Window& w, const RECTL* rc, bool includeChildren) {
    if (w.update) w.update = rc ? Remove(*w.update, *rc) : std::nullopt;
    if (!includeChildren) return;
    for (HWND h : w.children) {
        Window* c = Find(h);
        if (!c) continue;
        if (rc) {
            RECTL m{rc->xLeft - c->x, rc->yBottom - c->y, rc->xRight - c->x, rc->yTop - c->y};
            ValidateWindow(*c, &m, true);
        } else {
            ValidateWindow(*c, nullptr, true);
        }
    }
}

// Pre-order, parents first, lower siblings before higher ones.
Window* FirstToPaint(Window& w, const Queue& q, HWND filter) {
    if (w.kind == Kind::Normal) {
        // Update held back for a window holds back its children too.
        if (!(w.style & WS_VISIBLE) || !w.updateEnabled) return nullptr;
        if (w.update && QueueOf(w).get() == &q && (!filter || IsDescendant(w.hwnd, filter))) return &w;
    } else if (w.kind == Kind::Object) {
        return nullptr;
    }
    for (auto it = w.children.rbegin(); it != w.children.rend(); ++it)
        if (Window* c = Find(*it))
            if (Window* hit = FirstToPaint(*c, q, filter)) return hit;
    return nullptr;
}

}  // namespace

void InvalidateWindow(Window& w, const RECTL* rc, bool includeChildren) {
    if (w.kind != Kind::Normal || !IsShown(w)) return;
    RECTL all{0, 0, w.cx, w.cy};
    RECTL r = rc ? Intersect(*rc, all) : all;
    if (Empty(r)) return;
    w.update = w.update ? Unite(*w.update, r) : r;
    if (auto q = QueueOf(w)) q->waiter->wake();
    if (!includeChildren && (w.style & WS_CLIPCHILDREN)) return;
    for (HWND h : w.children) {
        Window* c = Find(h);
        if (!c) continue;
        RECTL m{r.xLeft - c->x, r.yBottom - c->y, r.xRight - c->x, r.yTop - c->y};
        InvalidateWindow(*c, &m, includeChildren);
    }
}

bool TakePaint(Queue& q, HWND filter, QMSG* out) {
    Window* w = FirstToPaint(*Sys().windows.at(HWND_DESKTOP), q, filter);
    if (!w) return false;
    *out = StampedMsg(w->hwnd, WM_PAINT);
    return true;
}

}  // namespace zpm::win

using namespace zpm;
using namespace zpm::win;

extern "C" {

PM_API BOOL WinInvalidateRect(HWND hwnd, const RECTL* prcl, BOOL fIncludeChildren) {
    SystemLock lk;
    Window* w = Find(hwnd ? hwnd : HWND_DESKTOP);
    if (!w) return FALSE;
    if (w->kind == Kind::Desktop) {
        // The whole screen: every shown top-level window.
        for (HWND h : w->children)
            if (Window* c = Find(h)) {
                if (!prcl) {
                    InvalidateWindow(*c, nullptr, true);
                } else {
                    RECTL m{prcl->xLeft - c->x, prcl->yBottom - c->y, prcl->xRight - c->x, prcl->yTop - c->y};
                    InvalidateWindow(*c, &m, true);
                }
            }
        return TRUE;
    }
    InvalidateWindow(*w, prcl, fIncludeChildren != 0);
    return TRUE;
}

PM_API BOOL WinValidateRect(HWND hwnd, const RECTL* prcl, BOOL fIncludeChildren) {
    SystemLock lk;
    Window* w = Find(hwnd);
    if (!w) return FALSE;
    ValidateWindow(*w, prcl, fIncludeChildren != 0);
    return TRUE;
}

PM_API BOOL WinUpdateWindow(HWND hwnd) {
    std::vector<HWND> order;
    {
        SystemLock lk;
        Window* w = Find(hwnd);
        if (!w) return FALSE;
        // The window, then its descendants, that need painting now.
        std::vector<HWND> stack{hwnd};
        while (!stack.empty()) {
            Window* c = Find(stack.back());
            stack.pop_back();
            if (!c || !IsShown(*c) || !c->updateEnabled) continue;
            if (c->update && OnOwnThread(*c)) order.push_back(c->hwnd);
            for (HWND k : c->children) stack.push_back(k);
        }
    }
    for (HWND h : order) {
        bool still;
        {
            SystemLock lk;
            Window* w = Find(h);
            still = w && w->update;
        }
        if (still) CallProc(h, WM_PAINT, nullptr, nullptr);
    }
    return TRUE;
}

PM_API BOOL WinEnableWindowUpdate(HWND hwnd, BOOL fEnable) {
    SystemLock lk;
    Window* w = FindNormal(hwnd);
    if (!w) return FALSE;
    bool was = w->updateEnabled;
    w->updateEnabled = fEnable != 0;
    if (!was && w->updateEnabled) InvalidateWindow(*w, nullptr, true);  // show what was held back
    return TRUE;
}

PM_API HPS WinBeginPaint(HWND hwnd, HPS hps, PRECTL prclPaint) {
    {
        SystemLock lk;
        Window* w = Find(hwnd);
        if (!w) return 0;
        if (prclPaint) *prclPaint = w->update.value_or(RECTL{0, 0, 0, 0});
        w->update.reset();
    }
    if (hps) return hps;
    auto getPS = zpm::g_getPS.load(std::memory_order_acquire);
    if (!getPS) return 0;
    HPS got = getPS(hwnd);
    if (got) {
        SystemLock lk;
        PaintPSs().insert(got);
    }
    return got;
}

PM_API BOOL WinEndPaint(HPS hps) {
    bool ours;
    {
        SystemLock lk;
        ours = PaintPSs().erase(hps) > 0;
    }
    auto releasePS = zpm::g_releasePS.load(std::memory_order_acquire);
    if (ours && releasePS) releasePS(hps);
    return TRUE;
}

}  // extern "C"
