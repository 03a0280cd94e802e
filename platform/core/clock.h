// clock.h — the one millisecond clock of the platform: it stamps input
// events and messages and is what DosQueryMilliseconds reads, so times from
// any source compare.  Wraps after 49 days; callers compare differences.
#pragma once

#include <cstdint>

namespace zpm {

uint32_t ClockMs();

}  // namespace zpm
