// Activation monitor: passes over a recorded world.  The fixture plays the
// saver window, the pointer, the queue, the program start and the clock, and
// writes every action the monitor takes into a log.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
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
        io.queryPointer = [this](POINTL* p) { *p = pointer; };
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
    void Serve() { st.requestPending.store(false); }
    // Activate, serve the first frame, and leave the log empty.
    void ActivateAndServe() {
        idleFlag = 1;
        Pass();
        Serve();
        log.clear();
    }
};

TEST_F(MonitorTest, InactiveStaysHiddenAndSleeps30) {
    EXPECT_EQ(Pass(), 30u);
    EXPECT_EQ(log, Log{});
    EXPECT_EQ(rect.xRight, kW);
    EXPECT_EQ(rect.yTop, kH);
}

TEST_F(MonitorTest, IdleFlagActivatesWithTheFullSequence) {
    idleFlag = 1;
    EXPECT_EQ(Pass(), 0u) << "no sleep after posting";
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
    Serve();
    now += 1000;
    EXPECT_EQ(Pass(), 0u);
    EXPECT_EQ(log, Log{"post"});
    EXPECT_FALSE(drawFlags & DF_FIRSTFRAME);
}

TEST_F(MonitorTest, InputDeactivatesAndRestoresThePointer) {
    ActivateAndServe();
    idleFlag = 0;
    EXPECT_EQ(Pass(), 30u);
    // The restore loop shows once more after the level reads 0.
    EXPECT_EQ(log, (Log{"hide", "pointer+", "pointer+"}));
    EXPECT_EQ(pointerLevel, 0);
    EXPECT_EQ(Pass(), 30u);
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
    EXPECT_EQ(Pass(), 0u);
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
        EXPECT_EQ(Pass(), 30u);
        EXPECT_EQ(log, Log{});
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
    EXPECT_EQ(Pass(), 30u);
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
    EXPECT_EQ(Pass(), 0u);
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
        EXPECT_LE(sleep, activation::kActiveSliceMs);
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
            ms.requestPending.store(false);
            EXPECT_LE(sleep, activation::kActiveSliceMs);
            now += sleep == 0 ? 1 : sleep;
        }
        // Request k falls on the first one's time + k·1000/fps.
        ASSERT_EQ(at.size(), size_t(3 * fps));
        for (size_t k = 0; k < at.size(); ++k) EXPECT_EQ(at[k], k * 1000 / fps) << k;
    }
}

TEST_F(MonitorTest, InputIsSeenPromptlyAtASlowPace) {
    st.frameIntervalMs = 1000;
    ActivateAndServe();
    ULONG sleep = Pass();
    EXPECT_GT(sleep, 0u);
    EXPECT_LE(sleep, activation::kActiveSliceMs);
    idleFlag = 0;
    now += sleep;
    Pass();
    EXPECT_EQ(log.front(), "hide");
}

TEST_F(MonitorTest, UnpacedPostsAsSoonAsServed) {
    st.frameIntervalMs = 0;
    ActivateAndServe();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Pass(), 0u);
        EXPECT_EQ(log, Log{"post"});
        Serve();
    }
}

}  // namespace
