// internal.h — the seams between the window core's files: retrieval of
// generated messages (paint, timers), the platform threads started with the
// first anchor block, and the pointer position that stamps queued messages.
#pragma once

#include <chrono>
#include <optional>

#include "drivers/driver.h"
#include "window/state.h"

namespace zpm::win {

// Starts the input thread, the presenter and the pointer-level watcher once.
void StartSystemThreads();
// True once the process has begun to exit (read under the lock): the
// platform threads then stop touching shared state.
bool Exiting();

// The pointer position as last seen (input events, WinSetPointerPos).
void LastPointer(int32_t* x, int32_t* y);
void SetLastPointer(int32_t x, int32_t y);

// A queue message stamped, as every queued one is, with the time and the
// pointer position now; call with the lock held.
QMSG StampedMsg(HWND hwnd, USHORT msg, MPARAM mp1 = nullptr, MPARAM mp2 = nullptr);

// Retrieval of generated messages; call with the lock held.
bool TakePaint(Queue& q, HWND filter, QMSG* out);
bool TakeDueTimer(Queue& q, HWND filter, bool remove, QMSG* out);
std::optional<std::chrono::steady_clock::time_point> NextTimerDue(const Queue& q);
void DropTimersOf(Queue& q, HWND hwnd);  // 0 = all

// Puts a message at the end of a queue; false when the queue is full.
bool PostTo(Queue& q, HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

// Top-level window bookkeeping with the driver and the framebuffer.
void TopLevelShowChanged(Window& w, bool shown, const RECTL& oldScreenRect);
void TopLevelMoved(Window& w, const RECTL& oldScreenRect);
void TopLevelRaisedNotify(Window& w);
void TopLevelTextChanged(Window& w);
void ExposeScreenRect(const RECTL& screenRect, HWND except);
// The display's screen is now width × height: framebuffer, desktop and its
// picture follow, everything is repainted, the top-level windows are told.
void ScreenResized(int32_t width, int32_t height);
RECTL ScreenRectOf(const Window& w);

// Invalidates a window (window coordinates, null = all).
void InvalidateWindow(Window& w, const RECTL* rc, bool includeChildren);

// Lays out a frame's client inside its decorations.
void LayoutFrame(Window& frame);
RECTL FrameClientRect(const Window& frame);

// Focus handling when a window goes away or is hidden or disabled.
void ForgetWindow(HWND hwnd);

}  // namespace zpm::win
