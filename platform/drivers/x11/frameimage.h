// frameimage.h — the screen-sized image the framebuffer travels through.
//
// With MIT-SHM (a local server) it lives in shared memory and a large put
// costs no copy through the socket; small rectangles, and every rectangle
// without MIT-SHM, go through the socket with XPutImage.  Either way only
// damaged rectangles are copied in and put.  ZPM_X11_NOSHM=1 forces the
// plain image (tests and benchmarks of the remote-display path).
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include "core/surface.h"
#include "drivers/x11/pixels.h"

namespace zpm::x11 {

class FrameImage {
public:
    FrameImage() = default;
    ~FrameImage();
    FrameImage(const FrameImage&) = delete;
    FrameImage& operator=(const FrameImage&) = delete;

    // Makes the image for a screen of w×h; tries shared memory first.
    bool open(Display* dpy, Visual* visual, int depth, int w, int h, const PixelFormat& fmt);
    void close();

    // Copies framebuffer rectangle r (clipped to both) into the image.
    void copyIn(const Surface& fb, const Rect& r);
    // Puts image rectangle src at (dx, dy) of the drawable.
    void put(Drawable d, GC gc, const Rect& src, int dx, int dy);
    // Whether framebuffer rectangle r travels through shared memory: copied
    // in (under the lock), put later.  Else putDirect sends it at once.
    bool viaShared(const Rect& r) const {
        return shm_ && int64_t(r.width()) * r.height() >= kSharedMinPixels;
    }
    // Sends framebuffer rectangle src through the socket; Xlib copies it
    // into its buffer now, straight from the framebuffer when the layout
    // allows (no copy through the image).  Call with the SystemLock held.
    void putDirect(const Surface& fb, Drawable d, GC gc, const Rect& src, int dx, int dy);
    // After the puts of one present: the server must be done reading shared
    // memory before the next copyIn writes it.
    void finish();

    bool sharedMemory() const { return shm_; }

private:
    bool openShared(Visual* visual, int depth, int w, int h);
    bool openPlain(Visual* visual, int depth, int w, int h);

    Display* dpy_ = nullptr;
    Visual* visual_ = nullptr;
    int depth_ = 0;
    XImage* image_ = nullptr;
    XImage* view_ = nullptr;  // the framebuffer's own pixels, for putDirect
    bool shm_ = false;
    XShmSegmentInfo seg_{};
    char* plain_ = nullptr;  // malloc'd buffer of a plain image (XDestroyImage frees it)
    PixelFormat fmt_;
    bool fast_ = false;           // 32 bpp in the framebuffer's layout and host byte order
    bool sharedPending_ = false;  // a shared-memory put the server may still be reading
    static constexpr int64_t kSharedMinPixels = 128 * 128;
};

// Converts one rectangle of an image read from the server into the
// framebuffer (both already clipped; image origin is r's corner).
void CopyOut(XImage* img, const PixelFormat& fmt, Surface& fb, const Rect& r);

}  // namespace zpm::x11
