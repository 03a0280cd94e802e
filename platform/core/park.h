// park.h — where threads may be suspended.  DosSuspendThread only marks a
// thread; the thread parks itself at the next park point (entry to a platform
// call, DosSleep, DosSemWait), so it never parks while holding the system lock.
#pragma once

namespace zpm {

// Parks the calling thread while a suspension of it is pending (the kernel).
void ParkPoint();

// The kernel registers its park point for the system lock when it loads; the
// core never calls up into the kernel by name.
void SetLockParkPoint(void (*park)());

}  // namespace zpm
