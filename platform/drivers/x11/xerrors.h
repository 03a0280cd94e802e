// xerrors.h — what happens when the X server says no, or goes away.
//
// Protocol errors (a window destroyed behind our back, a focus request the
// server refuses) are logged on stderr and the driver goes on.  A lost
// connection ends the program with a message and exit code 1: nothing the
// saver does makes sense without its display, and hanging on would leave the
// user without a screen saver and without notice.  Whichever thread meets
// the loss first, Xlib is told not to exit: the driver is told instead, the
// display's calls become no-ops, and the platform gets a moment to end in
// order (the settings saved) before the program ends itself.
#pragma once

#include <X11/Xlib.h>

#include <string>

namespace zpm::x11 {

using LostHandler = void (*)(void* context);

// Installs the process-wide handlers for `dpy`; `name` is the display's
// name for the messages.  `onLost` runs on the thread that met the loss,
// inside Xlib: it must only set flags and wake.  Called once per opened
// display; ForgetDisplay undoes it when the display is closed.
void InstallErrorHandlers(Display* dpy, const std::string& name, LostHandler onLost, void* context);
void ForgetDisplay(void* context);

// From now on the program's exit status is 1, however it ends.
void ExitStatusIsLostDisplay();

// Prints the lost-display message (once per process).
void ReportLostDisplay();

// Ends the program because the display is gone.
[[noreturn]] void ExitLostDisplay();

// Catches the protocol errors of one display's requests made while it
// lives, instead of logging them.  One at a time: the driver holds its lock.
class ErrorTrap {
public:
    explicit ErrorTrap(Display* dpy);
    ~ErrorTrap();
    // Syncs and tells whether no error came.
    bool clean();
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

private:
    Display* dpy_;
};

}  // namespace zpm::x11
