// pointer.h — the shared pointer hide level and the input limits.
#pragma once

#include <cstdint>

namespace zpm::win {

// Two presses make a double click within this time and distance.
inline constexpr int32_t kDoubleClickMs = 500;
inline constexpr int32_t kDoubleClickDistance = 4;

int32_t PointerLevel();
void StartPointerWatcher();

}  // namespace zpm::win
