// isolation.h — keeps a whole-program test's zeplo apart from every other
// run on the machine: its own semaphore namespace and pointer hide level,
// shared only between the test process and the zeplo it starts.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "pm/pm.h"

namespace hosttest {

inline std::string Isolated(const char* what) { return what + std::to_string(getpid()); }

inline void Isolate() {
    setenv("ZPM_SEM_NAMESPACE", Isolated("e2e-").c_str(), 1);
    setenv("ZPM_POINTER_SHM", Isolated("/zeplo-e2e-pointer-").c_str(), 1);
}

// A run killed while active leaves the hide level raised.
inline void RestorePointerLevel() {
    Isolate();
    for (int i = 0; i < 100 && WinQuerySysValue(HWND_DESKTOP, SV_POINTERLEVEL) > 0; ++i)
        WinShowPointer(HWND_DESKTOP, TRUE);
}

}  // namespace hosttest
