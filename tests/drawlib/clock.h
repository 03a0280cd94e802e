// clock.h — a clock the test sets.  The draw library seeds its generator
// from the time in seconds at every start-up; this test program provides its
// own time() (found before the C library's, as the program exports its
// symbols), so a test picks the seed and knows every random number to come.
#pragma once

#include <ctime>

namespace drawtest {

// From now on time() returns `seconds`; a negative value gives the real clock back.
void SetClock(long seconds);

// Sets the clock for the life of a test.
class FixedClock {
public:
    explicit FixedClock(long seconds) { SetClock(seconds); }
    ~FixedClock() { SetClock(-1); }
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;
};

}  // namespace drawtest
