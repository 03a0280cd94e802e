// xcount.cpp — a preload library that counts what a client asks of the X
// server, for measure.py: round trips (every reply Xlib waits for), image
// requests and their pixels, and frames (a flush or sync after images; with
// ZEPLO_XCOUNT_FRAMES=sync every XSync, for a client that draws with core
// requests, such as a screenhack that syncs once a frame).
//
//   ZEPLO_XCOUNT=FILE LD_PRELOAD=libzeplo-xcount.so PROGRAM
//
// FILE (created, 40 bytes) holds five native 64-bit counters updated in
// place, so the measurer reads them at any time and the counted program
// makes no extra wake-up or system call for it.
//
// With ZEPLO_XCOUNT_CHANGED=1 it also counts the pushed pixels that differ
// from what was last pushed to the same place of the same drawable (a shadow
// copy per drawable): the pixels that really changed.  That costs the client
// time, so measure.py asks for it in a run of its own.
#include <X11/Xlib.h>
#include <X11/Xlibint.h>
#include <X11/extensions/XShm.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
// Xlibint.h defines these as macros, which break the standard headers.
#undef min
#undef max

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

struct Counters {
    uint64_t replies, images, pixels, frames, changed;
};

Counters* g_c = nullptr;
int g_pending = 0;  // images since the last flush
bool g_syncFrames = false;
bool g_changed = false;

// What each drawable last showed, as far as this client pushed it.
struct Shadow {
    int w = 0, h = 0;
    std::vector<uint32_t> px;
};
std::mutex g_shadowLock;
std::unordered_map<Drawable, Shadow>* g_shadows = nullptr;

Counters* C() {
    static Counters scratch;
    static bool tried = false;
    if (!tried) {
        tried = true;
        const char* mode = std::getenv("ZEPLO_XCOUNT_FRAMES");
        g_syncFrames = mode && mode[0] == 's';
        const char* changed = std::getenv("ZEPLO_XCOUNT_CHANGED");
        g_changed = changed && changed[0] == '1';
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

// Counts the pixels of the pushed area that differ from the shadow, and
// updates it.  32-bit images only (the depth-24 visuals the saver uses).
void CountChanged(Drawable d, const XImage* img, int sx, int sy, int dx, int dy, unsigned w, unsigned h) {
    if (!g_changed || !img || img->bits_per_pixel != 32 || dx < 0 || dy < 0) return;
    std::lock_guard<std::mutex> lk(g_shadowLock);
    if (!g_shadows) g_shadows = new std::unordered_map<Drawable, Shadow>;
    Shadow& s = (*g_shadows)[d];
    int needW = dx + int(w), needH = dy + int(h);
    if (needW > s.w || needH > s.h) {
        int nw = needW > s.w ? needW : s.w, nh = needH > s.h ? needH : s.h;
        std::vector<uint32_t> grown(size_t(nw) * size_t(nh), 0xFFFFFFFFu);
        for (int y = 0; y < s.h; ++y)
            std::memcpy(&grown[size_t(y) * nw], &s.px[size_t(y) * s.w], size_t(s.w) * 4);
        s.px.swap(grown);
        s.w = nw;
        s.h = nh;
    }
    uint64_t n = 0;
    for (unsigned y = 0; y < h; ++y) {
        const auto* src =
            reinterpret_cast<const uint32_t*>(img->data + size_t(sy + int(y)) * img->bytes_per_line) + sx;
        uint32_t* dst = &s.px[size_t(dy + int(y)) * s.w + dx];
        for (unsigned x = 0; x < w; ++x) {
            uint32_t v = src[x] & 0xFFFFFFu;
            n += dst[x] != v;
            dst[x] = v;
        }
    }
    Add(C()->changed, n);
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
    CountChanged(w, img, sx, sy, dx, dy, width, height);
    return next(d, w, gc, img, sx, sy, dx, dy, width, height, ev);
}

XCOUNT_API int XPutImage(Display* d, Drawable w, GC gc, XImage* img, int sx, int sy, int dx, int dy,
                         unsigned width, unsigned height) {
    static auto next =
        Next<int (*)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned, unsigned)>("XPutImage");
    Image(width, height);
    CountChanged(w, img, sx, sy, dx, dy, width, height);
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
