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
// A put through a GC clipped by XSetClipRectangles counts only the pixels
// inside the clip (what the server copies); a clip mask of a bitmap is not
// followed, so such a put counts whole.  Clip rectangles that overlap are
// counted once only in the ZEPLO_XCOUNT_CHANGED run (a sweep that costs the
// client time); otherwise each counts whole, an upper bound.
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

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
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

// The rectangles a GC clips to, relative to its clip origin.
struct Clip {
    int x = 0, y = 0;
    std::vector<XRectangle> rects;
};
std::mutex g_clipLock;
std::map<GC, Clip>* g_clips = nullptr;

struct Box {
    int x0, y0, x1, y1;
};

// The put area's parts inside gc's clip; the whole area when unclipped.
std::vector<Box> Visible(GC gc, int dx, int dy, unsigned w, unsigned h) {
    const Box put{dx, dy, dx + int(w), dy + int(h)};
    std::lock_guard<std::mutex> lk(g_clipLock);
    if (!g_clips || !g_clips->count(gc)) return {put};
    std::vector<Box> out;
    const Clip& c = (*g_clips)[gc];
    for (const XRectangle& r : c.rects) {
        const int x = c.x + r.x, y = c.y + r.y;
        Box b{std::max(put.x0, x), std::max(put.y0, y), std::min(put.x1, x + int(r.width)),
              std::min(put.y1, y + int(r.height))};
        if (b.x0 < b.x1 && b.y0 < b.y1) out.push_back(b);
    }
    return out;
}

// Pixels in the union of boxes (they may overlap): a sweep down the bands
// between consecutive edges, keeping the boxes across the band in order of
// their left edge and adding up their merged spans.
uint64_t UnionArea(std::vector<Box> boxes) {
    if (boxes.size() == 1) return uint64_t(boxes[0].x1 - boxes[0].x0) * uint64_t(boxes[0].y1 - boxes[0].y0);
    std::vector<int> ys;
    ys.reserve(boxes.size() * 2);
    for (const Box& b : boxes) {
        ys.push_back(b.y0);
        ys.push_back(b.y1);
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    std::sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.y0 < b.y0; });
    auto byLeft = [](const Box& a, const Box& b) { return a.x0 < b.x0; };
    std::vector<Box> across;
    size_t next = 0;
    uint64_t n = 0;
    for (size_t i = 0; i + 1 < ys.size(); ++i) {
        const int y = ys[i];
        std::erase_if(across, [y](const Box& b) { return b.y1 <= y; });
        for (; next < boxes.size() && boxes[next].y0 <= y; ++next)
            across.insert(std::upper_bound(across.begin(), across.end(), boxes[next], byLeft), boxes[next]);
        int end = INT_MIN;
        uint64_t width = 0;
        for (const Box& b : across) {
            const int from = std::max(b.x0, end);
            if (b.x1 > from) width += uint64_t(b.x1 - from);
            end = std::max(end, b.x1);
        }
        n += width * uint64_t(ys[i + 1] - y);
    }
    return n;
}

void Image(uint64_t pixels) {
    Add(C()->images, 1);
    Add(C()->pixels, pixels);
    __atomic_store_n(&g_pending, 1, __ATOMIC_RELAXED);
}

// Counts the pixels of the pushed boxes that differ from the shadow, and
// updates it.  32-bit images only (the depth-24 visuals the saver uses);
// (ox, oy) is the drawable position of image pixel (0, 0).
void CountChanged(Drawable d, const XImage* img, int ox, int oy, const std::vector<Box>& boxes) {
    if (!g_changed || !img || img->bits_per_pixel != 32) return;
    std::lock_guard<std::mutex> lk(g_shadowLock);
    if (!g_shadows) g_shadows = new std::unordered_map<Drawable, Shadow>;
    Shadow& s = (*g_shadows)[d];
    uint64_t n = 0;
    for (const Box& b : boxes) {
        if (b.x0 < 0 || b.y0 < 0) continue;
        if (b.x1 > s.w || b.y1 > s.h) {
            int nw = std::max(b.x1, s.w), nh = std::max(b.y1, s.h);
            std::vector<uint32_t> grown(size_t(nw) * size_t(nh), 0xFFFFFFFFu);
            for (int y = 0; y < s.h; ++y)
                std::memcpy(&grown[size_t(y) * nw], &s.px[size_t(y) * s.w], size_t(s.w) * 4);
            s.px.swap(grown);
            s.w = nw;
            s.h = nh;
        }
        for (int y = b.y0; y < b.y1; ++y) {
            const auto* src =
                reinterpret_cast<const uint32_t*>(img->data + size_t(y - oy) * img->bytes_per_line) - ox;
            uint32_t* dst = &s.px[size_t(y) * s.w];
            for (int x = b.x0; x < b.x1; ++x) {
                uint32_t v = src[x] & 0xFFFFFFu;
                n += dst[x] != v;
                dst[x] = v;
            }
        }
    }
    Add(C()->changed, n);
}

void Put(Drawable d, GC gc, const XImage* img, int sx, int sy, int dx, int dy, unsigned w, unsigned h) {
    std::vector<Box> boxes = Visible(gc, dx, dy, w, h);
    uint64_t pixels = 0;
    if (g_changed)
        pixels = UnionArea(boxes);
    else
        for (const Box& b : boxes) pixels += uint64_t(b.x1 - b.x0) * uint64_t(b.y1 - b.y0);
    Image(pixels);
    CountChanged(d, img, dx - sx, dy - sy, boxes);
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
    Put(w, gc, img, sx, sy, dx, dy, width, height);
    return next(d, w, gc, img, sx, sy, dx, dy, width, height, ev);
}

XCOUNT_API int XPutImage(Display* d, Drawable w, GC gc, XImage* img, int sx, int sy, int dx, int dy,
                         unsigned width, unsigned height) {
    static auto next =
        Next<int (*)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned, unsigned)>("XPutImage");
    Put(w, gc, img, sx, sy, dx, dy, width, height);
    return next(d, w, gc, img, sx, sy, dx, dy, width, height);
}

XCOUNT_API int XSetClipRectangles(Display* d, GC gc, int x, int y, XRectangle* rects, int n, int ordering) {
    static auto next = Next<int (*)(Display*, GC, int, int, XRectangle*, int, int)>("XSetClipRectangles");
    {
        std::lock_guard<std::mutex> lk(g_clipLock);
        if (!g_clips) g_clips = new std::map<GC, Clip>;
        Clip& c = (*g_clips)[gc];
        c.x = x;
        c.y = y;
        c.rects.assign(rects, rects + (n > 0 ? n : 0));
    }
    return next(d, gc, x, y, rects, n, ordering);
}

void MoveClip(GC gc, const XGCValues* v, unsigned long mask) {
    std::lock_guard<std::mutex> lk(g_clipLock);
    if (!g_clips || !g_clips->count(gc)) return;
    if (mask & GCClipMask) {
        g_clips->erase(gc);
        return;
    }
    if (mask & GCClipXOrigin) (*g_clips)[gc].x = v->clip_x_origin;
    if (mask & GCClipYOrigin) (*g_clips)[gc].y = v->clip_y_origin;
}

XCOUNT_API int XSetClipOrigin(Display* d, GC gc, int x, int y) {
    static auto next = Next<int (*)(Display*, GC, int, int)>("XSetClipOrigin");
    XGCValues v{};
    v.clip_x_origin = x;
    v.clip_y_origin = y;
    MoveClip(gc, &v, GCClipXOrigin | GCClipYOrigin);
    return next(d, gc, x, y);
}

XCOUNT_API int XChangeGC(Display* d, GC gc, unsigned long mask, XGCValues* v) {
    static auto next = Next<int (*)(Display*, GC, unsigned long, XGCValues*)>("XChangeGC");
    if (v) MoveClip(gc, v, mask);
    return next(d, gc, mask, v);
}

// Any other clip (None, or a bitmap) ends the rectangles' count.
XCOUNT_API int XSetClipMask(Display* d, GC gc, Pixmap mask) {
    static auto next = Next<int (*)(Display*, GC, Pixmap)>("XSetClipMask");
    {
        std::lock_guard<std::mutex> lk(g_clipLock);
        if (g_clips) g_clips->erase(gc);
    }
    return next(d, gc, mask);
}

XCOUNT_API int XFreeGC(Display* d, GC gc) {
    static auto next = Next<int (*)(Display*, GC)>("XFreeGC");
    {
        std::lock_guard<std::mutex> lk(g_clipLock);
        if (g_clips) g_clips->erase(gc);
    }
    return next(d, gc);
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
