// screen.h — the desktop framebuffer and its damage.
//
// One Surface is the screen; every presentation space of a window draws into
// it under the SystemLock and records what it touched with AddDamage.  The
// window core's presenter hands the coalesced damage to the driver at most at
// the display's refresh rate.
#pragma once

#include <cstdint>
#include <vector>

#include "core/surface.h"

namespace zpm {

// The framebuffer, sized to the driver's screen on first use.  Call with the
// SystemLock held.
Surface& ScreenSurface();

// The display's screen changed size: the framebuffer follows, keeping what
// both sizes share, and damage outside it is dropped.  Call with the lock held.
void ResizeScreen(int32_t width, int32_t height);

// Marks a framebuffer rectangle (rows) as changed.  Call with the lock held.
void AddDamage(const Rect& r);
// The same, when only `changed` of its pixels changed (a piece of a line):
// the merger keeps the presented area near what changed (core/damage.h).
void AddDamage(const Rect& r, int64_t changed);
// Pieces already merged among themselves (a drawing call's), all at once.
struct DamagePiece;
void AddDamage(const std::vector<DamagePiece>& pieces);

// Takes the damage gathered so far (coalesced); call with the lock held.
// Unmerged: only merged down to kMaxDamagePieces, for a display to which
// many rectangles cost no more than a few.
std::vector<Rect> TakeDamage(bool merged = true);

// Wakes the presenter, which waits for damage; set by the window core.
void SetDamageListener(void (*wake)());

// Merges rectangles where one costs less to present than two (MergePieces
// of core/damage.h, each rectangle counted as wholly changed).
void CoalesceDamage(std::vector<Rect>& v);

// The display below: its screen size (asked once, when the framebuffer is
// first used) and its bell.  The drivers register these when they load.
void SetScreenSizer(void (*size)(int32_t* width, int32_t* height));
void SetBell(void (*ring)(unsigned hz, unsigned ms));
void RingBell(unsigned hz, unsigned ms);

}  // namespace zpm
