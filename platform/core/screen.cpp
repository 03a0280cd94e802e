#include "core/screen.h"

#include <atomic>

#include "core/nodestructor.h"

namespace zpm {
namespace {

struct ScreenState {
    Surface surface;
    bool sized = false;
    std::vector<Rect> damage;
    void (*wake)() = nullptr;
};

std::atomic<void (*)(int32_t*, int32_t*)> g_sizer{nullptr};
std::atomic<void (*)(unsigned, unsigned)> g_bell{nullptr};

// Never destroyed: the presenter thread may still take damage while the
// process runs its exit handlers.
ScreenState& State() {
    static ScreenState* s = new ScreenState;
    return *s;
}

}  // namespace

// A busy frame sends few rectangles.
void CoalesceDamage(std::vector<Rect>& v) {
    bool merged = true;
    while (merged && v.size() > 1) {
        merged = false;
        for (size_t i = 0; i < v.size() && !merged; ++i) {
            for (size_t j = i + 1; j < v.size(); ++j) {
                const Rect& a = v[i];
                const Rect& b = v[j];
                bool touch = a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
                if (touch) {
                    v[i] = a.unite(b);
                    v.erase(v.begin() + long(j));
                    merged = true;
                    break;
                }
            }
        }
    }
    // Too many pieces cost more than one bounding box.
    if (v.size() > 32) {
        Rect all;
        for (const Rect& r : v) all = all.unite(r);
        v.assign(1, all);
    }
}

Surface& ScreenSurface() {
    ScreenState& s = State();
    if (!s.sized) {
        int32_t w = 0, h = 0;
        if (auto size = g_sizer.load(std::memory_order_acquire)) size(&w, &h);
        s.surface.resize(w, h);
        s.sized = true;
    }
    return s.surface;
}

void ResizeScreen(int32_t width, int32_t height) {
    ScreenState& s = State();
    ScreenSurface().resizeKeeping(width, height);
    for (Rect& r : s.damage) r = r.intersect(s.surface.bounds());
    std::erase_if(s.damage, [](const Rect& r) { return r.empty(); });
}

void AddDamage(const Rect& r) {
    ScreenState& s = State();
    Rect c = r.intersect(ScreenSurface().bounds());
    if (c.empty()) return;
    bool wasEmpty = s.damage.empty();
    s.damage.push_back(c);
    if (s.damage.size() > 64) CoalesceDamage(s.damage);
    if (wasEmpty && s.wake) s.wake();
}

std::vector<Rect> TakeDamage() {
    ScreenState& s = State();
    std::vector<Rect> out;
    out.swap(s.damage);
    CoalesceDamage(out);
    return out;
}

void SetDamageListener(void (*wake)()) { State().wake = wake; }

void SetScreenSizer(void (*size)(int32_t*, int32_t*)) { g_sizer.store(size, std::memory_order_release); }

void SetBell(void (*ring)(unsigned, unsigned)) { g_bell.store(ring, std::memory_order_release); }

void RingBell(unsigned hz, unsigned ms) {
    if (auto ring = g_bell.load(std::memory_order_acquire)) ring(hz, ms);
}

}  // namespace zpm
