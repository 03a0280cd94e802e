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
    bool visible = false;  // the window and all its ancestors are shown
    int32_t originX = 0;   // screen position of the window's lower-left corner
    int32_t originY = 0;
    int32_t cx = 0, cy = 0;  // size
    bool ownPs = false;      // its class has CS_OWNPS
    // Visible region in framebuffer rows: the window's rectangle clipped by
    // its ancestors, by windows above it (top-level windows always, siblings
    // with WS_CLIPSIBLINGS) and by its children (WS_CLIPCHILDREN).  Empty
    // when hidden.
    std::vector<Rect> clip;
};

}  // namespace zpm

// The window tests reach the two queries below through these test hooks.
extern "C" {
PM_API BOOL ZpmTestWindowDrawInfo(HWND hwnd, void* pInfo);  // a zpm::WindowDrawInfo
PM_API ULONG ZpmTestWindowTreeGeneration(VOID);
}

namespace zpm {

#ifdef ZPM_BUILDING_PLATFORM
// False for a handle that is no window.  HWND_DESKTOP is the whole screen.
bool QueryWindowDrawInfo(HWND hwnd, WindowDrawInfo* out);

// Changes whenever any window's position, size, z-order or visibility
// changes, so a long-lived PS can cache its clip region.
uint64_t WindowTreeGeneration();
#else
inline bool QueryWindowDrawInfo(HWND hwnd, WindowDrawInfo* out) { return ZpmTestWindowDrawInfo(hwnd, out); }
inline uint64_t WindowTreeGeneration() { return ZpmTestWindowTreeGeneration(); }
#endif

// Paints a frame window's decorations (border, title bar, system menu
// button) with the painter the dialog manager registered; nothing without.
void PaintFrameDecorations(HWND frame, HPS hps);

// What the window core takes from the parts above it, registered by them
// when they load: the graphics part's presentation spaces for WinBeginPaint
// and WinEndPaint, the dialog manager's frame painter and its window classes.
void SetPaintSpaces(HPS (*get)(HWND), BOOL (*release)(HPS));
void SetFrameDecorationPainter(void (*paint)(HWND frame, HPS hps));
void SetDialogClassRegistrar(void (*registerClasses)());

}  // namespace zpm
