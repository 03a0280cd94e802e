// Whole-program tests on a private X server: the real zeplo with the x11
// driver, the real ZEPHOOK.DLL and the flex module ZEPQIX in a profile of its
// own; input comes through XTEST (xdotool), what the saver does is read back
// from the screen.  The root is painted a known colour first, so "shown"
// means the probe pixels are no longer that colour and "hidden" that they are.
// Time bounds are loose on purpose; the measured times are printed.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "../host/runner.h"
#include "isolation.h"
#include "pm/pm.h"
#include "sessionbus.h"
#include "xserver.h"

using namespace hosttest;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kW = 640, kH = 480;
constexpr uint32_t kRoot = 0x204060;

long MsSince(Clock::time_point t) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}

// The hook's shared position, private to this test process.
std::string HookSegment() { return "/zeplo-e2e-hook-" + std::to_string(getpid()); }

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

class X11Saver : public ::testing::Test {
protected:
    std::unique_ptr<e2e::XServer> x;
    TempDir dir;
    std::string ini = dir.file("user.ini");
    Profile profile;
    std::unique_ptr<Zeplo> zeplo;

    void SetUp() override {
        RestorePointerLevel();
        for (const char* tool : {"Xvfb", "xdotool", "xsetroot"})
            if (!e2e::Have(tool)) GTEST_SKIP() << tool << " is not installed";
        const char* bin = std::getenv("ZPM_BIN_DIR");
        if (bin == nullptr || access((std::string(bin) + "/zeplo").c_str(), X_OK) != 0)
            GTEST_SKIP() << "zeplo is not built";
        x = std::make_unique<e2e::XServer>(kW, kH);
        ASSERT_TRUE(x->ok()) << "Xvfb did not start";
        ASSERT_EQ(x->Run({"xsetroot", "-solid", "#204060"}), 0);
        Place(kW / 2, kH / 2);
        profile.setModules({"ZEPQIX"}, 1);
    }

    void TearDown() override {
        if (zeplo) zeplo->signal(SIGTERM), zeplo->wait(std::chrono::seconds(20));
        zeplo.reset();
        x.reset();
        shm_unlink(HookSegment().c_str());
        shm_unlink(Isolated("/zeplo-e2e-pointer-").c_str());
    }

    void Start(const std::vector<std::string>& args, std::map<std::string, std::string> extra = {}) {
        WriteFile(ini, profile.text());
        std::map<std::string, std::string> env{
            {"USER_INI", ini},
            {"LIBPATH", std::getenv("ZPM_DLL_DIR") ? std::getenv("ZPM_DLL_DIR") : ""},
            {"ZPM_DRIVER", "x11"},
            {"DISPLAY", x->display()},
            {"ZPM_MSGBOX", "stderr"},
            {"ZEPHOOK_SHM", HookSegment()},
            // No session bus but the test's own.
            {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + dir.file("no-bus")},
        };
        for (auto& [k, v] : extra) env[k] = v;
        zeplo = std::make_unique<Zeplo>(args, env, dir.file("stderr.txt"));
    }

    // Absolute placement is a warp: it is not input for the hook.
    void Place(int xx, int yy) { x->Run({"xdotool", "mousemove", std::to_string(xx), std::to_string(yy)}); }
    void Nudge() { ASSERT_EQ(x->Run({"xdotool", "mousemove_relative", "--", "7", "3"}), 0); }
    // Real motion into the top-left corner: the screen's edge stops it there.
    void MoveIntoTopLeft() {
        Place(30, 30);
        ASSERT_EQ(x->Run({"xdotool", "mousemove_relative", "--", "-200", "-200"}), 0);
    }

    // Probes near the left and right edges and in the middle: a dialog never
    // covers all three, the full-screen saver always does.
    int Covered() const {
        return (x->Pixel(3, kH / 2) != kRoot) + (x->Pixel(kW / 2, kH / 2) != kRoot) +
               (x->Pixel(kW - 4, kH / 2) != kRoot);
    }
    bool Shown() const { return Covered() == 3; }
    bool Hidden() const { return Covered() == 0; }

    // Polls every 2 ms; the time it took, or -1.
    template <typename Cond>
    long MsUntil(Cond cond, int deadlineMs) {
        auto t0 = Clock::now();
        while (MsSince(t0) < deadlineMs) {
            if (cond()) return MsSince(t0);
            Sleep(2);
        }
        return cond() ? MsSince(t0) : -1;
    }

    long PointerLevel() const { return WinQuerySysValue(HWND_DESKTOP, SV_POINTERLEVEL); }
    std::string Err() const { return zeplo ? zeplo->err() : ""; }
};

TEST_F(X11Saver, ShowsAboutOneSecondAfterTheLastInputAndDraws) {
    std::string log = dir.file("monitor.log");
    Start({"/N", "/T1"}, {{"ZEPLO_MONITOR_LOG", log}});
    // Input once the monitor runs (the hooks are in before it starts): the
    // idle count starts from here.
    ASSERT_TRUE(WaitFor([&] { return !ReadFile(log).empty(); }, std::chrono::seconds(15))) << Err();
    Nudge();
    auto t0 = Clock::now();
    long shownAfter = MsUntil([&] { return Shown(); }, 15000);
    ASSERT_GE(shownAfter, 0) << Err();
    std::printf("shown %ld ms after the last input\n", MsSince(t0));
    EXPECT_GE(MsSince(t0), 700);
    EXPECT_LE(MsSince(t0), 4000);
    EXPECT_EQ(PointerLevel(), 1) << "the pointer is hidden while the saver shows";

    // Frames: coloured lines appear on the black screen and keep changing.
    auto coloured = [&] {
        int n = 0;
        for (uint32_t p : x->Screen()) n += p != 0 && p != kRoot;
        return n;
    };
    EXPECT_GE(MsUntil([&] { return coloured() > 50; }, 5000), 0) << "no figure was drawn";
    auto before = x->Screen();
    Sleep(300);
    EXPECT_NE(before, x->Screen()) << "the animation does not advance";
}

struct InputCase {
    const char* what;
    std::vector<std::string> command;
};

void PrintTo(const InputCase& c, std::ostream* os) { *os << c.what; }

class X11Input : public X11Saver, public ::testing::WithParamInterface<InputCase> {};

TEST_P(X11Input, HidesTheSaverPromptlyAndRestoresThePointer) {
    Start({"/N", "/T1"});
    ASSERT_GE(MsUntil([&] { return Shown(); }, 15000), 0) << Err();
    Sleep(300);
    ASSERT_EQ(x->Run(GetParam().command), 0);
    auto t0 = Clock::now();
    long hiddenAfter = MsUntil([&] { return Hidden(); }, 5000);
    ASSERT_GE(hiddenAfter, 0) << GetParam().what << " did not hide the saver\n" << Err();
    std::printf("%s: hidden %ld ms after the input returned\n", GetParam().what, MsSince(t0));
    EXPECT_LE(hiddenAfter, 1000) << "should be well within 100 ms; allowing for a loaded machine";
    EXPECT_GE(MsUntil([&] { return PointerLevel() == 0; }, 2000), 0);
    // And it comes back after the next idle second.
    EXPECT_GE(MsUntil([&] { return Shown(); }, 15000), 0);
}

std::string InputName(const ::testing::TestParamInfo<InputCase>& i) {
    std::string n;
    for (const char* c = i.param.what; *c; ++c)
        if (*c != ' ') n += n.empty() || c[-1] == ' ' ? char(std::toupper(*c)) : *c;
    return n;
}

INSTANTIATE_TEST_SUITE_P(Kinds, X11Input,
                         ::testing::Values(InputCase{"mouse move",
                                                     {"xdotool", "mousemove_relative", "--", "5", "0"}},
                                           InputCase{"key press", {"xdotool", "key", "shift"}},
                                           InputCase{"button press", {"xdotool", "click", "3"}}),
                         InputName);

class X11KeepDesktop : public X11Saver, public ::testing::WithParamInterface<const char*> {};

TEST_P(X11KeepDesktop, ActivationLeavesTheDesktopUnderTheFrames) {
    Start({"/N", "/T1", GetParam()});
    // Shown, as far as the pointer tells: the screen itself keeps the desktop.
    ASSERT_TRUE(WaitFor([&] { return PointerLevel() == 1; }, std::chrono::seconds(15))) << Err();
    auto coloured = [&] {
        int n = 0;
        for (uint32_t p : x->Screen()) n += p != 0 && p != kRoot;
        return n;
    };
    EXPECT_GE(MsUntil([&] { return coloured() > 50; }, 5000), 0) << "no figure was drawn";
    int root = 0;
    auto screen = x->Screen();
    for (uint32_t p : screen) root += p == kRoot;
    EXPECT_GT(root, kW * kH / 2) << "the desktop was blanked";
}

INSTANTIATE_TEST_SUITE_P(Modes, X11KeepDesktop, ::testing::Values("/K", "/R"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                             return std::string(i.param[1] == 'K' ? "NoClear" : "Random");
                         });

TEST_F(X11Saver, BlanksTheScreenByDefault) {
    Start({"/N", "/T1"});
    ASSERT_GE(MsUntil([&] { return Shown(); }, 15000), 0) << Err();
    int black = 0;
    for (uint32_t p : x->Screen()) black += p == 0;
    EXPECT_GT(black, kW * kH / 2);
}

TEST_F(X11Saver, NeverCornerKeepsTheSaverAway) {
    std::string log = dir.file("monitor.log");
    Start({"/N", "/T1"}, {{"ZEPLO_MONITOR_LOG", log}});
    Place(kW - 1, 0);  // top-right: the default never-activate corner
    // The time-out passes and the monitor decides against it (a warp there
    // is seen then: the monitor asks the display before it shows).
    ASSERT_TRUE(WaitFor([&] { return ReadFile(log).find("never-activate") != std::string::npos; },
                        std::chrono::seconds(15)))
        << ReadFile(log) << Err();
    EXPECT_EQ(ReadFile(log).find("shown"), std::string::npos) << ReadFile(log);
    EXPECT_TRUE(Hidden()) << "shown although the pointer rests in the never-activate corner";
    EXPECT_EQ(PointerLevel(), 0);
    // Leaving the corner is input; the saver comes about a second later.
    ASSERT_EQ(x->Run({"xdotool", "mousemove_relative", "--", "-40", "40"}), 0);
    EXPECT_GE(MsUntil([&] { return Shown(); }, 15000), 0) << Err();
}

TEST_F(X11Saver, ActivateCornerShowsAtOnceHoldsAndDoubleClickReconfigures) {
    std::string log = dir.file("monitor.log");
    Start({"/N", "/T30"}, {{"ZEPLO_MONITOR_LOG", log}});
    // The monitor's first decision: from here on it follows the input.
    ASSERT_TRUE(WaitFor([&] { return !ReadFile(log).empty(); }, std::chrono::seconds(15))) << Err();
    // Top-left: the default activate-now corner.  Moved there: a warp is no
    // input, and the saver would only notice it with the next input.
    MoveIntoTopLeft();
    long shownAfter = MsUntil([&] { return Shown(); }, 5000);
    ASSERT_GE(shownAfter, 0) << Err();
    EXPECT_LE(shownAfter, 2000) << "the corner shows the saver at once, not after /T30";
    // The monitor logs its decision after the pass that showed the saver:
    // the keys' input below must come after it in the log too.
    ASSERT_TRUE(
        WaitFor([&] { return ReadFile(log).find("shown") != std::string::npos; }, std::chrono::seconds(10)))
        << ReadFile(log);
    auto inputsAfterShow = [&] {
        std::string text = ReadFile(log);
        size_t shown = text.find("shown");
        size_t n = 0;
        for (size_t at = text.find("input", shown); shown != std::string::npos && at != std::string::npos;
             at = text.find("input", at + 1))
            ++n;
        return n;
    };
    for (size_t i = 1; i <= 4; ++i) {
        ASSERT_EQ(x->Run({"xdotool", "key", "a"}), 0);
        // The watcher saw the key (the log is in order): a key that had hidden
        // the saver would have left a "hidden" line by the time it shows again.
        ASSERT_TRUE(WaitFor([&] { return inputsAfterShow() >= i; }, std::chrono::seconds(10)))
            << ReadFile(log);
    }
    {
        std::string text = ReadFile(log);
        EXPECT_EQ(text.find("hidden", text.find("shown")), std::string::npos)
            << "a key press hid the saver in the activate-now corner\n"
            << text;
        EXPECT_TRUE(Shown()) << text;
    }
    // The double-click there opens the configuration: the saver goes away
    // although the pointer stays in the corner.
    ASSERT_EQ(x->Run({"xdotool", "click", "--repeat", "2", "--delay", "80", "1"}), 0);
    long reconfigured = MsUntil([&] { return !Shown() && PointerLevel() == 0; }, 5000);
    if (Err().find("The configuration dialog is not part of this build.") != std::string::npos)
        GTEST_SKIP() << "this build has no configuration dialog to open";
    EXPECT_GE(reconfigured, 0) << "no reconfiguration\n" << Err();
    Sleep(500);
    EXPECT_FALSE(Shown()) << "the monitor must stay suspended while the configuration is open";
    EXPECT_EQ(PointerLevel(), 0);
    // Leaving the configuration dialog with Escape resumes the monitor; the
    // pointer still rests in the corner, so the saver returns.
    Place(0, 0);
    x->Run({"xdotool", "key", "Escape"});
    EXPECT_GE(MsUntil([&] { return Shown(); }, 10000), 0) << Err();
}

TEST_F(X11Saver, ConfiguredProgramIsStartedAtActivation) {
    std::string marker = dir.file("started");
    std::string script = dir.file("locker.sh");
    WriteFile(script, "#!/bin/sh\necho $$ >> '" + marker + "'\n");
    chmod(script.c_str(), 0700);
    std::vector<unsigned char> path(255, 0);
    std::copy(script.begin(), script.end(), path.begin());
    profile.set("PGMPATH", path);
    profile.set("MISCOPTIONS", Le32(0x1 | 0x2));  // run the program, clear the screen
    Start({"/N", "/T1"});
    ASSERT_GE(MsUntil([&] { return Shown(); }, 15000), 0) << Err();
    EXPECT_TRUE(WaitFor([&] { return std::filesystem::exists(marker); }, std::chrono::seconds(10)))
        << "the program did not run\n"
        << Err();
    // First activation only: a second activation does not start it again.
    Nudge();
    ASSERT_GE(MsUntil([&] { return Hidden(); }, 5000), 0);
    ASSERT_GE(MsUntil([&] { return Shown(); }, 15000), 0);
    Sleep(500);
    EXPECT_EQ(Count(ReadFile(marker), "\n"), 1);
}

// With a session bus of its own: what the X server alone sees.
class X11BusSaver : public X11Saver {
protected:
    void SetUp() override {
        X11Saver::SetUp();
        if (IsSkipped()) return;
        if (!e2e::Have("xset")) GTEST_SKIP() << "xset is not installed";
        ASSERT_FALSE(bus.address.empty()) << "no dbus-daemon";
    }
    void StartOnBus(const std::vector<std::string>& args) {
        Start(args, {{"DBUS_SESSION_BUS_ADDRESS", bus.address}});
        ASSERT_TRUE(WaitFor([&] { return probe.active().has_value(); }, std::chrono::seconds(10))) << Err();
    }
    PrivateBus bus{dir.path()};
    BusClient probe{bus.address};
};

TEST_F(X11BusSaver, ResetsOfTheServersIdleTimeCountAsInput) {
    StartOnBus({"/N", "/T2"});
    Nudge();
    // What a video player does: three time-outs pass meanwhile.
    auto t0 = Clock::now(), last = t0;
    while (MsSince(t0) < 6000) {
        ASSERT_EQ(x->Run({"xset", "s", "reset"}), 0);
        last = Clock::now();
        ASSERT_EQ(PointerLevel(), 0) << "shown " << MsSince(t0) << " ms into the resets\n" << Err();
        Sleep(500);
    }
    EXPECT_TRUE(Hidden());
    // They stop: the saver comes one time-out after the last.
    ASSERT_GE(MsUntil([&] { return Shown(); }, 15000), 0) << Err();
    long shownAfter = MsSince(last);
    std::printf("shown %ld ms after the last reset\n", shownAfter);
    EXPECT_GE(shownAfter, 1800) << "the last reset did not count";
    // A reset while it shows hides it, as input would.
    Sleep(300);
    ASSERT_EQ(x->Run({"xset", "s", "reset"}), 0);
    EXPECT_GE(MsUntil([&] { return Hidden() && PointerLevel() == 0; }, 5000), 0) << Err();
    EXPECT_GE(MsUntil([&] { return Shown(); }, 15000), 0) << "and it comes back after the time-out";
}

TEST_F(X11BusSaver, AResetDuringAnInhibitCountsWhenItEnds) {
    StartOnBus({"/N", "/T2"});
    // Inhibited first: on a slow machine the saver may have come by
    // time-out already, and the nudge ends that activation.
    uint32_t cookie = probe.inhibit();
    ASSERT_NE(cookie, 0u);
    Nudge();
    ASSERT_GE(MsUntil([&] { return Hidden(); }, 5000), 0) << Err();
    Sleep(3000);  // past the time-out: only the inhibit keeps the saver away
    ASSERT_TRUE(Hidden()) << Err();
    ASSERT_EQ(x->Run({"xset", "s", "reset"}), 0);
    auto reset = Clock::now();
    Sleep(300);
    ASSERT_TRUE(probe.call("UnInhibit", "u", nullptr, cookie));
    ASSERT_GE(MsUntil([&] { return PointerLevel() != 0 || Shown(); }, 15000), 0) << Err();
    long shownAfter = MsSince(reset);
    std::printf("shown %ld ms after the reset\n", shownAfter);
    EXPECT_GE(shownAfter, 1800) << "the reset during the inhibit did not count";
}

}  // namespace
