// activation.h — idle detection and activation: the three worker threads of
// the host (idle watcher, activation monitor, preview ticker), the corner
// test, and the helpers the main thread uses around them.
//
// Draw requests.  The monitor posts UM_DRAWFRAME to g_hwndSaver with
//   mp1 = MPFROMSHORT(DF_FIRSTFRAME)  for the first request after it showed
//                                    the window (until one such is served),
//   mp1 = 0                          otherwise.
// The saver window ORs DrawRequestFlags(mp1) into the draw flags of that one
// call, then calls DrawFrameServed() after the draw call, also when it drew
// nothing (no module bound).  Only one request is in flight: the monitor posts
// the next one after DrawFrameServed(), at the pace set by ZEPLO_FPS.
// DF_FIRSTFRAME is also kept in DrawFlags exactly as long as the first request
// is unserved, so a window procedure reading only DrawFlags is right too.
//
// Start-up: CreatePreviewTicker() at step 8, StartWorkers() at step 12 (before
// the hook is installed).  StopSaver: SuspendWorkers(), then HideSaver().
// Reconfiguration: SuspendMonitor(), HideSaver(), ..., ResumeMonitor().
#pragma once

#include "hoststate.h"
#include "modules/zeplomod.h"

// Saver window rectangle in screen coordinates (right and top exclusive),
// computed by the monitor on its first pass from WinQueryWindowPos, and
// again after SaverRectChanged().
extern RECTL SaverRect;
// The saver window has a new position or size: the monitor computes
// SaverRect, and asks where the pointer is, on a pass it makes now.
void SaverRectChanged(void);

// 1 when (x, y) is the single corner pixel of SaverRect named by `corner`
// (0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left), else 0.
BYTE CornerTest(BYTE corner, LONG x, LONG y);
BYTE CornerTestIn(const RECTL& rect, BYTE corner, LONG x, LONG y);

// Thread procedures (PFNTHREAD); they never return.
void IdleWatcher(void);
void ActivationMonitor(void);
void PreviewTicker(void);

// Creates the preview ticker (2048-byte stack) into g_tidPreview, suspended.
// The configuration dialog sets g_hwndPreview, then DosResumeThread(g_tidPreview);
// at its end it suspends the ticker, then clears g_hwndPreview.
void CreatePreviewTicker(void);

// Creates the idle watcher and the activation monitor (4096-byte stacks) into
// g_tidIdleWatcher / g_tidMonitor and sets the priorities: monitor idle-time
// class +10, the calling (main) thread idle-time class +20.
void StartWorkers(void);

// Suspend the monitor and the watcher (StopSaver); the monitor alone
// (reconfiguration); resume the monitor after reconfiguration.  Resuming starts
// a fresh activation: a draw request left unserved no longer holds the next
// one back, and the configured program is due again under HO_RUNEVERY.
void SuspendWorkers(void);
void SuspendMonitor(void);
void ResumeMonitor(void);

// The monitor sleeps until something it acts on changes.  Call this after
// changing what it reads from outside: g_activateAsked, g_deactivateAsked,
// g_saverInhibited (desktopbus.h).  Input, IdleFlag and served requests wake
// it by themselves.  Safe from any thread, at any time.
void WakeActivationMonitor(void);

// If the saver window is visible: hide it and restore the pointer.
void HideSaver(void);

// Shows the pointer until its hide level reads 0 (once more after that).
void RestorePointer(void);

// The saver window's side of the draw request protocol (above).
inline USHORT DrawRequestFlags(MPARAM mp1) { return SHORT1FROMMP(mp1) & DF_FIRSTFRAME; }
void DrawFrameServed(void);

// Frames per second the monitor paces draw requests at: ZEPLO_FPS, 0 = as fast
// as the idle processor allows; kDefaultFramesPerSecond when unset.
inline constexpr unsigned kDefaultFramesPerSecond = 60;
unsigned FramesPerSecond(void);
