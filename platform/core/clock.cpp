// clock.cpp — see clock.h.
#include "core/clock.h"

#include <ctime>

namespace zpm {

uint32_t ClockMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Both parts are widened to 64 bits before the cut to 32: 5 s and 250000000 ns give 5250.
    return static_cast<uint32_t>(static_cast<unsigned long long>(ts.tv_sec) * 1000ull +
                                 static_cast<unsigned long long>(ts.tv_nsec) / 1000000ull);
}

}  // namespace zpm
