// presenter.h — the thread that pushes framebuffer damage to the driver.
#pragma once

namespace zpm::win {

void StartPresenter();

// One presenter pass on the caller's thread: the damage drawn so far goes to
// the driver now.  Takes the SystemLock (the caller may hold it already).
// For drivers that stage nothing beyond stagePresent (PlatformCalls).
void PresentNow();

}  // namespace zpm::win
