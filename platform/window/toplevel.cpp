// toplevel.cpp — top-level windows and the screen: what the driver is told
// when one shows, hides, moves, rises or is retitled, and what the screen
// shows where a window went away.
//
// The desktop keeps a picture of itself.  Before a top-level window appears,
// the driver captures what the real screen shows there into the framebuffer
// (so a window that paints nothing shows the real desktop), and the parts
// where the desktop was visible are saved into the picture.  When a window
// hides or moves, the desktop's newly bare parts are painted back from the
// picture and the windows there are invalidated to repaint themselves.
#include <algorithm>
#include <iterator>

#include "core/screen.h"
#include "drivers/driver.h"
#include "window/internal.h"
#include "window/region.h"

namespace zpm::win {
namespace {

Surface& DesktopPicture() {
    static Surface* pic = new Surface(ScreenSurface());  // as first seen; kept to the end
    return *pic;
}

// Where the desktop itself shows, in rows, within `area`.
std::vector<Rect> DesktopVisible(const Rect& area) {
    const int32_t H = ScreenSurface().height();
    std::vector<Rect> v{area.intersect(ScreenSurface().bounds())};
    if (v[0].empty()) return {};
    for (HWND h : Sys().windows.at(HWND_DESKTOP)->children) {
        Window* c = Find(h);
        if (c && (c->style & WS_VISIBLE)) v = Subtract(v, RowsOf(ScreenRectOf(*c), H));
    }
    return v;
}

void CopyRect(const Surface& from, Surface& to, const Rect& r) {
    for (int32_t y = r.y0; y < r.y1; ++y) std::copy(from.row(y) + r.x0, from.row(y) + r.x1, to.row(y) + r.x0);
}

TopLevelInfo InfoOf(const Window& w) {
    TopLevelInfo i;
    i.hwnd = w.hwnd;
    i.owner = w.owner ? TopLevelOf(w.owner) : 0;
    i.rect = ScreenRectOf(w);
    Driver& d = TheDriver();
    i.coversScreen = i.rect.xLeft <= 0 && i.rect.yBottom <= 0 && i.rect.xRight >= d.screenWidth() &&
                     i.rect.yTop >= d.screenHeight();
    i.hasTitleBar = (w.frameFlags & FCF_TITLEBAR) != 0;
    i.title = w.text;
    return i;
}

}  // namespace

void TopLevelShowChanged(Window& w, bool shown, const RECTL&) {
    Driver& d = TheDriver();
    Surface& screen = ScreenSurface();
    if (shown) {
        Rect rows = RowsOf(ScreenRectOf(w), screen.height()).intersect(screen.bounds());
        if (!rows.empty()) {
            // The window is already marked visible; what was bare desktop
            // under it is what the other windows leave uncovered.
            ULONG saved = w.style;
            w.style &= ~WS_VISIBLE;
            std::vector<Rect> bare = DesktopVisible(rows);
            w.style = saved;
            d.captureScreen(rows, screen);
            for (const Rect& r : bare) CopyRect(screen, DesktopPicture(), r);
        }
        d.topLevelShown(InfoOf(w));
        w.shownToDriver = true;
    } else {
        d.topLevelHidden(w.hwnd);
        w.shownToDriver = false;
    }
}

void TopLevelMoved(Window& w, const RECTL&) {
    if (w.shownToDriver) TheDriver().topLevelChanged(InfoOf(w));
}

// The driver only knows "raise": raising the window and then each one above
// it, lowest first, gives the display the new order whichever way it moved.
void TopLevelRaisedNotify(Window& w) {
    if (!w.shownToDriver) return;
    const auto& v = Sys().windows.at(HWND_DESKTOP)->children;
    auto it = std::find(v.begin(), v.end(), w.hwnd);
    if (it == v.end()) return;
    std::vector<HWND> order{w.hwnd};
    for (auto above = std::make_reverse_iterator(it); above != v.rend(); ++above)
        if (Window* a = Find(*above); a && a->shownToDriver) order.push_back(*above);
    for (HWND h : order) TheDriver().topLevelRaised(h);
}

void TopLevelTextChanged(Window& w) {
    if (w.shownToDriver) TheDriver().topLevelChanged(InfoOf(w));
}

void ExposeScreenRect(const RECTL& screenRect, HWND except) {
    Surface& screen = ScreenSurface();
    const int32_t H = screen.height();
    Rect rows = RowsOf(screenRect, H);
    for (const Rect& r : DesktopVisible(rows)) {
        CopyRect(DesktopPicture(), screen, r);
        AddDamage(r);
    }
    for (HWND h : Sys().windows.at(HWND_DESKTOP)->children) {
        Window* c = Find(h);
        if (!c || h == except || !(c->style & WS_VISIBLE)) continue;
        RECTL local{screenRect.xLeft - c->x, screenRect.yBottom - c->y, screenRect.xRight - c->x,
                    screenRect.yTop - c->y};
        InvalidateWindow(*c, &local, true);
    }
}

void ScreenResized(int32_t width, int32_t height) {
    Surface& screen = ScreenSurface();
    Window& desktop = *Sys().windows.at(HWND_DESKTOP);
    if (screen.width() == width && screen.height() == height && desktop.cx == width && desktop.cy == height)
        return;
    DesktopPicture().resizeKeeping(width, height);
    ResizeScreen(width, height);
    desktop.cx = width;
    desktop.cy = height;
    // Platform coordinates count from the bottom, the framebuffer's rows
    // from the top: every window now lies elsewhere in it.  (The driver has
    // already moved its own views; telling it again now would see the
    // saver's window, not yet resized, as no longer covering the screen.)
    ExposeScreenRect(RECTL{0, 0, width, height}, 0);
    std::vector<HWND> tops = desktop.children;
    for (HWND h : tops) {
        Window* w = Find(h);
        if (!w) continue;
        if (auto q = QueueOf(*w); q && Sys().queues.count(q->hmq))
            PostTo(*q, h, WM_SYSVALUECHANGED, MPFROMSHORT(SV_CXSCREEN), MPFROMSHORT(SV_CYSCREEN));
    }
}

}  // namespace zpm::win
