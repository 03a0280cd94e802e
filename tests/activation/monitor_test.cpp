// Activation monitor: passes over a recorded world.  The fixture plays the
// saver window, the pointer, the queue, the program start and the clock, and
// writes every action the monitor takes into a log.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "activation.h"
#include "activation_engine.h"

namespace {

using Log = std::vector<std::string>;

constexpr LONG kW = 640, kH = 480;
constexpr POINTL kMiddle{300, 200};
constexpr POINTL kTopLeft{0, kH - 1};
constexpr POINTL kTopRight{kW - 1, kH - 1};
constexpr POINTL kBottomRight{kW - 1, 0};

class MonitorTest : public ::testing::Test {
protected:
    // The world.
    bool visible = false;
    LONG pointerLevel = 0;
    POINTL pointer = kMiddle;
    ULONG now = 1000;
    bool queueFull = false;
    USHORT execResult = NO_ERROR;
    int windowPosQueries = 0;
    int pointerQueries = 0;
    Log log;

    // The host bytes.
    Shared<BYTE> idleFlag = 0;
    Shared<BYTE> drawFlags = 0;
    Shared<BYTE> hostOptions = 0;
    BYTE activateCorner = 0;  // top-left
    BYTE neverCorner = 1;     // top-right
    char programPath[64] = "/usr/bin/xlock";
    RECTL rect{};

    activation::MonitorState st;
    activation::MonitorIo io;
    activation::MonitorHost host{&idleFlag,    &drawFlags,  &hostOptions, &activateCorner,
                                 &neverCorner, programPath, &rect};

    void SetUp() override {
        io.queryWindowPos = [this](SWP* swp) {
            ++windowPosQueries;
            *swp = SWP{};
            swp->cx = kW;
            swp->cy = kH;
            return BOOL{TRUE};
        };
        io.queryPointer = [this](POINTL* p) {
            ++pointerQueries;
            *p = pointer;
        };
        io.isVisible = [this] { return BOOL(visible); };
        io.show = [this] { visible = true, log.push_back("show"); };
        io.hide = [this] { visible = false, log.push_back("hide"); };
        io.toTop = [this] { log.push_back("top"); };
        io.pointerLevel = [this] { return pointerLevel; };
        io.showPointer = [this](BOOL show) {
            if (show) {
                if (pointerLevel > 0) --pointerLevel;
                log.push_back("pointer+");
            } else {
                ++pointerLevel;
                log.push_back("pointer-");
            }
        };
        io.blank = [this](const RECTL& r) {
            log.push_back("blank " + std::to_string(r.xRight) + "x" + std::to_string(r.yTop));
        };
        io.postDraw = [this](USHORT first) {
            if (queueFull) return BOOL{FALSE};
            log.push_back(first ? "post first" : "post");
            return BOOL{TRUE};
        };
        io.startProgram = [this](const char* path) {
            log.push_back(std::string("exec ") + path);
            return execResult;
        };
        io.beep = [this](USHORT hz, USHORT ms) {
            log.push_back("beep " + std::to_string(hz) + "/" + std::to_string(ms));
        };
        io.nowMs = [this] { return now; };
    }

    // One pass; the log holds only what this pass did.
    ULONG Pass() {
        log.clear();
        return activation::MonitorPass(st, host, io);
    }
    // The main thread served the request; true when that woke the monitor.
    bool Serve() { return activation::TakeServed(st); }
    // Activate, serve the first frame, and leave the log empty.
    void ActivateAndServe() {
        idleFlag = 1;
        Pass();
        Serve();
        log.clear();
    }
};

TEST_F(MonitorTest, InactiveStaysHiddenUntilWoken) {
    EXPECT_EQ(Pass(), activation::kUntilWoken);
    EXPECT_EQ(log, Log{});
    EXPECT_EQ(rect.xRight, kW);
    EXPECT_EQ(rect.yTop, kH);
}

TEST_F(MonitorTest, IdleFlagActivatesWithTheFullSequence) {
    idleFlag = 1;
    EXPECT_EQ(Pass(), activation::kLostRequestMs) << "until served (which wakes it) or lost";
    EXPECT_TRUE(st.servedWakes);
    EXPECT_EQ(log, (Log{"show", "pointer-", "top", "blank 640x480", "post first"}));
    EXPECT_TRUE(drawFlags & DF_FIRSTFRAME);
    EXPECT_EQ(pointerLevel, 1);
}

TEST_F(MonitorTest, FirstFrameFlagLastsUntilTheFirstRequestIsServed) {
    idleFlag = 1;
    Pass();
    // Still in flight: nothing new is posted and the flag stays.
    EXPECT_GT(Pass(), 0u);
    EXPECT_EQ(log, Log{});
    EXPECT_TRUE(drawFlags & DF_FIRSTFRAME);
    EXPECT_TRUE(Serve()) << "the monitor waits for it: serving wakes it";
    now += 1000;
    EXPECT_GT(Pass(), 0u);
    EXPECT_EQ(log, Log{"post"});
    EXPECT_FALSE(drawFlags & DF_FIRSTFRAME);
}

TEST_F(MonitorTest, InputDeactivatesAndRestoresThePointer) {
    ActivateAndServe();
    idleFlag = 0;
    EXPECT_EQ(Pass(), activation::kUntilWoken);
    // The restore loop shows once more after the level reads 0.
    EXPECT_EQ(log, (Log{"hide", "pointer+", "pointer+"}));
    EXPECT_EQ(pointerLevel, 0);
    EXPECT_EQ(Pass(), activation::kUntilWoken);
    EXPECT_EQ(log, Log{}) << "hidden: nothing more to do";
}

TEST_F(MonitorTest, PointerHiddenByAnotherProgramIsNotHiddenAgain) {
    pointerLevel = 2;
    idleFlag = 1;
    Pass();
    EXPECT_EQ(log, (Log{"show", "top", "blank 640x480", "post first"}));
    Serve();
    idleFlag = 0;
    Pass();
    EXPECT_EQ(log, (Log{"hide", "pointer+", "pointer+", "pointer+"}));
    EXPECT_EQ(pointerLevel, 0);
}

TEST_F(MonitorTest, ActivateCornerShowsAtOnceAndHoldsTheIdleFlag) {
    pointer = kTopLeft;
    Pass();
    EXPECT_EQ(log.front(), "show");
    EXPECT_EQ(idleFlag, 1);
    // Input (the watcher drops the flag) does not hide it while the pointer rests there.
    idleFlag = 0;
    Serve();
    now += 100;
    Pass();
    EXPECT_TRUE(visible);
    EXPECT_EQ(idleFlag, 1);
    pointer = kMiddle;
    idleFlag = 0;
    Pass();
    EXPECT_FALSE(visible);
}

TEST_F(MonitorTest, NeverCornerKeepsTheSaverAwayAndHidesIt) {
    pointer = kTopRight;
    idleFlag = 1;
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Pass(), activation::kUntilWoken);
        EXPECT_EQ(log, Log{});
        EXPECT_EQ(st.decision, activation::Decision::NeverCorner);
    }
    pointer = kMiddle;
    ActivateAndServe();
    EXPECT_TRUE(visible);
    pointer = kTopRight;
    Pass();
    EXPECT_EQ(log.front(), "hide");
}

TEST_F(MonitorTest, NeverCornerWinsWhenBothCornersAreTheSame) {
    neverCorner = activateCorner;
    pointer = kTopLeft;
    EXPECT_EQ(Pass(), activation::kUntilWoken);
    EXPECT_FALSE(visible);
}

TEST_F(MonitorTest, RectangleIsComputedOnceOnTheFirstPass) {
    Pass();
    Pass();
    idleFlag = 1;
    Pass();
    EXPECT_EQ(windowPosQueries, 1);
}

TEST_F(MonitorTest, RectangleUses16BitSums) {
    io.queryWindowPos = [](SWP* swp) {
        *swp = SWP{};
        swp->x = 100;
        swp->y = -5;
        swp->cx = 32767;
        swp->cy = 10;
        return BOOL{TRUE};
    };
    Pass();
    EXPECT_EQ(rect.xLeft, 100);
    EXPECT_EQ(rect.yBottom, -5);
    EXPECT_EQ(rect.xRight, 100 + 32767 - 65536);
    EXPECT_EQ(rect.yTop, 5);
}

struct BlankCase {
    const char* what;
    BYTE drawFlags;
    BYTE hostOptions;
    bool blanks;
};

void PrintTo(const BlankCase& c, std::ostream* os) { *os << c.what; }

class MonitorBlank : public MonitorTest, public ::testing::WithParamInterface<BlankCase> {};

TEST_P(MonitorBlank, BlanksUnlessRandomOrNoClear) {
    const BlankCase& c = GetParam();
    drawFlags = c.drawFlags;
    hostOptions = c.hostOptions;
    idleFlag = 1;
    Pass();
    bool blanked = false;
    for (const std::string& a : log) blanked |= a.rfind("blank", 0) == 0;
    EXPECT_EQ(blanked, c.blanks) << c.what;
    EXPECT_EQ(log.front(), "show");
    EXPECT_EQ(log.back(), "post first");
}

INSTANTIATE_TEST_SUITE_P(Modes, MonitorBlank,
                         ::testing::Values(BlankCase{"plain", 0, 0, true},
                                           BlankCase{"random", DF_RANDOM, 0, false},
                                           BlankCase{"no clear", 0, HO_NOCLEAR, false},
                                           BlankCase{"both", DF_RANDOM, HO_NOCLEAR, false},
                                           BlankCase{"run options only", 0, HO_RUNEVERY, true}));

// Runs `activations` activations of a few passes each and counts program starts.
class MonitorProgram : public MonitorTest {
protected:
    int StartsOver(int activations) {
        int starts = 0;
        for (int a = 0; a < activations; ++a) {
            idleFlag = 1;
            for (int pass = 0; pass < 3; ++pass) {
                Pass();
                for (const std::string& s : log) starts += s == "exec /usr/bin/xlock";
                Serve();
                now += 100;
            }
            idleFlag = 0;
            Pass();
        }
        return starts;
    }
};

TEST_F(MonitorProgram, FirstActivationOnlyWithoutRunEvery) {
    hostOptions = HO_RUNPGM;
    EXPECT_EQ(StartsOver(3), 1);
}

TEST_F(MonitorProgram, EveryActivationWithRunEvery) {
    hostOptions = HO_RUNPGM | HO_RUNEVERY;
    EXPECT_EQ(StartsOver(3), 3);
}

TEST_F(MonitorProgram, NoProgramWithoutRunPgm) {
    hostOptions = HO_RUNEVERY;
    EXPECT_EQ(StartsOver(2), 0);
}

TEST_F(MonitorProgram, FirstChanceIsUsedUpEvenWithRunPgmOff) {
    StartsOver(1);
    hostOptions = HO_RUNPGM;
    EXPECT_EQ(StartsOver(2), 0);
}

TEST_F(MonitorProgram, StartsBeforeTheWindowIsShown) {
    hostOptions = HO_RUNPGM;
    idleFlag = 1;
    Pass();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "exec /usr/bin/xlock");
    EXPECT_EQ(log[1], "show");
}

TEST_F(MonitorProgram, FailedStartBeepsThreeTimesAndStillActivates) {
    hostOptions = HO_RUNPGM | HO_RUNEVERY;
    execResult = ERROR_FILE_NOT_FOUND;
    idleFlag = 1;
    Pass();
    EXPECT_EQ(log, (Log{"exec /usr/bin/xlock", "beep 2000/25", "beep 1000/40", "beep 2000/25", "show",
                        "pointer-", "top", "blank 640x480", "post first"}));
    Serve();
    now += 100;
    Pass();
    EXPECT_EQ(log, Log{"post"}) << "no retry during this activation";
}

TEST_F(MonitorProgram, ResumedMonitorStartsAFreshActivation) {
    hostOptions = HO_RUNPGM | HO_RUNEVERY;
    EXPECT_EQ(StartsOver(1), 1);
    pointer = kTopLeft;
    Pass();
    // Reconfiguration: the main thread hides the window while the monitor is
    // suspended, with a request still unserved, then resumes the monitor.
    visible = false;
    st.restart.store(true);
    Pass();
    EXPECT_EQ(log, (Log{"exec /usr/bin/xlock", "show", "top", "blank 640x480", "post first"}));
}

TEST_F(MonitorTest, FullQueueIsRetriedOnALaterPass) {
    idleFlag = 1;
    queueFull = true;
    EXPECT_GT(Pass(), 0u);
    EXPECT_EQ(log, (Log{"show", "pointer-", "top", "blank 640x480"}));
    queueFull = false;
    EXPECT_GT(Pass(), 0u);
    EXPECT_EQ(log, Log{"post first"}) << "the retried request still carries the first-frame flag";
}

TEST_F(MonitorTest, LostRequestIsPostedAgainAfterASecond) {
    idleFlag = 1;
    Pass();
    now += 500;
    Pass();
    EXPECT_EQ(log, Log{});
    now += 600;
    Pass();
    EXPECT_EQ(log, Log{"post first"});
}

TEST_F(MonitorTest, ReshowRequestsAFirstFrameAgain) {
    ActivateAndServe();
    idleFlag = 0;
    Pass();
    idleFlag = 1;
    now += 50;
    Pass();
    EXPECT_EQ(log.back(), "post first");
    EXPECT_TRUE(drawFlags & DF_FIRSTFRAME);
}

TEST_F(MonitorTest, PacesRequestsAtTheFrameInterval) {
    st.frameIntervalMs = 20;
    ActivateAndServe();
    ULONG posted = 0;
    // 200 ms of passes, every request served at once.
    for (ULONG t = 0; t < 200;) {
        ULONG sleep = Pass();
        for (const std::string& a : log) posted += a == "post";
        Serve();
        EXPECT_LE(sleep, st.frameIntervalMs) << "waits for the next deadline";
        ULONG step = sleep == 0 ? 1 : sleep;
        now += step;
        t += step;
    }
    EXPECT_GE(posted, 9u);
    EXPECT_LE(posted, 11u);
}

// At a pace that does not divide a second, the deadlines stay on the exact
// rhythm: 60 a second, never the 62.5 a rounded 16 ms interval gives.
TEST_F(MonitorTest, PacesOnExactDeadlines) {
    for (unsigned fps : {60u, 7u, 144u}) {
        SCOPED_TRACE(fps);
        activation::MonitorState ms;
        ms.framesPerSecond = fps;
        ms.frameIntervalMs = activation::FrameIntervalMs(fps);
        visible = false;
        idleFlag = 1;
        std::vector<ULONG> at;
        const ULONG start = now;
        while (now - start < 3000) {
            log.clear();
            ULONG sleep = activation::MonitorPass(ms, host, io);
            for (const std::string& a : log)
                if (a.rfind("post", 0) == 0) at.push_back(now - start);
            activation::TakeServed(ms);
            EXPECT_LE(sleep, 1000 / fps + 1) << "waits for the next deadline";
            now += sleep == 0 ? 1 : sleep;
        }
        // Request k falls on the first one's time + k·1000/fps.
        ASSERT_EQ(at.size(), size_t(3 * fps));
        for (size_t k = 0; k < at.size(); ++k) EXPECT_EQ(at[k], k * 1000 / fps) << k;
    }
}

TEST_F(MonitorTest, InputIsSeenAtItsWakeNotAtTheNextDeadline) {
    std::atomic<uint32_t> verdicts{0};
    host.inputVerdicts = &verdicts;
    st.frameIntervalMs = 1000;
    ActivateAndServe();
    EXPECT_GT(Pass(), 900u) << "a slow pace sleeps to its deadline";
    EXPECT_FALSE(Serve()) << "not due yet: serving does not wake it";
    EXPECT_TRUE(activation::PublishVerdict({0, true}, idleFlag, verdicts)) << "input wakes it";
    now += 3;
    Pass();
    EXPECT_EQ(log.front(), "hide");
}

TEST_F(MonitorTest, UnpacedPostsAsSoonAsServed) {
    st.frameIntervalMs = 0;
    ActivateAndServe();
    for (int i = 0; i < 5; ++i) {
        EXPECT_GT(Pass(), 0u) << "until served";
        EXPECT_EQ(log, Log{"post"});
        EXPECT_TRUE(Serve()) << "serving wakes it";
    }
}

TEST_F(MonitorTest, ServingWakesOnlyAMonitorThatWaitsForIt) {
    st.frameIntervalMs = 20;
    ActivateAndServe();
    EXPECT_EQ(Pass(), 20u);  // posted; the next one is due in 20 ms
    EXPECT_FALSE(Serve()) << "drawn before it was due: the deadline wakes the monitor";
    now += 20;
    EXPECT_EQ(Pass(), 20u);
    EXPECT_EQ(log, Log{"post"});
    now += 20;  // due, but still drawing
    EXPECT_EQ(Pass(), activation::kLostRequestMs - 20);
    EXPECT_EQ(log, Log{});
    EXPECT_TRUE(Serve()) << "late: serving it wakes the monitor";
    now += 5;
    Pass();
    EXPECT_EQ(log, Log{"post"});
}

// ---- Positions from input ----------------------------------------------------

class MonitorFromInput : public MonitorTest {
protected:
    activation::CornerWatch corners;
    std::atomic<uint32_t> verdicts{0};
    void SetUp() override {
        MonitorTest::SetUp();
        host.corners = &corners;
        host.inputVerdicts = &verdicts;
    }
    // The pointer moves, as the input hook sees it; true when that wakes the monitor.
    bool Move(POINTL pt) {
        pointer = pt;
        return corners.note(pt);
    }
};

TEST_F(MonitorFromInput, AsksTheDisplayOnlyAtTheStartAndBeforeShowing) {
    Pass();
    EXPECT_EQ(pointerQueries, 1) << "the first pass knows no input yet";
    Pass();
    EXPECT_EQ(pointerQueries, 1) << "its answer stands in until the next input";
    EXPECT_FALSE(Move({310, 220})) << "no corner: nothing to wake for";
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Pass(), activation::kUntilWoken);
    EXPECT_EQ(pointerQueries, 1) << "hidden passes take the position from input";
    idleFlag = 1;
    Pass();
    EXPECT_EQ(log.front(), "show");
    EXPECT_EQ(pointerQueries, 2) << "once, to be sure of the corners before showing";
    Serve();
    for (int i = 0; i < 5; ++i) {
        now += 20;
        Pass();
        Serve();
    }
    EXPECT_EQ(pointerQueries, 2) << "active passes take the position from input";
}

TEST_F(MonitorFromInput, CornersActOnInputAndAWarpOnlyWithTheNextInput) {
    Move(kMiddle);
    Pass();
    EXPECT_TRUE(Move(kTopLeft)) << "entering the activate-now corner wakes the monitor";
    Pass();
    EXPECT_TRUE(visible);
    Serve();
    EXPECT_TRUE(Move(kMiddle)) << "leaving it wakes the monitor";
    idleFlag = 0;  // and is input
    Pass();
    EXPECT_FALSE(visible);

    // Another program warps the pointer into the corner: no input, so the
    // monitor goes on from the last input's position...
    pointer = kTopLeft;
    EXPECT_EQ(Pass(), activation::kUntilWoken);
    EXPECT_FALSE(visible);
    // ...until the next input there (a key carries the position).
    EXPECT_TRUE(corners.note(kTopLeft));
    Pass();
    EXPECT_TRUE(visible);
}

TEST_F(MonitorFromInput, LeavingTheActivateCornerHidesWhicheverNewsComesFirst) {
    for (bool verdictFirst : {false, true}) {
        SCOPED_TRACE(verdictFirst ? "the watcher's verdict first" : "the position first");
        Move(kMiddle);
        Pass();
        Move(kTopLeft);
        Pass();
        ASSERT_TRUE(visible);
        Serve();
        now += 20;
        if (verdictFirst) {
            // The monitor looks before the new position has arrived.
            activation::PublishVerdict({0, true}, idleFlag, verdicts);
            Pass();
            EXPECT_TRUE(visible) << "still in the corner as far as it knows";
            Serve();
            EXPECT_TRUE(Move(kMiddle));
        } else {
            EXPECT_TRUE(Move(kMiddle));
            activation::PublishVerdict({0, true}, idleFlag, verdicts);
        }
        EXPECT_EQ(Pass(), activation::kUntilWoken);
        EXPECT_FALSE(visible);
        EXPECT_EQ(idleFlag, 0);
        now += 20;
        EXPECT_EQ(Pass(), activation::kUntilWoken);
        EXPECT_FALSE(visible) << "and it stays hidden";
    }
}

TEST_F(MonitorFromInput, TheDisplaysAnswerReplacesAnOlderPositionFromInput) {
    // The screen changed under a saver held by the corner: the display
    // keeps the pointer in what is now its corner, without input.
    Move(kTopLeft);
    Pass();
    ASSERT_TRUE(visible);
    Serve();
    pointer = {0, kH - 101};
    io.queryWindowPos = [](SWP* swp) {
        *swp = SWP{};
        swp->cx = kW;
        swp->cy = kH - 100;
        return BOOL{TRUE};
    };
    st.rectPending = true;
    now += 20;
    Pass();
    EXPECT_TRUE(visible);
    Serve();
    now += 20;
    Pass();
    EXPECT_TRUE(visible) << "the next pass goes on from the display's answer, not the old input";
}

TEST_F(MonitorFromInput, AWarpIntoTheNeverCornerStillKeepsTheSaverAway) {
    Move(kMiddle);
    Pass();
    pointer = kTopRight;  // warped there: no input
    idleFlag = 1;
    EXPECT_EQ(Pass(), activation::kUntilWoken);
    EXPECT_FALSE(visible) << "the display's position is asked before showing";
}

TEST_F(MonitorFromInput, InputBetweenTwoPassesEndsTheActivationThoughTheFlagIsBack) {
    Move(kMiddle);
    ActivateAndServe();
    // Starved: input, then a whole time-out, before the monitor looks again.
    activation::PublishVerdict({0, true}, idleFlag, verdicts);
    activation::PublishVerdict({1, false}, idleFlag, verdicts);
    EXPECT_EQ(Pass(), activation::kInactiveSleepMs);
    EXPECT_EQ(log.front(), "hide");
    now += 30;
    Pass();
    EXPECT_EQ(log.front(), "show") << "idle again since: a fresh activation";
    EXPECT_EQ(log.back(), "post first");
}

TEST_F(MonitorFromInput, InputThatLeavesTheFlagIdleDoesNotHide) {
    // The watcher gives no such verdict (input always ends idleness), but the
    // monitor acts on the verdict, not on how the cycle ended.
    Move(kMiddle);
    ActivateAndServe();
    EXPECT_FALSE(activation::PublishVerdict({1, true}, idleFlag, verdicts));
    now += 20;
    Pass();
    EXPECT_TRUE(visible);
}

TEST(CornerWatch, WakesOnlyWhenThePointerEntersOrLeavesAWatchedPixel) {
    activation::CornerWatch w;
    POINTL pt{};
    EXPECT_FALSE(w.position(&pt)) << "no input yet";
    w.watch(RECTL{0, 0, kW, kH}, 0, 1);
    struct Step {
        POINTL at;
        bool wakes;
    };
    const Step steps[] = {
        {kMiddle, false},    {{301, 200}, false}, {kTopLeft, true},         {kTopLeft, false},
        {{1, kH - 1}, true}, {kTopRight, true},   {{kW - 1, kH - 2}, true}, {kBottomRight, false},
        {{0, 0}, false},     {kTopRight, true},   {kTopLeft, true},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(w.note(s.at), s.wakes) << s.at.x << "," << s.at.y;
        ASSERT_TRUE(w.position(&pt));
        EXPECT_EQ(pt.x, s.at.x);
        EXPECT_EQ(pt.y, s.at.y);
    }
    // Other corners, other pixels; code 4 matches none.
    w.watch(RECTL{0, 0, kW, kH}, 2, 4);
    EXPECT_TRUE(w.note(kBottomRight));
    EXPECT_TRUE(w.note(kTopRight)) << "no longer watched";
    EXPECT_FALSE(w.note(kTopLeft));
}

// ---- The monitor as its thread runs it, against a timeline -------------------
//
// Input, the watcher's verdicts and the main thread's serving happen at given
// times; the monitor passes when it is woken or its wait ends, exactly as
// ActivationMonitor does with its semaphore.  Shows and hides must happen at
// the moment of the input or verdict that causes them.

class MonitorTimeline : public MonitorFromInput {
protected:
    std::multimap<ULONG, std::function<void()>> events;
    bool woken = false;
    std::vector<std::pair<ULONG, std::string>> changes;  // show/hide and when
    ULONG limitTicks = 25;
    ULONG cycleStart = 0;
    int passes = 0;

    void SetUp() override {
        MonitorFromInput::SetUp();
        st.frameIntervalMs = 20;
        io.postDraw = [this](USHORT) {
            events.emplace(now + 2, [this] { woken |= activation::TakeServed(st); });
            return BOOL{TRUE};
        };
        now = 0;
        Timeout(0);
    }
    // The watcher: each input ends a cycle; a cycle without input ends with 1.
    void Publish(activation::WatchVerdict v) { woken |= activation::PublishVerdict(v, idleFlag, verdicts); }
    void Timeout(ULONG start) {
        cycleStart = start;
        events.emplace(start + (limitTicks + 1) * activation::kTickMs, [this, start] {
            if (cycleStart != start) return;
            Publish({1, false});
            Timeout(now);
        });
    }
    void InputAt(ULONG t, POINTL pt) {
        events.emplace(t, [this, pt] {
            if (pt.x != pointer.x || pt.y != pointer.y) woken |= Move(pt);
            ULONG ticks = (now - cycleStart) / activation::kTickMs;
            Publish({BYTE(ticks >= limitTicks), true});
            Timeout(now);
        });
    }
    void Run(ULONG until) {
        ULONG passAt = 0;
        while (passAt <= until || (!events.empty() && events.begin()->first <= until)) {
            if (!events.empty() && events.begin()->first <= passAt) {
                auto it = events.begin();
                now = it->first;
                auto fn = it->second;
                events.erase(it);
                woken = false;
                fn();
                if (woken) passAt = now;
                continue;
            }
            if (passAt > until) break;
            now = passAt;
            woken = false;
            bool before = visible;
            ULONG wait = activation::MonitorPass(st, host, io);
            ASSERT_LT(++passes, 100000) << "the monitor spins";
            if (visible != before) changes.emplace_back(now, visible ? "show" : "hide");
            passAt = woken ? now : wait == activation::kUntilWoken ? ULONG_MAX : now + wait;
        }
    }
};

TEST_F(MonitorTimeline, ShowsAndHidesAtTheMomentsOfTheInput) {
    InputAt(100, kMiddle);
    InputAt(3000, {302, 200});           // hides at once
    InputAt(3500, {302, 200});           // a key: still hidden
    InputAt(3900, kTopLeft);             // the corner shows at once
    InputAt(4000, kTopLeft);             // a key there: stays
    InputAt(6000, {5, kH - 6});          // leaving it is input
    InputAt(6500, kTopRight);            // the never corner: not for 5 s
    InputAt(12000, {kW - 20, kH - 20});  // out: shows a time-out later
    Run(14000);
    const ULONG timeout = (limitTicks + 1) * activation::kTickMs;
    std::vector<std::pair<ULONG, std::string>> want{
        {100 + timeout, "show"}, {3000, "hide"}, {3900, "show"}, {6000, "hide"}, {12000 + timeout, "show"}};
    EXPECT_EQ(changes, want);
}

TEST_F(MonitorTimeline, HiddenAndIdleItPassesOnlyWhenWoken) {
    InputAt(100, kMiddle);
    for (ULONG t = 200; t < 900; t += 20) InputAt(t, {LONG(200 + t % 40), 200});  // motion, no corner
    Run(1000);
    EXPECT_LE(passes, 2) << "motion outside the corners does not wake the monitor";
    EXPECT_EQ(pointerQueries, 1);
}

}  // namespace
