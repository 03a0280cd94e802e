// state.cpp — the handle tables and the resolution of a PS into a target.
#include "gpi/state.h"

#include <cmath>

#include "core/screen.h"
#include "pm/win.h"

namespace zpm {

// Never destroyed, so a thread still drawing while the process exits finds
// its tables.
GpiTables& Gpi() {
    static GpiTables* t = new GpiTables;
    return *t;
}

// The vertical flip swaps the y edges: the exclusive top y1 becomes the first row. With height
// 100, oy 10, y0 0 and y1 20, the rows are 70 to 90, end excluded, which agrees with dev() giving
// row 89 for y 0. Clamping to half the int32 range keeps the width and height of any result within
// int32.
Rect Target::devRect(int64_t x0, int64_t y0, int64_t x1, int64_t y1) const {
    int64_t h = surface ? surface->height() : 0;
    auto c = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN / 2, INT32_MAX / 2)); };
    return {c(ox + x0), c(h - (oy + y1)), c(ox + x1), c(h - (oy + y0))};
}

namespace {

void ResolveWindow(PresentationSpace& ps, Target& t) {
    Surface& screen = ScreenSurface();
    if (ps.hwnd == HWND_DESKTOP) {
        t.surface = &screen;
        t.clip.assign(1, screen.bounds());
        t.readable = screen.bounds();
        t.damage = Damage::Screen;
        return;
    }
    uint64_t gen = WindowTreeGeneration();
    // A new PS holds generation ~0, so its first use queries. A failed query is cached too, as
    // default info, and is not repeated until the window tree changes.
    if (gen != ps.generation) {
        WindowDrawInfo info;
        if (!QueryWindowDrawInfo(ps.hwnd, &info)) info = WindowDrawInfo{};
        ps.info = std::move(info);
        ps.generation = gen;
    }
    t.surface = &screen;
    t.ox = ps.info.originX;
    t.oy = ps.info.originY;
    // A hidden window keeps an empty clip, yet its surface and readable rectangle are still set.
    if (ps.info.visible) t.clip = ps.info.clip;
    t.readable = t.devRect(0, 0, ps.info.cx, ps.info.cy).intersect(screen.bounds());
    t.damage = Damage::Screen;
}

}  // namespace

Target ResolveTarget(PresentationSpace& ps) {
    Target t;
    if (ps.kind == PsKind::Window) {
        ResolveWindow(ps, t);
        return t;
    }
    // The default Target returned here has a null surface, so callers need no separate error path.
    if (ps.hdc == 0 || ps.bitmap == 0) return t;
    Bitmap* bm = Gpi().bitmaps.find(ps.bitmap);
    if (!bm) return t;
    t.surface = &bm->pixels;
    t.clip.assign(1, bm->pixels.bounds());
    t.readable = bm->pixels.bounds();
    return t;
}

std::optional<uint32_t> ReadPel(PresentationSpace& ps, const POINTL& p) {
    Target t = ResolveTarget(ps);
    if (!t.surface) return std::nullopt;
    DevPoint d = t.dev(p.x, p.y);
    const Rect& r = t.readable;
    // The test uses the readable rectangle, not the clip; passing it also makes the int32 casts
    // below lossless.
    if (d.x < r.x0 || d.x >= r.x1 || d.row < r.y0 || d.row >= r.y1) return std::nullopt;
    return t.surface->at(int32_t(d.x), int32_t(d.row));
}

Paint LinePaint(const PresentationSpace& ps) {
    Paint p;
    p.color = ps.colors.resolve(ps.color, ColorRole::Foreground).value_or(0);
    p.mix = ps.mix;
    p.back = ps.colors.resolve(ps.backColor, ColorRole::Background).value_or(0xFFFFFF);
    p.backMix = ps.backMix;
    return p;
}

Paint AreaPaint(const PresentationSpace& ps) {
    Paint p = LinePaint(ps);
    const Pattern* pat = PatternFromSymbol(ps.pattern);
    // An unknown symbol ends up with a null pattern, just like the solid one.
    p.pattern = (pat == nullptr || pat == &SolidPattern()) ? nullptr : pat;
    return p;
}

int64_t ClampCoord(double v) {
    // Only NaN differs from itself; std::clamp would let it through to llround, whose result is
    // then unspecified.
    if (!(v == v)) return 0;
    return int64_t(std::llround(std::clamp(v, -1e12, 1e12)));
}

}  // namespace zpm
