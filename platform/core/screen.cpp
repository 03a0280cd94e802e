#include "core/screen.h"

#include "core/nodestructor.h"
#include "drivers/driver.h"

namespace zpm {
namespace {

struct ScreenState {
    Surface surface;
    bool sized = false;
    std::vector<Rect> damage;
    void (*wake)() = nullptr;
};

// Never destroyed: the presenter thread may still take damage while the
// process runs its exit handlers.
ScreenState& State() {
    static ScreenState* s = new ScreenState;
    return *s;
}

// Merges overlapping or touching rectangles so a busy frame sends few.
void Coalesce(std::vector<Rect>& v) {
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

}  // namespace

Surface& ScreenSurface() {
    ScreenState& s = State();
    if (!s.sized) {
        Driver& d = TheDriver();
        s.surface.resize(d.screenWidth(), d.screenHeight());
        s.sized = true;
    }
    return s.surface;
}

void AddDamage(const Rect& r) {
    ScreenState& s = State();
    Rect c = r.intersect(ScreenSurface().bounds());
    if (c.empty()) return;
    bool wasEmpty = s.damage.empty();
    s.damage.push_back(c);
    if (s.damage.size() > 64) Coalesce(s.damage);
    if (wasEmpty && s.wake) s.wake();
}

std::vector<Rect> TakeDamage() {
    ScreenState& s = State();
    std::vector<Rect> out;
    out.swap(s.damage);
    Coalesce(out);
    return out;
}

void SetDamageListener(void (*wake)()) { State().wake = wake; }

}  // namespace zpm
