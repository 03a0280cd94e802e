// input.h — the input thread's entry and what tests need to see of it.
#pragma once

#include <cstdint>

#include "drivers/driver.h"
#include "pm/win.h"

namespace zpm::win {

void InputThreadMain();
// Hooks, then routing, for one event; false once the process is exiting.
bool HandleInputEvent(HAB hab, const InputEvent& ev);
// Events fully handled so far (hooks called and the message posted).
uint64_t InputEventsHandled();

}  // namespace zpm::win
