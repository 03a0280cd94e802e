/* pm/testing_window.h — test-only control of the headless display: injected
 * input (delivered exactly as real input: to the input hooks and to the
 * windows), waiting until it has all been handled, screen snapshots, the
 * beep log and the pointer as the driver was told to show it.  Every call
 * returns FALSE (or 0) when the headless driver is not the one in use. */
#ifndef PM_TESTING_WINDOW_H
#define PM_TESTING_WINDOW_H

#include "pm/types.h"

PM_EXTERN_C_BEGIN

/* Pointer to (x, y), screen coordinates, clamped to the screen. */
PM_API BOOL ZpmTestInjectMotion(LONG x, LONG y);
/* Button 1..3 pressed (fDown TRUE) or released, at the pointer. */
PM_API BOOL ZpmTestInjectButton(USHORT button, BOOL fDown);
/* The same with the event's time stamp given (milliseconds, the
 * WinQueryMsgTime clock), for double-click limits without sleeping. */
PM_API BOOL ZpmTestInjectButtonAt(USHORT button, BOOL fDown, ULONG timeMs);

#define ZPM_KEY_DOWN 0
#define ZPM_KEY_UP 1
#define ZPM_KEY_REPEAT 2
#define ZPM_KEY_PRESS 3 /* down, then up */
/* vkey VK_* or 0, chr a character or 0. */
PM_API BOOL ZpmTestInjectKey(USHORT vkey, USHORT chr, USHORT action);

/* Where injected input goes from now on: to the hooks, to the windows or
 * both (the default), as real drivers report some events only one way. */
#define ZPM_INJECT_HOOKS 0x0001
#define ZPM_INJECT_WINDOWS 0x0002
PM_API BOOL ZpmTestSetInjectTargets(USHORT fl);

/* One line of the ZPM_INPUT script language ("move 10 20", "key ctrl+a",
 * "snapshot out.png", …); FALSE for a line it does not understand. */
PM_API BOOL ZpmTestRunScriptLine(PCSZ line);

/* Waits (up to 10 s) until all injected input has been through the hooks
 * and posted, and every other thread's queue is empty with its thread
 * waiting for messages.  The caller's own queue is left for it to read. */
PM_API BOOL ZpmTestWaitIdle(void);

/* Writes the screen as an RGB PNG of the screen's size. */
PM_API BOOL ZpmTestSnapshot(PCSZ pszPath);

PM_API ULONG ZpmTestBeepCount(void);
/* The index-th beep since start; FALSE past the end. */
PM_API BOOL ZpmTestBeepAt(ULONG index, PUSHORT pusFrequency, PUSHORT pusDuration);

/* Whether the driver was last told to show the pointer. */
PM_API BOOL ZpmTestPointerShown(void);

/* What the driver was told of top-level windows since the last call, one
 * line each: "capture x0,y0,x1,y1" (framebuffer rows), "shown HWND
 * l,b,r,t[ cover][ titled][ "title"]", "changed …" (same form), "hidden HWND",
 * "raised HWND", "focused HWND", "destroyed HWND".  Copies as much as fits
 * (terminated) and returns the full length. */
PM_API ULONG ZpmTestTakeDriverLog(PSZ pszBuffer, ULONG cbBuffer);

/* How many times damage was presented so far; *prclBox (may be NULL) gets
 * the screen rectangle around everything presented since the last call. */
PM_API ULONG ZpmTestPresented(PRECTL prclBox);

PM_EXTERN_C_END

#endif
