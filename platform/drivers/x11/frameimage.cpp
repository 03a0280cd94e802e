// frameimage.cpp — shared-memory or plain XImage for presenting the framebuffer.
#include "drivers/x11/frameimage.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdlib>
#include <cstring>

#include "drivers/x11/xerrors.h"

namespace zpm::x11 {
namespace {

bool HostIsLittleEndian() {
    const uint16_t one = 1;
    return *reinterpret_cast<const uint8_t*>(&one) == 1;
}

// Rows of 0x00RRGGBB can be copied as they are.
bool FastLayout(const XImage* img, const PixelFormat& fmt) {
    int native = HostIsLittleEndian() ? LSBFirst : MSBFirst;
    return img->bits_per_pixel == 32 && img->byte_order == native && fmt.isFramebufferLayout();
}

// MIT-SHM needs the server on this machine; a remote server would fail the
// attach, so do not try.
bool DisplayIsLocal(Display* dpy) {
    const char* name = DisplayString(dpy);
    if (!name) return false;
    return name[0] == ':' || std::strncmp(name, "unix:", 5) == 0 || std::strncmp(name, "/", 1) == 0;
}

}  // namespace

FrameImage::~FrameImage() { close(); }

bool FrameImage::open(Display* dpy, Visual* visual, int depth, int w, int h, const PixelFormat& fmt) {
    close();
    dpy_ = dpy;
    visual_ = visual;
    depth_ = depth;
    fmt_ = fmt;
    if (!std::getenv("ZPM_X11_NOSHM") && openShared(visual, depth, w, h)) return true;
    return openPlain(visual, depth, w, h);
}

bool FrameImage::openShared(Visual* visual, int depth, int w, int h) {
    if (!DisplayIsLocal(dpy_) || !XShmQueryExtension(dpy_)) return false;
    XImage* img =
        XShmCreateImage(dpy_, visual, unsigned(depth), ZPixmap, nullptr, &seg_, unsigned(w), unsigned(h));
    if (!img) return false;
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
    return true;
}

bool FrameImage::openPlain(Visual* visual, int depth, int w, int h) {
    XImage* img =
        XCreateImage(dpy_, visual, unsigned(depth), ZPixmap, 0, nullptr, unsigned(w), unsigned(h), 32, 0);
    if (!img) return false;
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
    if (view_) {
        view_->data = nullptr;  // the framebuffer's, not ours
        XDestroyImage(view_);
        view_ = nullptr;
    }
    if (!image_) return;
    if (shm_) {
        XShmDetach(dpy_, &seg_);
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
    Rect r = r0.intersect(fb.bounds()).intersect({0, 0, image_->width, image_->height});
    if (r.empty()) return;
    if (fast_) {
        for (int32_t y = r.y0; y < r.y1; ++y) {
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

void FrameImage::put(Drawable d, GC gc, const Rect& src0, int dx, int dy) {
    if (!image_) return;
    // Staged before the image was made anew for another screen size.
    Rect src = src0.intersect({0, 0, image_->width, image_->height});
    if (src.empty()) return;
    dx += src.x0 - src0.x0;
    dy += src.y0 - src0.y0;
    // A small rectangle costs less through the socket than the round trip
    // that shared memory needs before it may be written again.
    if (shm_ && int64_t(src.width()) * src.height() >= kSharedMinPixels) {
        XShmPutImage(dpy_, d, gc, image_, src.x0, src.y0, dx, dy, unsigned(src.width()),
                     unsigned(src.height()), False);
        sharedPending_ = true;
    } else {
        XPutImage(dpy_, d, gc, image_, src.x0, src.y0, dx, dy, unsigned(src.width()), unsigned(src.height()));
    }
}

void FrameImage::putDirect(const Surface& fb, Drawable d, GC gc, const Rect& src0, int dx, int dy) {
    if (!image_) return;
    Rect src = src0.intersect(fb.bounds());
    if (src.empty()) return;
    dx += src.x0 - src0.x0;
    dy += src.y0 - src0.y0;
    if (!fast_) {
        copyIn(fb, src);
        XPutImage(dpy_, d, gc, image_, src.x0, src.y0, dx, dy, unsigned(src.width()), unsigned(src.height()));
        return;
    }
    char* pixels = reinterpret_cast<char*>(const_cast<uint32_t*>(fb.row(0)));
    if (!view_ || view_->data != pixels || view_->width != fb.width() || view_->height != fb.height()) {
        if (view_) {
            view_->data = nullptr;
            XDestroyImage(view_);
        }
        view_ = XCreateImage(dpy_, visual_, unsigned(depth_), ZPixmap, 0, pixels, unsigned(fb.width()),
                             unsigned(fb.height()), 32, fb.width() * 4);
        if (!view_) return;
    }
    XPutImage(dpy_, d, gc, view_, src.x0, src.y0, dx, dy, unsigned(src.width()), unsigned(src.height()));
}

void FrameImage::finish() {
    if (!image_) return;
    if (sharedPending_)
        XSync(dpy_, False);
    else
        XFlush(dpy_);
    sharedPending_ = false;
}

void CopyOut(XImage* img, const PixelFormat& fmt, Surface& fb, const Rect& r) {
    int native = HostIsLittleEndian() ? LSBFirst : MSBFirst;
    bool fast = img->bits_per_pixel == 32 && img->byte_order == native && fmt.isFramebufferLayout();
    for (int32_t y = 0; y < r.height(); ++y) {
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
