// frameimage.h — the screen-sized image the framebuffer travels through.
//
// With MIT-SHM (a local server) it lives in shared memory: the damaged
// rectangles are copied in and go to each X window as one put of their
// bounding box, clipped to exactly them.  A few small rectangles, and every
// rectangle without MIT-SHM, go through the socket with XPutImage, one
// request each.  ZPM_X11_NOSHM=1 forces the plain image (tests and
// benchmarks of the remote-display path).
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <vector>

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
    // Whether the damage rects[0..n) travels through shared memory: copied
    // in (under the lock), put later with putClipped.  Else putDirect sends
    // each at once: a few small rectangles cost less through the socket
    // than the round trip that shared memory needs before it is rewritten.
    bool viaShared(const Rect* rects, int n) const;
    // One shared-memory put of image rectangle box to the drawable, whose
    // origin is at (ox, oy) of the image, clipped by gc to parts (drawable
    // coordinates, inside box): only their pixels are copied, however
    // scattered, and one request carries them all.
    void putClipped(Drawable d, GC gc, const std::vector<XRectangle>& parts, const Rect& box, int ox, int oy);
    // Sends framebuffer rectangle src through the socket; Xlib copies it
    // into its buffer now, straight from the framebuffer when the layout
    // allows (no copy through the image).  Call with the SystemLock held.
    void putDirect(const Surface& fb, Drawable d, GC gc, const Rect& src, int dx, int dy);
    // After the puts of one present.  The server must be done reading
    // shared memory before the next copyIn writes it: with a fence, copyIn
    // sees that in memory and waits for a round trip only when the server
    // is still behind; without one, this waits for it now.
    void finish();

    bool sharedMemory() const { return shm_; }

private:
    bool openShared(Visual* visual, int depth, int w, int h);
    void openFence();
    void closeFence();
    bool fenceReached() const;
    void awaitServer();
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
    bool unfenced_ = false;       // ... and no fence drawn after it yet
    GC clipped_ = nullptr;        // the GC putClipped left with a clip
    // The fence: a one-pixel pixmap in a shared segment of its own.  After
    // the puts of a present the server draws it, all ones or all zeros in
    // turn; it draws requests in order, so once memory shows the new value
    // it has read every put before it, and no reply has to wake anyone.
    // x86 keeps the server's reads of the image ahead of its later write of
    // the fence; elsewhere there is no fence and finish makes the round trip.
    XShmSegmentInfo fenceSeg_{};
    Pixmap fence_ = 0;
    GC fenceGc_ = nullptr;
    int fenceBytes_ = 0;      // bytes of the pixel
    bool fenceOnes_ = false;  // the value the last finish asked for
    static constexpr int64_t kSharedMinPixels = 128 * 128;
    static constexpr int kDirectMaxRects = 4;
};

// Converts one rectangle of an image read from the server into the
// framebuffer (both already clipped; image origin is r's corner).
void CopyOut(XImage* img, const PixelFormat& fmt, Surface& fb, const Rect& r);

}  // namespace zpm::x11
