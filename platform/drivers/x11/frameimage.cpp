// frameimage.cpp — shared-memory or plain XImage for presenting the framebuffer.
#include "drivers/x11/frameimage.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdlib>
#include <cstring>

#include "drivers/x11/xerrors.h"

namespace zpm::x11 {
namespace {

// Carries framebuffer rectangles to X drawables, and turns images read from the server back into
// framebuffer pixels. FrameImage::open settles on a shared segment or a heap buffer, and copyIn,
// putClipped and putDirect then work on that choice. A shared present runs copyIn, putClipped,
// finish. Two flags link these steps: putClipped sets sharedPending_ and unfenced_, finish draws
// the fence or syncs, and awaitServer clears what is left before copyIn overwrites memory the
// server may still be reading.
bool HostIsLittleEndian() {
    const uint16_t one = 1;
    return *reinterpret_cast<const uint8_t*>(&one) == 1;
}

// Rows of 0x00RRGGBB can be copied as they are.
bool FastLayout(const XImage* img, const PixelFormat& fmt) {
    int native = HostIsLittleEndian() ? LSBFirst : MSBFirst;
    // All three must hold for memcpy: a 16-bit image, a server of the other byte order or a
    // different channel order needs each pixel converted.
    return img->bits_per_pixel == 32 && img->byte_order == native && fmt.isFramebufferLayout();
}

// MIT-SHM needs the server on this machine; a remote server would fail the
// attach, so do not try.
bool DisplayIsLocal(Display* dpy) {
    const char* name = DisplayString(dpy);
    if (!name) return false;
    // ":0", "unix:0" and a socket path starting with "/" count as local; "localhost:10.0" does
    // not, so a forwarded display gets the plain image.
    return name[0] == ':' || std::strncmp(name, "unix:", 5) == 0 || std::strncmp(name, "/", 1) == 0;
}

}  // namespace

FrameImage::~FrameImage() { close(); }

bool FrameImage::open(Display* dpy, Visual* visual, int depth, int w, int h, const PixelFormat& fmt) {
    // Must come before dpy_ is replaced, since the old image is released through the old
    // connection.
    close();
    dpy_ = dpy;
    visual_ = visual;
    depth_ = depth;
    fmt_ = fmt;
    // Only the variable's presence counts, so setting it to 0 also turns shared memory off.
    if (!std::getenv("ZPM_X11_NOSHM") && openShared(visual, depth, w, h)) return true;
    return openPlain(visual, depth, w, h);
}

bool FrameImage::openShared(Visual* visual, int depth, int w, int h) {
    if (!DisplayIsLocal(dpy_) || !XShmQueryExtension(dpy_)) return false;
    XImage* img =
        XShmCreateImage(dpy_, visual, unsigned(depth), ZPixmap, nullptr, &seg_, unsigned(w), unsigned(h));
    if (!img) return false;
    // The size uses the image's own row length, padding included: 1920×1080 with 7680 bytes per
    // row takes 8294400 bytes.
    seg_.shmid = shmget(IPC_PRIVATE, size_t(img->bytes_per_line) * size_t(h), IPC_CREAT | 0600);
    if (seg_.shmid < 0) {
        XDestroyImage(img);
        return false;
    }
    seg_.shmaddr = img->data = static_cast<char*>(shmat(seg_.shmid, nullptr, 0));
    if (seg_.shmaddr == reinterpret_cast<char*>(-1)) {
        shmctl(seg_.shmid, IPC_RMID, nullptr);
        img->data = nullptr;
        XDestroyImage(img);
        return false;
    }
    seg_.readOnly = False;
    bool ok;
    {
        // A refused attach arrives as an asynchronous X error, so the result is known only after
        // the sync. That sync also means the server has handled the attach before the segment is
        // marked for removal.
        ErrorTrap trap(dpy_);
        XShmAttach(dpy_, &seg_);
        ok = trap.clean();  // syncs
    }
    // Marked for removal now, so the segment goes when both sides detach,
    // even if we die.
    shmctl(seg_.shmid, IPC_RMID, nullptr);
    if (!ok) {
        shmdt(seg_.shmaddr);
        img->data = nullptr;
        XDestroyImage(img);
        seg_ = {};
        return false;
    }
    image_ = img;
    shm_ = true;
    fast_ = FastLayout(image_, fmt_);
    // Optional: if it fails, fence_ stays 0 and finish makes a round trip instead.
    openFence();
    return true;
}

void FrameImage::openFence() {
#if !defined(__x86_64__) && !defined(__i386__)
    return;  // the fence needs the server's reads kept ahead of its write (frameimage.h)
#endif
    int major = 0, minor = 0;
    Bool pixmaps = False;
    // fenceReached reads the pixel as consecutive bytes, hence the demand for ZPixmap.
    if (!XShmQueryVersion(dpy_, &major, &minor, &pixmaps) || !pixmaps || XShmPixmapFormat(dpy_) != ZPixmap)
        return;
    int n = 0, bits = 0;
    if (XPixmapFormatValues* f = XListPixmapFormats(dpy_, &n)) {
        for (int i = 0; i < n; ++i)
            if (f[i].depth == depth_) bits = f[i].bits_per_pixel;
        XFree(f);
    }
    // The pixel must fill whole bytes: 16 bits give 2 and 32 give 4. A depth the server does not
    // list leaves bits at 0 and ends here too.
    if (bits < 8 || bits % 8) return;
    fenceSeg_.shmid = shmget(IPC_PRIVATE, 64, IPC_CREAT | 0600);
    if (fenceSeg_.shmid < 0) {
        fenceSeg_ = {};
        return;
    }
    fenceSeg_.shmaddr = static_cast<char*>(shmat(fenceSeg_.shmid, nullptr, 0));
    // Done before the result is checked, so a failed shmat leaves no segment behind.
    shmctl(fenceSeg_.shmid, IPC_RMID, nullptr);
    if (fenceSeg_.shmaddr == reinterpret_cast<char*>(-1)) {
        fenceSeg_ = {};
        return;
    }
    // Zeros match fenceOnes_ == false, the state before the first finish.
    std::memset(fenceSeg_.shmaddr, 0, 64);
    fenceSeg_.readOnly = False;
    bool ok;
    {
        ErrorTrap trap(dpy_);
        XShmAttach(dpy_, &fenceSeg_);
        fence_ = XShmCreatePixmap(dpy_, DefaultRootWindow(dpy_), fenceSeg_.shmaddr, &fenceSeg_, 1, 1,
                                  unsigned(depth_));
        fenceGc_ = XCreateGC(dpy_, fence_, 0, nullptr);
        ok = trap.clean();  // syncs
    }
    fenceBytes_ = bits / 8;
    fenceOnes_ = false;
    if (!ok) closeFence();
}

void FrameImage::closeFence() {
    // The address doubles as the sign that a fence exists, so a second call does nothing.
    if (!fenceSeg_.shmaddr) return;
    if (fenceGc_) XFreeGC(dpy_, fenceGc_);
    if (fence_) XFreePixmap(dpy_, fence_);
    XShmDetach(dpy_, &fenceSeg_);
    XSync(dpy_, False);
    shmdt(fenceSeg_.shmaddr);
    fenceSeg_ = {};
    fence_ = 0;
    fenceGc_ = nullptr;
}

// Reads memory the server writes, with acquire order, so the image is
// written only after the server's mark is seen.  All zeros, or not.
bool FrameImage::fenceReached() const {
    bool zeros = true;
    for (int i = 0; i < fenceBytes_; ++i)
        zeros = zeros && __atomic_load_n(reinterpret_cast<const uint8_t*>(fenceSeg_.shmaddr) + i,
                                         __ATOMIC_ACQUIRE) == 0;
    // For ones, a single nonzero byte is enough, because at depth 24 in 32 bits the padding byte
    // may stay zero. Asked for ones while memory still holds zeros, this gives true != true, so
    // not reached.
    return zeros != fenceOnes_;
}

void FrameImage::awaitServer() {
    if (!sharedPending_) return;
    // unfenced_ is tested because the fence may still match from an earlier present although a
    // newer put has followed it. With no fence the first test decides, and fenceSeg_ is never
    // read.
    if (!fence_ || unfenced_ || !fenceReached()) XSync(dpy_, False);
    sharedPending_ = unfenced_ = false;
}

bool FrameImage::openPlain(Visual* visual, int depth, int w, int h) {
    XImage* img =
        XCreateImage(dpy_, visual, unsigned(depth), ZPixmap, 0, nullptr, unsigned(w), unsigned(h), 32, 0);
    if (!img) return false;
    // Has to come from the malloc family, because XDestroyImage passes it to free.
    plain_ = static_cast<char*>(std::calloc(size_t(img->bytes_per_line) * size_t(h), 1));
    if (!plain_) {
        XDestroyImage(img);
        return false;
    }
    img->data = plain_;
    image_ = img;
    shm_ = false;
    fast_ = FastLayout(image_, fmt_);
    return true;
}

void FrameImage::close() {
    closeFence();
    if (view_) {
        view_->data = nullptr;  // the framebuffer's, not ours
        XDestroyImage(view_);
        view_ = nullptr;
    }
    if (!image_) return;
    if (shm_) {
        XShmDetach(dpy_, &seg_);
        // Requests are handled in order, so after this round trip the server has finished earlier
        // puts and dropped its attachment.
        XSync(dpy_, False);
        shmdt(seg_.shmaddr);
        image_->data = nullptr;
        seg_ = {};
    }
    XDestroyImage(image_);  // frees plain_ with it
    image_ = nullptr;
    plain_ = nullptr;
    shm_ = false;
}

void FrameImage::copyIn(const Surface& fb, const Rect& r0) {
    if (!image_) return;
    // Comes before any write to the image; otherwise a put still in progress could show pixels of
    // the next frame.
    awaitServer();
    Rect r = r0.intersect(fb.bounds()).intersect({0, 0, image_->width, image_->height});
    if (r.empty()) return;
    if (fast_) {
        for (int32_t y = r.y0; y < r.y1; ++y) {
            // With 7680 bytes per row, x0 = 10 and y = 2 give offset 15360 + 40 = 15400.
            char* dst = image_->data + size_t(y) * size_t(image_->bytes_per_line) + size_t(r.x0) * 4;
            std::memcpy(dst, fb.row(y) + r.x0, size_t(r.width()) * 4);
        }
        return;
    }
    for (int32_t y = r.y0; y < r.y1; ++y) {
        const uint32_t* src = fb.row(y);
        for (int32_t x = r.x0; x < r.x1; ++x) XPutPixel(image_, x, y, fmt_.pack(src[x]));
    }
}

// Five or more rectangles go shared whatever their size. With four or fewer, one of at least 16384
// pixels decides it: 128×128 qualifies, 200×80 = 16000 does not. The 64-bit product cannot
// overflow.
bool FrameImage::viaShared(const Rect* rects, int n) const {
    if (!shm_) return false;
    if (n > kDirectMaxRects) return true;
    for (int i = 0; i < n; ++i)
        if (int64_t(rects[i].width()) * rects[i].height() >= kSharedMinPixels) return true;
    return false;
}

// The image is placed so that its point (ox, oy) falls on the drawable's origin. With the origin
// at (300, 200) and box.y0 = 250, the put lands at x = -300, y = 50.
void FrameImage::putClipped(Drawable d, GC gc, const std::vector<XRectangle>& parts, const Rect& box0, int ox,
                            int oy) {
    if (!image_ || !shm_ || parts.empty()) return;
    // Staged before the image was made anew for another screen size.
    Rect box = box0.intersect({0, 0, image_->width, image_->height});
    if (box.empty()) return;
    // Unsorted: the parts may overlap, and the server sorts them itself.
    XSetClipRectangles(dpy_, gc, 0, 0, const_cast<XRectangle*>(parts.data()), int(parts.size()), Unsorted);
    // Remembered so that putDirect can lift the clip, which would otherwise cut its own puts on
    // this GC.
    clipped_ = gc;
    // Whole rows of the image: the server then puts straight from shared
    // memory, walking the clip's boxes; a narrower box goes through a copy
    // from a scratch pixmap, which costs several times more per box.  The
    // clip keeps the pixels copied the same.
    XShmPutImage(dpy_, d, gc, image_, 0, box.y0, -ox, box.y0 - oy, unsigned(image_->width),
                 unsigned(box.height()), False);
    sharedPending_ = unfenced_ = true;
}

void FrameImage::putDirect(const Surface& fb, Drawable d, GC gc, const Rect& src0, int dx, int dy) {
    if (!image_) return;
    Rect src = src0.intersect(fb.bounds());
    if (src.empty()) return;
    // Clipping moves the source corner, so the target follows: a source starting at x = -5 is cut
    // to 0 and dx grows by 5.
    dx += src.x0 - src0.x0;
    dy += src.y0 - src0.y0;
    if (clipped_ == gc) {
        XSetClipMask(dpy_, gc, None);
        clipped_ = nullptr;
    }
    if (!fast_) {
        // The pixels need converting, so the image serves as scratch space, at the same
        // coordinates as in the framebuffer. If it is shared, copyIn may first wait for the
        // server.
        copyIn(fb, src);
        XPutImage(dpy_, d, gc, image_, src.x0, src.y0, dx, dy, unsigned(src.width()), unsigned(src.height()));
        return;
    }
    char* pixels = reinterpret_cast<char*>(const_cast<uint32_t*>(fb.row(0)));
    // The view is kept until the framebuffer's address or size changes.
    if (!view_ || view_->data != pixels || view_->width != fb.width() || view_->height != fb.height()) {
        if (view_) {
            view_->data = nullptr;
            XDestroyImage(view_);
        }
        // A stride of width × 4 requires the framebuffer rows to follow row 0 without gaps.
        view_ = XCreateImage(dpy_, visual_, unsigned(depth_), ZPixmap, 0, pixels, unsigned(fb.width()),
                             unsigned(fb.height()), 32, fb.width() * 4);
        if (!view_) return;
    }
    XPutImage(dpy_, d, gc, view_, src.x0, src.y0, dx, dy, unsigned(src.width()), unsigned(src.height()));
}

void FrameImage::finish() {
    if (!image_) return;
    if (unfenced_ && fence_) {
        // Two values can tell only one outstanding fence from the last, so each present with
        // shared puts must start with copyIn, whose wait settles the previous fence before this
        // flip.
        fenceOnes_ = !fenceOnes_;
        // At depth 24 the ones are 0xffffff.
        XSetForeground(dpy_, fenceGc_, fenceOnes_ ? (1UL << depth_) - 1 : 0UL);
        XDrawPoint(dpy_, fence_, fenceGc_, 0, 0);
        unfenced_ = false;
        XFlush(dpy_);
    } else if (unfenced_) {
        XSync(dpy_, False);
        sharedPending_ = unfenced_ = false;
    } else {
        XFlush(dpy_);
    }
}

void CopyOut(XImage* img, const PixelFormat& fmt, Surface& fb, const Rect& r) {
    int native = HostIsLittleEndian() ? LSBFirst : MSBFirst;
    bool fast = img->bits_per_pixel == 32 && img->byte_order == native && fmt.isFramebufferLayout();
    for (int32_t y = 0; y < r.height(); ++y) {
        // Image row 0 belongs to r.y0: for a rectangle at (100, 50), image pixel (0, 0) goes to
        // framebuffer pixel (100, 50). Nothing is clipped here.
        uint32_t* dst = fb.row(r.y0 + y) + r.x0;
        if (fast) {
            const char* src = img->data + size_t(y) * size_t(img->bytes_per_line);
            std::memcpy(dst, src, size_t(r.width()) * 4);
            for (int32_t x = 0; x < r.width(); ++x) dst[x] &= 0x00ffffff;  // depth-24 padding byte
            continue;
        }
        for (int32_t x = 0; x < r.width(); ++x) dst[x] = fmt.unpack(XGetPixel(img, x, y));
    }
}

}  // namespace zpm::x11
