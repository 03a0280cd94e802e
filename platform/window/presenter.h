// presenter.h — the thread that pushes framebuffer damage to the driver.
#pragma once

namespace zpm::win {

void StartPresenter();

}  // namespace zpm::win
