// drawinfo.cpp — where a window lies on the screen and what of it shows,
// for presentation spaces; and the plain frame decorations that the dialog
// manager replaces with its own.
#include <algorithm>

#include "core/screen.h"
#include "core/windraw.h"
#include "window/internal.h"
#include "window/region.h"

namespace zpm {

using namespace win;

bool QueryWindowDrawInfo(HWND hwnd, WindowDrawInfo* out) {
    SystemLock lk;
    Window* w = Find(hwnd);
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
    if (!out->visible) return true;

    Rect box = RowsOf(ScreenRectOf(*w), H);
    for (Window* p = Find(w->parent); p; p = Find(p->parent)) box = box.intersect(RowsOf(ScreenRectOf(*p), H));
    std::vector<Rect> clip;
    if (!box.empty()) clip.push_back(box);

    // Windows above it: top-level ones always, siblings that clip.
    for (Window* n = w; n && n->kind == Kind::Normal && !clip.empty(); n = Find(n->parent)) {
        Window* p = Find(n->parent);
        if (!p) break;
        bool clipSiblings = p->kind == Kind::Desktop || (n->style & WS_CLIPSIBLINGS);
        if (!clipSiblings) continue;
        for (HWND s : p->children) {
            if (s == n->hwnd) break;
            Window* sw = Find(s);
            if (sw && (sw->style & WS_VISIBLE)) clip = Subtract(clip, RowsOf(ScreenRectOf(*sw), H));
        }
    }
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
    SystemLock lk;
    return Sys().generation;
}

// Plain decorations: a grey border and a dark title band, drawn straight
// into the framebuffer outside the client.
__attribute__((weak)) void PaintFrameDecorations(HWND frame, HPS) {
    SystemLock lk;
    Window* w = Find(frame);
    if (!w) return;
    WindowDrawInfo info;
    if (!QueryWindowDrawInfo(frame, &info) || !info.visible) return;
    Surface& s = ScreenSurface();
    const int32_t H = s.height();
    RECTL client = FrameClientRect(*w);
    RECTL clientScreen{info.originX + client.xLeft, info.originY + client.yBottom, info.originX + client.xRight,
                       info.originY + client.yTop};
    std::vector<Rect> parts = Subtract(info.clip, RowsOf(clientScreen, H));
    int32_t titleRow1 = H - (info.originY + client.yTop);  // rows above this are title/border
    for (const Rect& r : parts) {
        Rect c = r.intersect(s.bounds());
        for (int32_t y = c.y0; y < c.y1; ++y) {
            uint32_t colour = (w->frameFlags & FCF_TITLEBAR) && y < titleRow1 ? 0x000080u : 0xCCCCCCu;
            std::fill(s.row(y) + c.x0, s.row(y) + c.x1, colour);
        }
        AddDamage(c);
    }
}

}  // namespace zpm
