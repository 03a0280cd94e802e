// xerrors.h — what happens when the X server says no, or goes away.
//
// Protocol errors (a window destroyed behind our back, a focus request the
// server refuses) are logged on stderr and the driver goes on.  A lost
// connection ends the program with a message and exit code 1: nothing the
// saver does makes sense without its display, and hanging on would leave the
// user without a screen saver and without notice.
#pragma once

#include <X11/Xlib.h>

#include <string>

namespace zpm::x11 {

// Installs the process-wide handlers; `name` is the display's name for the
// messages.  Called once per opened display.
void InstallErrorHandlers(const std::string& name);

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
