// screen.h — the desktop framebuffer and its damage.
//
// One Surface is the screen; every presentation space of a window draws into
// it under the SystemLock and records what it touched with AddDamage.  The
// window core's presenter hands the coalesced damage to the driver at most at
// the display's refresh rate.
#pragma once

#include <vector>

#include "core/surface.h"

namespace zpm {

// The framebuffer, sized to the driver's screen on first use.  Call with the
// SystemLock held.
Surface& ScreenSurface();

// Marks a framebuffer rectangle (rows) as changed.  Call with the lock held.
void AddDamage(const Rect& r);

// Takes the damage gathered so far (coalesced); call with the lock held.
std::vector<Rect> TakeDamage();

// Wakes the presenter, which waits for damage; set by the window core.
void SetDamageListener(void (*wake)());

}  // namespace zpm
