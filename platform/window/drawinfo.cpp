// drawinfo.cpp — where a window lies on the screen and what of it shows,
// for presentation spaces; and the frame painter the dialog manager
// registers.
#include <algorithm>
#include <atomic>

#include "core/screen.h"
#include "core/windraw.h"
#include "window/internal.h"
#include "window/region.h"

namespace zpm {

using namespace win;

bool QueryWindowDrawInfo(HWND hwnd, WindowDrawInfo* out) {
    SystemLock lk;
    Window* w = Find(hwnd);
    // A stale handle or a null out fails here, before anything is written.
    if (!w || !out) return false;
    *out = WindowDrawInfo{};
    const int32_t H = Sys().windows.at(HWND_DESKTOP)->cy;
    ScreenOrigin(*w, &out->originX, &out->originY);
    out->cx = w->cx;
    out->cy = w->cy;
    out->ownPs = w->cls && (w->cls->style & CS_OWNPS);
    if (w->kind == Kind::Desktop) {
        out->visible = true;
        out->clip.push_back(Rect{0, 0, w->cx, w->cy});
        return true;
    }
    out->visible = IsShown(*w);
    // A hidden window is still a success: origin and size are filled in and the clip list stays
    // empty.
    if (!out->visible) return true;

    Rect box = RowsOf(ScreenRectOf(*w), H);
    // A window shows only inside its ancestors, so the box is cut by each parent in turn up to the
    // desktop. If nothing remains, the clip list starts out empty and the loop below is skipped.
    for (Window* p = Find(w->parent); p; p = Find(p->parent))
        box = box.intersect(RowsOf(ScreenRectOf(*p), H));
    std::vector<Rect> clip;
    if (!box.empty()) clip.push_back(box);

    // Windows above it: top-level ones always, siblings that clip.
    for (Window* n = w; n && n->kind == Kind::Normal && !clip.empty(); n = Find(n->parent)) {
        Window* p = Find(n->parent);
        if (!p) break;
        bool clipSiblings = p->kind == Kind::Desktop || (n->style & WS_CLIPSIBLINGS);
        if (!clipSiblings) continue;
        for (HWND s : p->children) {
            // Children are listed front to back, so only those before n lie above it. With
            // children A, B, C and n = B, A is subtracted and C is not.
            if (s == n->hwnd) break;
            Window* sw = Find(s);
            if (sw && (sw->style & WS_VISIBLE)) clip = Subtract(clip, RowsOf(ScreenRectOf(*sw), H));
        }
    }
    // Children lie above their parent, so here all visible ones are cut out, whatever their order.
    if (w->style & WS_CLIPCHILDREN) {
        for (HWND c : w->children) {
            Window* cw = Find(c);
            if (cw && (cw->style & WS_VISIBLE)) clip = Subtract(clip, RowsOf(ScreenRectOf(*cw), H));
        }
    }
    out->clip = std::move(clip);
    return true;
}

uint64_t WindowTreeGeneration() {
    // The counter is read under the lock, so the value is not taken halfway through a change made
    // under it.
    SystemLock lk;
    return Sys().generation;
}

namespace {
std::atomic<void (*)(HWND, HPS)> g_framePainter{nullptr};
}  // namespace

void SetFrameDecorationPainter(void (*paint)(HWND, HPS)) {
    g_framePainter.store(paint, std::memory_order_release);
}

void PaintFrameDecorations(HWND frame, HPS hps) {
    // Until a painter has been set this does nothing, and the frame shows no decorations.
    if (auto paint = g_framePainter.load(std::memory_order_acquire)) paint(frame, hps);
}

}  // namespace zpm
