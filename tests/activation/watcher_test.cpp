// Idle watcher: one cycle driven by a scripted semaphore.  A script is the
// results the waits return in turn: 0 = input, 121 = time-out.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "activation_engine.h"

namespace {

constexpr USHORT kInput = NO_ERROR;
constexpr USHORT kTimeout = ERROR_SEM_TIMEOUT;

struct ScriptedSem {
    std::vector<USHORT> results;
    size_t waits = 0;
    int sets = 0;
    int setsBeforeFirstWait = -1;
    std::vector<LONG> timeouts;
    ULONG slept = 0;

    activation::WatcherIo Io() {
        return {
            .setSem = [this] { ++sets; },
            .waitSem =
                [this](LONG ms) {
                    if (waits == 0) setsBeforeFirstWait = sets;
                    timeouts.push_back(ms);
                    // Past the script: no more input.
                    return waits < results.size() ? results[waits++] : (++waits, kTimeout);
                },
            .sleep = [this](ULONG ms) { slept += ms; },
        };
    }
};

std::vector<USHORT> Timeouts(size_t n, std::vector<USHORT> tail = {}) {
    std::vector<USHORT> v(n, kTimeout);
    v.insert(v.end(), tail.begin(), tail.end());
    return v;
}

struct WatchCase {
    const char* what;
    ULONG limit;
    std::vector<USHORT> script;
    BYTE flag;
    size_t waits;
};

void PrintTo(const WatchCase& c, std::ostream* os) { *os << c.what; }

class WatchTable : public ::testing::TestWithParam<WatchCase> {};

TEST_P(WatchTable, CycleSetsTheFlag) {
    const WatchCase& c = GetParam();
    ScriptedSem sem;
    sem.results = c.script;
    Shared<ULONG> limit = c.limit;
    EXPECT_EQ(activation::WatchCycle(limit, sem.Io()), c.flag) << c.what;
    EXPECT_EQ(sem.waits, c.waits) << c.what;
    EXPECT_EQ(sem.sets, 1) << c.what;
    EXPECT_EQ(sem.setsBeforeFirstWait, 1) << "the semaphore is set before the first wait";
    for (LONG ms : sem.timeouts) EXPECT_EQ(ms, 40) << "a tick is one 40 ms wait";
}

INSTANTIATE_TEST_SUITE_P(
    Cycles, WatchTable,
    ::testing::Values(WatchCase{"limit 0, input at once still sets 1", 0, {kInput}, 1, 1},
                      WatchCase{"limit 0, first time-out sets 1", 0, {kTimeout}, 1, 1},
                      WatchCase{"limit 25, input at once", 25, {kInput}, 0, 1},
                      WatchCase{"limit 25, input after 24 time-outs", 25, Timeouts(24, {kInput}), 0, 25},
                      WatchCase{"limit 25, input when the count equals the limit", 25, Timeouts(25, {kInput}),
                                1, 26},
                      WatchCase{"limit 25, limit + 1 time-outs", 25, Timeouts(30), 1, 26},
                      WatchCase{"limit 1, two time-outs", 1, Timeouts(2), 1, 2},
                      WatchCase{"limit 1, one time-out then input", 1, Timeouts(1, {kInput}), 1, 2}));

TEST(Watcher, FailedWaitTakesATickButIsNoIdleTime) {
    // A semaphore that is gone makes every wait fail at once; the cycle must
    // neither spin nor count it: input could not have reached it.
    ScriptedSem sem;
    sem.results.assign(10, ERROR_INVALID_HANDLE);
    Shared<ULONG> limit = 3;
    EXPECT_EQ(activation::WatchCycle(limit, sem.Io()), 1);
    EXPECT_EQ(sem.waits, 10u + 4u) << "only the time-outs after the failures count";
    EXPECT_EQ(sem.slept, 10u * 40u);
}

TEST(Watcher, TimeoutsDoNotSleepOnTop) {
    ScriptedSem sem;
    sem.results = Timeouts(5);
    Shared<ULONG> limit = 4;
    activation::WatchCycle(limit, sem.Io());
    EXPECT_EQ(sem.slept, 0u);
}

TEST(Watcher, NegativeLimitNeverExpiresSoon) {
    // /T-1 read as unsigned: the count cannot reach it in any test's time.
    ScriptedSem sem;
    sem.results = Timeouts(1000, {kInput});
    Shared<ULONG> limit = static_cast<ULONG>(-25);
    EXPECT_EQ(activation::WatchCycle(limit, sem.Io()), 0);
    EXPECT_EQ(sem.waits, 1001u);
}

}  // namespace
