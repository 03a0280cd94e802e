// windraw.h — what drawing needs to know of a window: where it lies on the
// screen and which parts of it are visible.  The window core implements it;
// presentation spaces use it to translate and clip.  Call with the
// SystemLock held.
#pragma once

#include <cstdint>
#include <vector>

#include "core/surface.h"
#include "pm/types.h"

namespace zpm {

struct WindowDrawInfo {
    bool visible = false;     // the window and all its ancestors are shown
    int32_t originX = 0;      // screen position of the window's lower-left corner
    int32_t originY = 0;
    int32_t cx = 0, cy = 0;   // size
    bool ownPs = false;       // its class has CS_OWNPS
    // Visible region in framebuffer rows: the window's rectangle clipped by
    // its ancestors, by windows above it (top-level windows always, siblings
    // with WS_CLIPSIBLINGS) and by its children (WS_CLIPCHILDREN).  Empty
    // when hidden.
    std::vector<Rect> clip;
};

// False for a handle that is no window.  HWND_DESKTOP is the whole screen.
PM_API bool QueryWindowDrawInfo(HWND hwnd, WindowDrawInfo* out);  // exported for the window tests

// Changes whenever any window's position, size, z-order or visibility
// changes, so a long-lived PS can cache its clip region.
PM_API uint64_t WindowTreeGeneration();

// Paints a frame window's decorations (border, title bar, system menu
// button); provided by the dialog manager, with a plain default in the core.
void PaintFrameDecorations(HWND frame, HPS hps);

}  // namespace zpm
