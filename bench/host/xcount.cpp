// xcount.cpp — a preload library that counts what a client asks of the X
// server, for measure.py: round trips (every reply Xlib waits for), image
// requests and their pixels, and frames (a flush or sync after images; with
// ZEPLO_XCOUNT_FRAMES=sync every XSync, for a client that draws with core
// requests, such as a screenhack that syncs once a frame).
//
//   ZEPLO_XCOUNT=FILE LD_PRELOAD=libzeplo-xcount.so PROGRAM
//
// FILE (created, 32 bytes) holds four native 64-bit counters updated in
// place, so the measurer reads them at any time and the counted program
// makes no extra wake-up or system call for it.
#include <X11/Xlib.h>
#include <X11/Xlibint.h>
#include <X11/extensions/XShm.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace {

struct Counters {
    uint64_t replies, images, pixels, frames;
};

Counters* g_c = nullptr;
int g_pending = 0;  // images since the last flush
bool g_syncFrames = false;

Counters* C() {
    static Counters scratch;
    static bool tried = false;
    if (!tried) {
        tried = true;
        const char* mode = std::getenv("ZEPLO_XCOUNT_FRAMES");
        g_syncFrames = mode && mode[0] == 's';
        if (const char* f = std::getenv("ZEPLO_XCOUNT")) {
            int fd = open(f, O_RDWR | O_CREAT, 0600);
            if (fd >= 0 && ftruncate(fd, sizeof(Counters)) == 0) {
                void* p = mmap(nullptr, sizeof(Counters), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
                if (p != MAP_FAILED) g_c = static_cast<Counters*>(p);
            }
            if (fd >= 0) close(fd);
        }
        if (!g_c) g_c = &scratch;
    }
    return g_c;
}

void Add(uint64_t& v, uint64_t n) { __atomic_fetch_add(&v, n, __ATOMIC_RELAXED); }

template <class F>
F Next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

void Image(unsigned w, unsigned h) {
    Add(C()->images, 1);
    Add(C()->pixels, uint64_t(w) * h);
    __atomic_store_n(&g_pending, 1, __ATOMIC_RELAXED);
}

void Flushed() {
    if (__atomic_exchange_n(&g_pending, 0, __ATOMIC_RELAXED)) Add(C()->frames, 1);
}

}  // namespace

extern "C" {

#define XCOUNT_API __attribute__((visibility("default")))

XCOUNT_API Status _XReply(Display* d, xReply* r, int extra, Bool discard) {
    static auto next = Next<Status (*)(Display*, xReply*, int, Bool)>("_XReply");
    Add(C()->replies, 1);
    return next(d, r, extra, discard);
}

XCOUNT_API Bool XShmPutImage(Display* d, Drawable w, GC gc, XImage* img, int sx, int sy, int dx, int dy,
                             unsigned width, unsigned height, Bool ev) {
    static auto next =
        Next<Bool (*)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned, unsigned, Bool)>(
            "XShmPutImage");
    Image(width, height);
    return next(d, w, gc, img, sx, sy, dx, dy, width, height, ev);
}

XCOUNT_API int XPutImage(Display* d, Drawable w, GC gc, XImage* img, int sx, int sy, int dx, int dy,
                         unsigned width, unsigned height) {
    static auto next =
        Next<int (*)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned, unsigned)>("XPutImage");
    Image(width, height);
    return next(d, w, gc, img, sx, sy, dx, dy, width, height);
}

XCOUNT_API int XSync(Display* d, Bool discard) {
    static auto next = Next<int (*)(Display*, Bool)>("XSync");
    if (C() && g_syncFrames) __atomic_store_n(&g_pending, 1, __ATOMIC_RELAXED);
    Flushed();
    return next(d, discard);
}

XCOUNT_API int XFlush(Display* d) {
    static auto next = Next<int (*)(Display*)>("XFlush");
    Flushed();
    return next(d);
}

}  // extern "C"
