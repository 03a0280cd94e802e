// present.cpp — pushing the framebuffer to the X windows, and reading the
// real screen into it.
//
// Only the damaged rectangles travel, each to the X windows whose
// framebuffer area it touches.  The platform has already composed the
// windows into the framebuffer (z-order, clipping), so every X window simply
// shows its area of it.
#include <X11/Xutil.h>

#include <algorithm>
#include <cstring>

#include "core/lock.h"
#include "core/screen.h"
#include "drivers/x11/x11driver.h"

namespace zpm::x11 {

void X11Driver::present(const Rect* rects, int n, const Surface& fb) {
    stagePresent(rects, n, fb);
    sendPresent();
}

// A frame of damage is copied into shared memory here, under the lock, and
// put by sendPresent as one clipped request per X window, which waits for
// the server to finish reading before it returns, so the presenter's
// stage/send rhythm never rewrites pixels being read.  A few small
// rectangles, and all without shared memory, go to Xlib's buffer straight
// from the framebuffer here (no round trip is needed for them).
void X11Driver::stagePresent(const Rect* rects, int n, const Surface& fb) {
    if (!rects || n <= 0) return;
    Session s(*this);
    if (!s.live()) return;
    const Rect screen{0, 0, width_, height_};
    const bool shared = image_.viaShared(rects, n);
    const size_t first = staged_.size();
    for (int i = 0; i < n; ++i) {
        Rect r = rects[i].intersect(screen).intersect(fb.bounds());
        if (r.empty()) continue;
        bool copied = false;
        for (auto& [hwnd, t] : tops_) {
            if (!t.shown || !t.xwin) continue;
            Rect part = r.intersect(t.rows);
            if (part.empty()) continue;
            if (!shared) {
                image_.putDirect(fb, t.xwin, gc_, part, part.x0 - t.rows.x0, part.y0 - t.rows.y0);
                sentDirect_ = true;
                continue;
            }
            if (!copied) {
                image_.copyIn(fb, r);
                copied = true;
            }
            auto it = std::find_if(staged_.begin() + ptrdiff_t(first), staged_.end(),
                                   [&](const Put& p) { return p.xwin == t.xwin; });
            if (it == staged_.end()) it = staged_.insert(it, {t.xwin, {}, {}, t.rows.x0, t.rows.y0});
            it->parts.push_back({short(part.x0 - t.rows.x0), short(part.y0 - t.rows.y0),
                                 static_cast<unsigned short>(part.width()),
                                 static_cast<unsigned short>(part.height())});
            it->box = it->box.unite(part);
        }
    }
}

void X11Driver::sendPresent() {
    Session s(*this);
    if (!s.live()) {
        staged_.clear();
        return;
    }
    // A window hidden or destroyed since the copy gets nothing.
    bool put = sentDirect_;
    for (const Put& p : staged_) {
        const TopLevel* t = findByWindow(p.xwin);
        if (!t || !t->shown) continue;
        image_.putClipped(p.xwin, gc_, p.parts, p.box, p.ox, p.oy);
        put = true;
    }
    staged_.clear();
    sentDirect_ = false;
    if (put) image_.finish();
}

bool X11Driver::copyFramebuffer(uint32_t* px, int width, int height) {
    SystemLock lk;
    const Surface& fb = ScreenSurface();
    if (fb.width() != width || fb.height() != height) return false;
    for (int y = 0; y < height; ++y)
        std::memcpy(px + size_t(y) * size_t(width), fb.row(y), size_t(width) * 4);
    return true;
}

void X11Driver::captureScreen(const Rect& rect, Surface& fb) {
    Session s(*this);
    if (!s.live()) return;
    Rect r = rect.intersect({0, 0, width_, height_}).intersect(fb.bounds());
    if (r.empty()) return;
    XImage* img =
        XGetImage(dpy_, root_, r.x0, r.y0, unsigned(r.width()), unsigned(r.height()), AllPlanes, ZPixmap);
    if (!img) return;
    CopyOut(img, format_, fb, r);
    XDestroyImage(img);
}

}  // namespace zpm::x11
