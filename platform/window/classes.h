// classes.h — window classes: the application's, registered by name with
// WinRegisterClass, and the system's own (WC_FRAME, WC_BUTTON, …), named by
// the sentinel pointers of pm/win.h.  The window core registers WC_FRAME; the
// dialog manager registers the controls with RegisterSystemClass.
//
// Window text: WinSetWindowText sends WM_SETWINDOWPARAMS with mp1 = the new
// text (PCSZ, zero-terminated, valid for the call) and mp2 = 0; the default
// window procedure stores it and returns TRUE.  A control that wants to see
// or change its text handles WM_SETWINDOWPARAMS and passes the text it keeps
// on to WinDefWindowProc.  WinQueryWindowText reads the stored text.
#pragma once

#include <memory>

#include "pm/win.h"
#include "window/state.h"

namespace zpm {

// Registers (or replaces) one of the system classes; false for a pointer
// that is not one of the WC_* sentinels.
bool RegisterSystemClass(PCSZ sentinel, PFNWP proc, ULONG style, USHORT cbWindowData);

// The dialog manager's controls are registered (through the registrar it
// set with SetDialogClassRegistrar) on the first lookup of a system class
// rather than at library load, so that loading the platform opens no display.

}  // namespace zpm

namespace zpm::win {

bool IsSystemClassName(PCSZ name);
std::shared_ptr<const ClassInfo> FindClass(PCSZ name);

// The frame class's procedure (frame.cpp).
MRESULT FrameWndProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

}  // namespace zpm::win
