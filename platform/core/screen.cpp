/*
 * Gathers the rectangles that drawing changes in one framebuffer until TakeDamage empties the
 * list. Additions are clipped to the framebuffer, merged where that is cheap, and wake the
 * listener only when the list goes from empty to filled. The framebuffer, the list and the
 * listener share one ScreenState with no lock of its own, so callers must hold the system lock;
 * the sizer and bell hooks are atomics.
 */
#include "core/screen.h"

#include <algorithm>
#include <atomic>

#include "core/damage.h"
#include "core/nodestructor.h"

namespace zpm {
namespace {

struct ScreenState {
    Surface surface;
    bool sized = false;
    std::vector<DamagePiece> damage;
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

void CoalesceDamage(std::vector<Rect>& v) {
    std::vector<DamagePiece> pieces;
    pieces.reserve(v.size());
    for (const Rect& r : v)
        if (!r.empty()) pieces.push_back({r, Area(r)});
    MergePieces(pieces);
    v.clear();
    for (const DamagePiece& p : pieces) v.push_back(p.r);
}

Surface& ScreenSurface() {
    ScreenState& s = State();
    if (!s.sized) {
        int32_t w = 0, h = 0;
        if (auto size = g_sizer.load(std::memory_order_acquire)) size(&w, &h);
        s.surface.resize(w, h);
        // Set even when no sizer is registered: the surface is then 0 by 0, damage clips to
        // nothing, and a sizer registered later is not asked.
        s.sized = true;
    }
    return s.surface;
}

void ResizeScreen(int32_t width, int32_t height) {
    ScreenState& s = State();
    // Going through ScreenSurface marks the surface as sized; otherwise the next use would size it
    // again and lose these pixels.
    ScreenSurface().resizeKeeping(width, height);
    // Weights stay: a clipped piece changed at most what it had.
    for (DamagePiece& p : s.damage) {
        p.r = p.r.intersect(s.surface.bounds());
        p.weight = std::min(p.weight, Area(p.r));
    }
    std::erase_if(s.damage, [](const DamagePiece& p) { return p.r.empty(); });
}

void AddDamage(const Rect& r) { AddDamage(r, Area(r)); }

void AddDamage(const Rect& r, int64_t changed) {
    ScreenState& s = State();
    Rect c = r.intersect(ScreenSurface().bounds());
    if (c.empty()) return;
    bool wasEmpty = s.damage.empty();
    // The clipped area is at least 1 here, so the clamp's bounds are in order: 50 changed pixels
    // claimed for a 4 by 5 piece count as 20.
    AddPiece(s.damage, {c, std::clamp<int64_t>(changed, 1, Area(c))});
    // Merging starts above 4096 pieces and leaves at most 1024, so its sorting cost is spread over
    // many additions.
    if (s.damage.size() > 4 * kMaxDamagePieces) MergePieces(s.damage);
    if (wasEmpty && s.wake) s.wake();
}

void AddDamage(const std::vector<DamagePiece>& pieces) {
    ScreenState& s = State();
    const Rect bounds = ScreenSurface().bounds();
    const bool wasEmpty = s.damage.empty();
    // A frame that already has more pieces than are worth sending: each
    // drawing call adds one box of its own, as merging would make anyway.
    if (s.damage.size() + pieces.size() > 2 * kMaxDamagePieces) {
        DamagePiece all{{}, 0};
        for (const DamagePiece& p : pieces) {
            all.r = all.r.unite(p.r.intersect(bounds));
            all.weight += p.weight;
        }
        if (!all.r.empty()) AddPiece(s.damage, {all.r, std::clamp<int64_t>(all.weight, 1, Area(all.r))});
        if (s.damage.size() > 4 * kMaxDamagePieces) MergePieces(s.damage);
        // Every piece may have been clipped away, so the list is tested again before waking
        // anyone.
        if (wasEmpty && !s.damage.empty() && s.wake) s.wake();
        return;
    }
    for (size_t i = 0; i < pieces.size(); ++i) {
        Rect c = pieces[i].r.intersect(bounds);
        if (c.empty()) continue;
        DamagePiece p{c, std::clamp<int64_t>(pieces[i].weight, 1, Area(c))};
        // Only the first may merge with what is queued: the rest already
        // tried each other.
        if (i == 0)
            AddPiece(s.damage, p);
        else
            s.damage.push_back(p);
    }
    if (s.damage.size() > 4 * kMaxDamagePieces) MergePieces(s.damage);
    if (wasEmpty && !s.damage.empty() && s.wake) s.wake();
}

std::vector<Rect> TakeDamage(bool merged) {
    ScreenState& s = State();
    std::vector<DamagePiece> taken;
    // The swap leaves the shared list empty, so the next addition wakes the listener again.
    taken.swap(s.damage);
    if (merged || taken.size() > kMaxDamagePieces) MergePieces(taken);
    std::vector<Rect> out;
    out.reserve(taken.size());
    for (const DamagePiece& p : taken) out.push_back(p.r);
    return out;
}

void SetDamageListener(void (*wake)()) { State().wake = wake; }

void SetScreenSizer(void (*size)(int32_t*, int32_t*)) { g_sizer.store(size, std::memory_order_release); }

void SetBell(void (*ring)(unsigned, unsigned)) { g_bell.store(ring, std::memory_order_release); }

void RingBell(unsigned hz, unsigned ms) {
    if (auto ring = g_bell.load(std::memory_order_acquire)) ring(hz, ms);
}

}  // namespace zpm
