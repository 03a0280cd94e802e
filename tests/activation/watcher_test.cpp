// Idle watcher: one cycle against a semaphore and a clock of the test's own.
// Input arrives at scripted times; a wait returns at the first input within
// its time-out, or times out with the clock moved by the whole time-out.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "activation_engine.h"

namespace {

// The clock starts near its wrap, so long cycles cross it.
constexpr ULONG kClockBase = 0xFFFFF000u;

struct FakeSem {
    std::vector<ULONG> inputsAt;  // ms after the start, ascending
    int failures = 0;             // the first waits fail at once (semaphore gone)
    ULONG now = 0;                // ms after the start
    size_t next = 0;
    size_t waits = 0;
    int sets = 0;
    int setsBeforeFirstWait = -1;
    ULONG slept = 0;
    // The limit changes to `newLimit` once the clock passes `changeAt`.
    Shared<ULONG>* limit = nullptr;
    ULONG changeAt = 0, newLimit = 0;
    // A busy machine: the watcher runs this long after the input that woke it.
    ULONG wakeLate = 0;

    void advanceTo(ULONG t) {
        if (limit && changeAt > now && changeAt <= t) *limit = newLimit;
        now = t;
    }

    // Dozing: the saver shows from `showAt` on (never by default), and the
    // watcher may doze while it is hidden instead of listening.
    static constexpr ULONG kNever = 0xFFFFFFFFu;
    ULONG showAt = kNever;
    size_t dozes = 0;

    // The last input at or before now: the semaphore's clear time.
    ULONG lastInput() const {
        ULONG at = 0;
        for (ULONG t : inputsAt)
            if (t <= now) at = t;
        return kClockBase + at;
    }

    activation::WatcherIo DozingIo() {
        activation::WatcherIo io = Io();
        io.listening = [this](ULONG* since) {
            *since = kClockBase + showAt;
            return showAt != kNever && now >= showAt;
        };
        io.doze = [this](LONG ms) {
            ++dozes;
            if (showAt != kNever && showAt > now && showAt <= now + ULONG(ms)) {
                advanceTo(showAt);
                return USHORT(NO_ERROR);
            }
            advanceTo(now + ULONG(ms));
            return USHORT(ERROR_SEM_TIMEOUT);
        };
        io.lastInputMs = [this] { return lastInput(); };
        return io;
    }

    activation::WatcherIo Io() {
        return {
            .setSem = [this] { ++sets; },
            .waitSem =
                [this](LONG ms) {
                    if (waits++ == 0) setsBeforeFirstWait = sets;
                    if (failures > 0) {
                        --failures;
                        return USHORT(ERROR_INVALID_HANDLE);
                    }
                    while (next < inputsAt.size() && inputsAt[next] < now) ++next;
                    if (next < inputsAt.size() && inputsAt[next] <= now + ULONG(ms)) {
                        advanceTo(inputsAt[next++] + wakeLate);
                        return USHORT(NO_ERROR);
                    }
                    advanceTo(now + ULONG(ms));
                    return USHORT(ERROR_SEM_TIMEOUT);
                },
            .sleep =
                [this](ULONG ms) {
                    slept += ms;
                    advanceTo(now + ms);
                },
            .nowMs = [this] { return kClockBase + now; },
        };
    }
};

struct WatchCase {
    const char* what;
    ULONG limit;
    std::vector<ULONG> inputsAt;
    BYTE flag;
    ULONG endsAt;  // the moment of the verdict, ms after the cycle's start
    bool byInput;
};

void PrintTo(const WatchCase& c, std::ostream* os) { *os << c.what; }

class WatchTable : public ::testing::TestWithParam<WatchCase> {};

TEST_P(WatchTable, CycleGivesTheTickVerdictAtItsMoment) {
    const WatchCase& c = GetParam();
    FakeSem sem;
    sem.inputsAt = c.inputsAt;
    Shared<ULONG> limit = c.limit;
    activation::WatchVerdict v = activation::WatchCycle(limit, sem.Io());
    EXPECT_EQ(v.idle, c.flag) << c.what;
    EXPECT_EQ(v.byInput, c.byInput) << c.what;
    EXPECT_EQ(sem.now, c.endsAt) << c.what;
    EXPECT_EQ(sem.sets, 1) << c.what;
    EXPECT_EQ(sem.setsBeforeFirstWait, 1) << "the semaphore is set before the first wait";
    // One wait for the whole time-out, cut only to look at the limit again.
    EXPECT_LE(sem.waits, c.endsAt / activation::kLimitRecheckMs + 1) << c.what;
}

constexpr ULONG kTick = activation::kTickMs;

INSTANTIATE_TEST_SUITE_P(
    Cycles, WatchTable,
    ::testing::Values(
        WatchCase{"limit 0, input at once is not idle", 0, {0}, 0, 0, true},
        WatchCase{"limit 0, first time-out sets 1", 0, {}, 1, kTick, false},
        WatchCase{"limit 25, input at once", 25, {0}, 0, 0, true},
        WatchCase{
            "limit 25, input at the end of the 25th tick", 25, {25 * kTick - 1}, 0, 25 * kTick - 1, true},
        WatchCase{"limit 25, input when the count equals the limit", 25, {25 * kTick}, 0, 25 * kTick, true},
        WatchCase{"limit 25, input in the last tick", 25, {26 * kTick - 1}, 0, 26 * kTick - 1, true},
        WatchCase{"limit 25, limit + 1 time-outs", 25, {}, 1, 26 * kTick, false},
        WatchCase{"limit 25, input after the time-out is the next cycle's",
                  25,
                  {26 * kTick + 5},
                  1,
                  26 * kTick,
                  false},
        WatchCase{"limit 1, two time-outs", 1, {}, 1, 2 * kTick, false},
        WatchCase{"limit 1, one time-out then input", 1, {kTick + 5}, 0, kTick + 5, true},
        WatchCase{"limit 1, input in the first tick", 1, {kTick - 1}, 0, kTick - 1, true},
        WatchCase{"/T1800: half an hour, across the clock's wrap",
                  1800 * 25,
                  {},
                  1,
                  (1800 * 25 + 1) * kTick,
                  false},
        WatchCase{"/T1800, input a minute in", 1800 * 25, {60000}, 0, 60000, true}));

TEST(Watcher, FailedWaitTakesATickButIsNoIdleTime) {
    // A semaphore that is gone makes every wait fail at once; the cycle must
    // neither spin nor count it: input could not have reached it.
    FakeSem sem;
    sem.failures = 10;
    Shared<ULONG> limit = 3;
    EXPECT_EQ(activation::WatchCycle(limit, sem.Io()).idle, 1);
    EXPECT_EQ(sem.slept, 10u * kTick);
    EXPECT_EQ(sem.now, 10u * kTick + 4u * kTick) << "only the time waited after the failures counts";
}

TEST(Watcher, TimeoutsDoNotSleepOnTop) {
    FakeSem sem;
    Shared<ULONG> limit = 4;
    activation::WatchCycle(limit, sem.Io());
    EXPECT_EQ(sem.slept, 0u);
}

TEST(Watcher, NegativeLimitNeverExpiresSoon) {
    // /T-1 read as unsigned: the count cannot reach it in any test's time.
    FakeSem sem;
    sem.inputsAt = {1000u * 1000u};
    Shared<ULONG> limit = static_cast<ULONG>(-25);
    activation::WatchVerdict v = activation::WatchCycle(limit, sem.Io());
    EXPECT_EQ(v.idle, 0);
    EXPECT_EQ(sem.now, 1000u * 1000u);
}

TEST(Watcher, ANewLimitTakesEffectWithinTheRecheck) {
    // /T1800, lowered to one second five seconds into the cycle: the
    // time-out has passed by then, so the verdict comes at the next look.
    FakeSem sem;
    Shared<ULONG> limit = 1800 * 25;
    sem.limit = &limit;
    sem.changeAt = 5000;
    sem.newLimit = 25;
    activation::WatchVerdict v = activation::WatchCycle(limit, sem.Io());
    EXPECT_EQ(v.idle, 1);
    EXPECT_FALSE(v.byInput);
    EXPECT_GE(sem.now, 5000u);
    EXPECT_LE(sem.now, 5000u + activation::kLimitRecheckMs);

    // Raised while the cycle runs: input after the old time-out is no idle verdict.
    FakeSem raised;
    Shared<ULONG> small = 25;
    raised.limit = &small;
    raised.changeAt = 500;
    raised.newLimit = 1800 * 25;
    raised.inputsAt = {30000};
    EXPECT_EQ(activation::WatchCycle(small, raised.Io()).idle, 0);
    EXPECT_EQ(raised.now, 30000u);
}

struct LateCase {
    const char* what;
    ULONG inputAt, wakeLate;
};

void PrintTo(const LateCase& c, std::ostream* os) { *os << c.what; }

class LateWake : public ::testing::TestWithParam<LateCase> {};

// /T1: input ends the idle time, however late in the cycle it comes and
// however late the watcher gets to run after it.
TEST_P(LateWake, InputIsNeverIdleTime) {
    const LateCase& c = GetParam();
    FakeSem sem;
    sem.inputsAt = {c.inputAt};
    sem.wakeLate = c.wakeLate;
    Shared<ULONG> limit = 25;
    activation::WatchVerdict v = activation::WatchCycle(limit, sem.Io());
    EXPECT_TRUE(v.byInput) << c.what;
    EXPECT_EQ(v.idle, 0) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Busy, LateWake,
    ::testing::Values(LateCase{"input 700 ms in, the watcher runs past the time-out", 700, 400},
                      LateCase{"input 700 ms in, the watcher runs in the last tick", 700, 320},
                      LateCase{"input when the count equals the limit, run late", 25 * kTick, 300},
                      LateCase{"input in the last tick", 26 * kTick - 1, 0},
                      LateCase{"input in the first tick, run a second late", 10, 1000}));

// The watcher as it runs: cycle after cycle until the first idle verdict.
// The moment of that verdict, ms after the start, and how many wake-ups it
// took.
struct UntilIdle {
    ULONG at = 0;
    size_t wakes = 0;
    int inputVerdicts = 0;
};

UntilIdle RunUntilIdle(FakeSem& sem, const activation::WatcherIo& io, ULONG limit) {
    Shared<ULONG> l = limit;
    UntilIdle r;
    for (int cycles = 0; cycles < 100000; ++cycles) {
        activation::WatchVerdict v = activation::WatchCycle(l, io);
        if (v.byInput && v.idle == 0) ++r.inputVerdicts;
        if (v.idle) break;
    }
    r.at = sem.now;
    r.wakes = sem.waits + sem.dozes;
    return r;
}

// Motion every 20 ms from `from` to `to`.
std::vector<ULONG> Motions(ULONG from, ULONG to) {
    std::vector<ULONG> v;
    for (ULONG t = from; t <= to; t += 20) v.push_back(t);
    return v;
}

struct DozeCase {
    const char* what;
    ULONG limit;
    std::vector<ULONG> inputsAt;
};

void PrintTo(const DozeCase& c, std::ostream* os) { *os << c.what; }

class DozeTable : public ::testing::TestWithParam<DozeCase> {};

// While the saver is hidden the watcher dozes through input, and still
// becomes idle at the very moment the listening watcher (one cycle per
// input) does: the time-out after the last input.
TEST_P(DozeTable, IdleAtTheSameMomentAsWhenListening) {
    const DozeCase& c = GetParam();
    FakeSem listening, dozing;
    listening.inputsAt = dozing.inputsAt = c.inputsAt;
    UntilIdle before = RunUntilIdle(listening, listening.Io(), c.limit);
    UntilIdle now = RunUntilIdle(dozing, dozing.DozingIo(), c.limit);
    ULONG last = c.inputsAt.empty() ? 0 : c.inputsAt.back();
    EXPECT_EQ(before.at, last + (c.limit + 1) * kTick) << c.what << ": the listening watcher's moment";
    EXPECT_EQ(now.at, before.at) << c.what;
    EXPECT_EQ(dozing.waits, 0u) << c.what << ": a hidden saver's watcher never listens";
    EXPECT_EQ(now.inputVerdicts, 0) << c.what << ": IdleFlag stays 0, nothing to tell the monitor";
    // Woken at the deadlines and the limit's rechecks only, not per input.
    EXPECT_LE(now.wakes, now.at / activation::kLimitRecheckMs + c.inputsAt.size() / 10 + 3) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Hidden, DozeTable,
    ::testing::Values(DozeCase{"no input", 25, {}}, DozeCase{"one input early", 25, {100}},
                      DozeCase{"input in the last tick of the period", 25, {26 * kTick - 1}},
                      DozeCase{"input when the count equals the limit", 25, {25 * kTick}},
                      DozeCase{"input a millisecond into the period", 25, {1}},
                      DozeCase{"motions for three seconds", 25, Motions(5, 3005)},
                      DozeCase{"motions ending in the last tick", 25, Motions(45, 26 * kTick - 15)},
                      DozeCase{"two inputs, each late in its period", 25, {1039, 2078}},
                      DozeCase{"limit 1, input in the second tick", 1, {kTick + 5}},
                      DozeCase{"/T1800, input a minute in", 1800 * 25, {60000}}));

struct ShowCase {
    const char* what;
    ULONG showAt;
    std::vector<ULONG> inputsAt;
    BYTE flag;
    ULONG endsAt;
    bool byInput;
};

void PrintTo(const ShowCase& c, std::ostream* os) { *os << c.what; }

class ShownWhileDozing : public ::testing::TestWithParam<ShowCase> {};

// The saver shown by the monitor (activate-now corner, a request) while the
// watcher dozes: input from that moment on ends the cycle at once, input
// before it only moves the deadline.
TEST_P(ShownWhileDozing, InputFromTheShowOnEndsTheCycle) {
    const ShowCase& c = GetParam();
    FakeSem sem;
    sem.inputsAt = c.inputsAt;
    sem.showAt = c.showAt;
    Shared<ULONG> limit = 25;
    activation::WatchVerdict v = activation::WatchCycle(limit, sem.DozingIo());
    EXPECT_EQ(v.idle, c.flag) << c.what;
    EXPECT_EQ(v.byInput, c.byInput) << c.what;
    EXPECT_EQ(sem.now, c.endsAt) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Shows, ShownWhileDozing,
    ::testing::Values(
        ShowCase{"input after the show", 300, {100, 500}, 0, 500, true},
        ShowCase{"input at the moment of the show", 300, {300}, 0, 300, true},
        ShowCase{
            "input just before the show moves the deadline only", 300, {299}, 1, 299 + 26 * kTick, false},
        ShowCase{"no input", 300, {}, 1, 26 * kTick, false},
        ShowCase{"shown in the last tick, input after it",
                 26 * kTick - 2,
                 {26 * kTick - 1},
                 0,
                 26 * kTick - 1,
                 true}));

struct PublishCase {
    const char* what;
    BYTE before;
    activation::WatchVerdict verdict;
    bool wakes;
    uint32_t counted;
};

void PrintTo(const PublishCase& c, std::ostream* os) { *os << c.what; }

class PublishTable : public ::testing::TestWithParam<PublishCase> {};

TEST_P(PublishTable, WakesTheMonitorOnlyForAChangeAndCountsInput) {
    const PublishCase& c = GetParam();
    Shared<BYTE> flag = c.before;
    std::atomic<uint32_t> inputs{7};
    EXPECT_EQ(activation::PublishVerdict(c.verdict, flag, inputs), c.wakes) << c.what;
    EXPECT_EQ(flag, c.verdict.idle) << c.what;
    EXPECT_EQ(inputs.load(), 7 + c.counted) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Verdicts, PublishTable,
    ::testing::Values(PublishCase{"input while idle", 1, {0, true}, true, 1},
                      PublishCase{"input while busy: counted, nothing to wake for", 0, {0, true}, false, 1},
                      PublishCase{"time-out while busy", 0, {1, false}, true, 0},
                      PublishCase{"time-out while idle", 1, {1, false}, false, 0},
                      PublishCase{
                          "an idle verdict is no input, whatever ended the cycle", 1, {1, true}, false, 0}));

}  // namespace
