// park.h — where threads may be suspended.  DosSuspendThread only marks a
// thread; the thread parks itself at the next park point (entry to a platform
// call, DosSleep, DosSemWait), so it never parks while holding the system lock.
#pragma once

namespace zpm {

// Parks the calling thread while a suspension of it is pending.
void ParkPoint();

}  // namespace zpm
