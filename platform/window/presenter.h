// presenter.h — the thread that pushes framebuffer damage to the driver.
#pragma once

#include <cstdint>

namespace zpm::win {

void StartPresenter();
// Presents whatever damage is pending now, on the calling thread (used
// before a snapshot or at exit so nothing drawn is left unshown).
void PresentNow();

}  // namespace zpm::win
