// saverwin.h — the saver window: the client procedure of class "MyWindow"
// (one frame per draw request, fatal module statuses, the close request,
// the double-click in the activate-now corner) and StopSaver.
#pragma once

#include "pm/pm.h"

inline constexpr const char* kSaverClass = "MyWindow";

MRESULT EXPENTRY SaverWndProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

// Suspends the monitor and the watcher; hides the window, restoring the pointer.
void StopSaver();

// True once the window was asked to close (WM_CLOSE) or a module reported a
// fatal status: the program is on its way out and runs no more frames.
bool SaverStopping();

// Set while a module is bound and initialised as the current module; draw
// requests are served only then.
void SetCurrentModuleReady(bool ready);

// The current module: bound at start-up (step 11) and after reconfiguration.
// Returns the lookup result of its configuration entry (0 = usable).
USHORT BindCurrentModule();
bool CurrentModuleLoaded();
