// idle.h — "everything has settled", for tests and input scripts: all
// injected input has been through the hooks and posted, and every other
// thread's queue is empty with its thread waiting in WinGetMsg.
#pragma once

namespace zpm::win {

// requireQueue: also wait until some queue exists (a program that is still
// starting up is not idle yet).  False after timeoutMs.
bool WaitIdle(int timeoutMs, bool requireQueue);

// Posts WM_QUIT to the process's first queue (the script's "quit").
bool PostQuitToMain();

}  // namespace zpm::win
