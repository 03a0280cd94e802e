// clock.cpp — the test's own time(); see clock.h.
#include "clock.h"

#include <atomic>

namespace drawtest {
namespace {
std::atomic<long> fixed{-1};
}

void SetClock(long seconds) { fixed = seconds; }

}  // namespace drawtest

// Visible, so that the platform library binds to it rather than to the C library.
extern "C" __attribute__((visibility("default"))) time_t time(time_t* out) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const long f = drawtest::fixed;
    const time_t t = f >= 0 ? time_t(f) : now.tv_sec;
    if (out) *out = t;
    return t;
}
