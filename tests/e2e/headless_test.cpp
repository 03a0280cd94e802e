// Whole-program tests with the headless driver: the real zeplo, ZEPHOOK.DLL
// and ZEPQIX, input written line by line into the ZPM_INPUT FIFO, beeps read
// from ZPM_BEEP_LOG.  The pointer hide level (system-wide) tells whether the
// saver is active: the monitor hides the pointer when it shows the window and
// restores it when it hides it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "../host/runner.h"
#include "isolation.h"
#include "pm/pm.h"
#include "sessionbus.h"
#include "support/xvfb.h"

using namespace hosttest;

namespace {

class HeadlessSaver : public ::testing::Test {
protected:
    TempDir dir;
    std::string ini = dir.file("user.ini");
    std::string fifo = dir.file("input");
    std::string beeps = dir.file("beeps.log");
    std::string segment = "/zeplo-e2e-hook-" + std::to_string(getpid());
    Profile profile;
    std::unique_ptr<Zeplo> zeplo;
    int input = -1;
    std::map<std::string, std::string> extraEnv;  // over the environment below

    void SetUp() override {
        RestorePointerLevel();
        const char* bin = std::getenv("ZPM_BIN_DIR");
        if (bin == nullptr || access((std::string(bin) + "/zeplo").c_str(), X_OK) != 0)
            GTEST_SKIP() << "zeplo is not built";
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        profile.setModules({"ZEPQIX"}, 1);
    }

    void TearDown() override {
        if (input >= 0) close(input);
        if (zeplo) {
            zeplo->signal(SIGTERM);
            zeplo->wait(std::chrono::seconds(20));
        }
        shm_unlink(segment.c_str());
        shm_unlink(Isolated("/zeplo-e2e-pointer-").c_str());
    }

    void Start(const std::vector<std::string>& args) {
        WriteFile(ini, profile.text());
        std::map<std::string, std::string> env{
            {"USER_INI", ini},
            {"LIBPATH", std::getenv("ZPM_DLL_DIR") ? std::getenv("ZPM_DLL_DIR") : ""},
            {"ZPM_DRIVER", "headless"},
            {"DISPLAY", ""},
            {"ZPM_SCREEN", "320x200"},
            {"ZPM_MSGBOX", "stderr"},
            {"ZPM_INPUT", fifo},
            {"ZPM_BEEP_LOG", beeps},
            {"ZEPHOOK_SHM", segment},
            // No session bus but the test's own.
            {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + dir.file("no-bus")},
        };
        for (const auto& [name, value] : extraEnv) env[name] = value;
        zeplo = std::make_unique<Zeplo>(args, env, dir.file("stderr.txt"));
        // Opens once the program's script reader has opened its end.
        ASSERT_TRUE(WaitFor(
            [&] {
                input = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                return input >= 0 || !zeplo->running();
            },
            std::chrono::seconds(20)));
        ASSERT_GE(input, 0) << zeplo->err();
    }

    void Say(const std::string& line) {
        std::string l = line + "\n";
        ASSERT_EQ(write(input, l.data(), l.size()), static_cast<ssize_t>(l.size()));
    }

    // The headless screen as the saver shows it now, as PNG bytes ("" if none came).
    std::string Snapshot(const std::string& name) {
        std::string path = dir.file(name);
        std::filesystem::remove(path);
        Say("snapshot " + path);
        if (!WaitFor([&] { return std::filesystem::exists(path); }, std::chrono::seconds(10))) return "";
        return ReadFile(path);
    }

    bool Active() const { return WinQuerySysValue(HWND_DESKTOP, SV_POINTERLEVEL) > 0; }
    bool WaitActive(bool active, int seconds = 15) {
        return WaitFor([&] { return Active() == active; }, std::chrono::seconds(seconds));
    }
    std::string Err() const { return zeplo ? zeplo->err() : ""; }
};

TEST_F(HeadlessSaver, ActivatesWhenIdleAndInputEndsIt) {
    Start({"/N", "/T1"});
    Say("move 100 100");
    ASSERT_TRUE(WaitActive(true)) << Err();
    std::string shot = dir.file("active.png");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Say("snapshot " + shot);
    EXPECT_TRUE(WaitFor([&] { return std::filesystem::exists(shot); }, std::chrono::seconds(10)));
    if (const char* keep = std::getenv("ZEPLO_E2E_KEEP"))
        std::filesystem::copy_file(shot, std::string(keep) + "/headless-active.png",
                                   std::filesystem::copy_options::overwrite_existing);
    Say("moverel 3 0");
    EXPECT_TRUE(WaitActive(false, 5)) << "a real move must hide the saver\n" << Err();
    ASSERT_TRUE(WaitActive(true)) << "and it returns after the next idle second";
    Say("key x");
    EXPECT_TRUE(WaitActive(false, 5)) << "a key press must hide the saver";
}

// The monitor's log (ZEPLO_MONITOR_LOG): its decisions as they change, and
// "input" for each cycle of the watcher that input ended, in order.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

TEST_F(HeadlessSaver, MoveToTheSamePlaceIsNotInput) {
    std::string log = dir.file("monitor.log");
    extraEnv["ZEPLO_MONITOR_LOG"] = log;
    Start({"/N", "/T1"});
    auto lastIs = [&](const char* line) {
        std::vector<std::string> l = Lines(ReadFile(log));
        return !l.empty() && l.back() == line;
    };
    Say("move 50 50");
    ASSERT_TRUE(WaitActive(true)) << Err();
    // The monitor logs a decision after the pass that carried it out: the
    // input below must come after "shown" in the log too.
    ASSERT_TRUE(WaitFor([&] { return lastIs("shown"); }, std::chrono::seconds(10))) << ReadFile(log);
    Say("move 50 50");
    // A real move after it: once its input has hidden the saver, the
    // same-place move had its chance to count and must not have.
    Say("moverel 1 0");
    ASSERT_TRUE(WaitActive(false, 5)) << Err();
    ASSERT_TRUE(WaitFor([&] { return lastIs("hidden"); }, std::chrono::seconds(5))) << ReadFile(log);
    std::vector<std::string> lines = Lines(ReadFile(log));
    auto shown = std::find(lines.rbegin(), lines.rend(), "shown");
    ASSERT_NE(shown, lines.rend()) << ReadFile(log);
    EXPECT_EQ(std::count(lines.rbegin(), shown, "input"), 1)
        << "motion without a change of position is not input\n"
        << ReadFile(log);
}

TEST_F(HeadlessSaver, MissingProgramGivesThreeBeepsAndStillActivates) {
    std::vector<unsigned char> path(255, 0);
    std::string missing = dir.file("no-such-locker");
    std::copy(missing.begin(), missing.end(), path.begin());
    profile.set("PGMPATH", path);
    profile.set("MISCOPTIONS", Le32(0x1 | 0x2 | 0x8));  // run it, clear, every activation
    Start({"/N", "/T1"});
    ASSERT_TRUE(WaitActive(true)) << Err();
    EXPECT_TRUE(
        WaitFor([&] { return ReadFile(beeps) == "2000 25\n1000 40\n2000 25\n"; }, std::chrono::seconds(10)))
        << "beeps: " << ReadFile(beeps);
    // No retry within the activation: once the picture has moved on twice,
    // the monitor has made passes past the failed start.  The next
    // activation tries again.
    std::string previous = Snapshot("retry-0.png");
    for (int moved = 1; moved <= 2; ++moved) {
        std::string now;
        ASSERT_TRUE(WaitFor(
            [&] {
                now = Snapshot("retry-" + std::to_string(moved) + ".png");
                return !now.empty() && now != previous;
            },
            std::chrono::seconds(20)))
            << "the saver stopped drawing\n"
            << Err();
        previous = now;
    }
    EXPECT_EQ(Count(ReadFile(beeps), "\n"), 3);
    Say("moverel 1 1");
    ASSERT_TRUE(WaitActive(false, 5));
    ASSERT_TRUE(WaitActive(true));
    EXPECT_TRUE(WaitFor([&] { return Count(ReadFile(beeps), "\n") == 6; }, std::chrono::seconds(10)));
}

// Scheduling policy of a thread (/proc/PID/task/TID/stat, field 41).
int PolicyOf(pid_t pid, const std::string& tid) {
    std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/task/" + tid + "/stat");
    size_t p = stat.rfind(')');
    if (p == std::string::npos) return -1;
    std::istringstream rest(stat.substr(p + 2));
    std::string field;
    for (int i = 3; i <= 41 && rest >> field; ++i) {
        if (i == 41) return std::stoi(field);
    }
    return -1;
}

TEST_F(HeadlessSaver, MainThreadAndMonitorRunInTheIdleClass) {
    constexpr int kSchedIdle = 5;
    Start({"/N", "/T1"});
    ASSERT_TRUE(WaitActive(true)) << Err();
    pid_t pid = zeplo->pid();
    std::vector<std::string> idle;
    for (const auto& e : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task"))
        if (PolicyOf(pid, e.path().filename().string()) == kSchedIdle)
            idle.push_back(e.path().filename().string());
    // The main thread and the activation monitor; the watcher, the ticker
    // and the platform's input thread keep the normal class.
    EXPECT_EQ(idle.size(), 2u);
    EXPECT_NE(std::find(idle.begin(), idle.end(), std::to_string(pid)), idle.end()) << "the main thread";
}

// "PGMPATH" as a Linux path or as the platform's drive path (C: is "/",
// components matched without regard to case).
class HeadlessProgram : public HeadlessSaver, public ::testing::WithParamInterface<bool> {};

TEST_P(HeadlessProgram, ConfiguredProgramRunsAtEveryActivation) {
    std::string marker = dir.file("started");
    std::string script = dir.file("locker.sh");
    WriteFile(script, "#!/bin/sh\necho run >> '" + marker + "'\n");
    chmod(script.c_str(), 0700);
    std::string pgm = script;
    if (GetParam()) {
        pgm = "C:";
        for (char c : script) pgm += c == '/' ? '\\' : char(std::toupper(static_cast<unsigned char>(c)));
    }
    std::vector<unsigned char> path(255, 0);
    std::copy(pgm.begin(), pgm.end(), path.begin());
    profile.set("PGMPATH", path);
    profile.set("MISCOPTIONS", Le32(0x1 | 0x2 | 0x8));  // run it, clear, every activation
    Start({"/N", "/T1"});
    ASSERT_TRUE(WaitActive(true)) << Err();
    EXPECT_TRUE(WaitFor([&] { return Count(ReadFile(marker), "\n") == 1; }, std::chrono::seconds(10)))
        << pgm << " did not run\n"
        << Err();
    Say("moverel 2 2");
    ASSERT_TRUE(WaitActive(false, 5));
    ASSERT_TRUE(WaitActive(true));
    EXPECT_TRUE(WaitFor([&] { return Count(ReadFile(marker), "\n") == 2; }, std::chrono::seconds(10)));
    EXPECT_EQ(ReadFile(beeps), "") << "a program that starts gives no beeps";
}

INSTANTIATE_TEST_SUITE_P(Paths, HeadlessProgram, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return std::string(i.param ? "PlatformPath" : "LinuxPath");
                         });

// What the monitor's log says after its first "shown ..." line.
std::vector<std::string> AfterFirstShow(const std::vector<std::string>& lines) {
    auto first =
        std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("shown"); });
    return {first == lines.end() ? lines.end() : first + 1, lines.end()};
}

TEST_F(HeadlessSaver, ActivateCornerShowsAtOnceAndKeysDoNotEndIt) {
    std::string log = dir.file("monitor.log");
    extraEnv["ZEPLO_MONITOR_LOG"] = log;
    Start({"/N", "/T30"});
    Say("move 0 199");  // top-left of 320x200
    ASSERT_TRUE(WaitActive(true, 5)) << "the corner must not wait for /T30\n" << Err();
    // The monitor logs its decision after the pass that showed the saver:
    // the keys' input below must come after it in the log too.
    ASSERT_TRUE(
        WaitFor([&] { return ReadFile(log).find("shown") != std::string::npos; }, std::chrono::seconds(10)))
        << ReadFile(log);
    for (const char* key : {"a", "space", "Return"}) Say(std::string("key ") + key);
    auto keysSeen = [&] {
        std::vector<std::string> after = AfterFirstShow(Lines(ReadFile(log)));
        return std::count(after.begin(), after.end(), "input") >= 1;
    };
    ASSERT_TRUE(WaitFor(keysSeen, std::chrono::seconds(5))) << "the keys were not seen\n" << ReadFile(log);
    // Leaving the corner is input and hides it; the log is in order, so a key
    // that had ended the saver shows as a hide (and a new show) before that.
    Say("moverel 5 -5");
    EXPECT_TRUE(WaitActive(false, 5)) << "leaving the corner is input";
    auto hiddenAtLast = [&] {
        std::vector<std::string> l = Lines(ReadFile(log));
        return !l.empty() && l.back() == "hidden";
    };
    ASSERT_TRUE(WaitFor(hiddenAtLast, std::chrono::seconds(5))) << ReadFile(log);
    std::vector<std::string> after = AfterFirstShow(Lines(ReadFile(log)));
    EXPECT_EQ(std::count(after.begin(), after.end(), "hidden"), 1)
        << "a key ended the saver in the activate-now corner\n"
        << ReadFile(log);
}

TEST_F(HeadlessSaver, NeverCornerKeepsTheSaverAway) {
    // Headless screen 320x200; top-right pixel in platform coordinates.
    std::string log = dir.file("monitor.log");
    extraEnv["ZEPLO_MONITOR_LOG"] = log;
    Start({"/N", "/T1"});
    Say("move 319 199");
    // The time-out passes and the monitor decides against it.
    ASSERT_TRUE(WaitFor([&] { return ReadFile(log).find("never-activate") != std::string::npos; },
                        std::chrono::seconds(15)))
        << ReadFile(log) << Err();
    EXPECT_EQ(ReadFile(log).find("shown"), std::string::npos) << ReadFile(log);
    EXPECT_FALSE(Active()) << Err();
    Say("moverel -10 -10");
    EXPECT_TRUE(WaitActive(true)) << Err();
}

class BusSaver : public HeadlessSaver {
protected:
    void SetUp() override {
        HeadlessSaver::SetUp();
        if (IsSkipped()) return;
        ASSERT_FALSE(bus.address.empty()) << "no dbus-daemon";
        extraEnv["DBUS_SESSION_BUS_ADDRESS"] = bus.address;
    }
    // zeplo with one control option; its exit code, its output in *out.
    int control(const char* option, std::string* out = nullptr) {
        Zeplo z({option}, {{"DBUS_SESSION_BUS_ADDRESS", bus.address}}, dir.file("control-err.txt"),
                dir.file("control-out.txt"));
        Exit e = z.wait(std::chrono::seconds(20));
        if (out) *out = ReadFile(dir.file("control-out.txt"));
        return e.exited ? e.code : -1;
    }
    // A command-line client of the bus; its exit code, its output in *out.
    int tool(const std::vector<std::string>& argv, std::string* out) {
        std::vector<std::string> args(argv.begin() + 1, argv.end());
        Zeplo z(args, {{"DBUS_SESSION_BUS_ADDRESS", bus.address}}, dir.file("tool-err.txt"),
                dir.file("tool-out.txt"), argv[0]);
        Exit e = z.wait(std::chrono::seconds(20));
        *out = ReadFile(dir.file("tool-out.txt")) + ReadFile(dir.file("tool-err.txt"));
        return e.exited ? e.code : -1;
    }
    // The saver with a one-second time-out, serving on the bus, and an
    // inhibit of `player`'s that holds it back.
    // Inhibited first, then input: the saver may have come by time-out
    // before the inhibit (a slow machine takes its /T1 second to get here),
    // and the input ends that activation; none may follow.
    void startInhibited(BusClient& player, uint32_t* cookie = nullptr, int quietMs = 2000) {
        Start({"/N", "/T1"});
        ASSERT_TRUE(WaitFor([&] { return player.active().has_value(); }, std::chrono::seconds(10))) << Err();
        uint32_t c = player.inhibit();
        ASSERT_NE(c, 0u);
        if (cookie) *cookie = c;
        Say("move 100 100");
        ASSERT_TRUE(WaitActive(false, 5)) << Err();
        EXPECT_TRUE(staysInactive(quietMs)) << "inhibited, the saver came by time-out";
    }
    // Stays as it is for `ms` (the time-out passes meanwhile).
    bool staysInactive(int ms) {
        return !WaitFor([&] { return Active(); }, std::chrono::milliseconds(ms));
    }
    PrivateBus bus{dir.path()};
};

TEST_F(BusSaver, AnInhibitKeepsTheSaverAwayUntilItEndsOrItsCallerLeaves) {
    BusClient player(bus.address);
    ASSERT_TRUE(player.ok());
    uint32_t cookie = 0;
    ASSERT_NO_FATAL_FAILURE(startInhibited(player, &cookie, 3000));
    sd_bus_message* reply = nullptr;
    ASSERT_TRUE(player.call("UnInhibit", "u", &reply, cookie));
    sd_bus_message_unref(reply);
    EXPECT_TRUE(WaitActive(true)) << "UnInhibit did not let the saver come\n" << Err();
    EXPECT_EQ(player.active(), std::optional<bool>(true));
    EXPECT_FALSE(player.call("UnInhibit", "u", nullptr, cookie)) << "a cookie ended twice";

    {
        // Inhibited while it shows: it stays until the key, then stays away.
        BusClient other(bus.address);
        ASSERT_NE(other.inhibit(), 0u);
        Say("key x");
        ASSERT_TRUE(WaitActive(false, 5));
        EXPECT_TRUE(staysInactive(2500));
    }  // it leaves the bus without UnInhibit
    EXPECT_TRUE(WaitActive(true)) << "the inhibit outlived its caller\n" << Err();
}

TEST_F(BusSaver, TheControlOptionsDriveTheRunningSaver) {
    EXPECT_EQ(control("--status"), 1) << "no saver runs yet";
    BusClient player(bus.address);
    ASSERT_NO_FATAL_FAILURE(startInhibited(player));
    std::string out;
    EXPECT_EQ(control("--status", &out), 0);
    EXPECT_NE(out.find("inactive"), std::string::npos) << out;
    EXPECT_NE(out.find("inhibited by player: a film"), std::string::npos) << out;

    // Asked for, it shows even while inhibited, and goes when asked.
    EXPECT_EQ(control("--activate"), 0);
    EXPECT_TRUE(WaitActive(true)) << Err();
    EXPECT_EQ(control("--status", &out), 0);
    EXPECT_NE(out.find("active for"), std::string::npos) << out;
    EXPECT_EQ(control("--deactivate"), 0);
    EXPECT_TRUE(WaitActive(false, 5)) << Err();
    EXPECT_TRUE(staysInactive(2000)) << "inhibited, it came back by time-out";

    // --exit ends it in order: the settings are written.
    std::filesystem::remove(ini);
    EXPECT_EQ(control("--exit"), 0);
    Exit e = zeplo->wait(std::chrono::seconds(20));
    EXPECT_TRUE(e.exited && e.code == 0) << Err();
    EXPECT_TRUE(std::filesystem::exists(ini)) << "the profile was not written";
    zeplo.reset();
}

// Input while the saver is hidden moves the time-out to one time-out after
// it, whichever source it came from, also when it comes late in the period.
class BusInputSource : public BusSaver, public ::testing::WithParamInterface<const char*> {};

TEST_P(BusInputSource, PushesTheTimeOutBackToOneAfterIt) {
    using namespace std::chrono;
    Start({"/N", "/T2"});  // 51 ticks of 40 ms: 2.04 s
    BusClient client(bus.address);
    ASSERT_TRUE(WaitFor([&] { return client.active().has_value(); }, seconds(10))) << Err();
    auto input = [&](const std::string& source) {
        if (source == "bus")
            ASSERT_TRUE(client.call("SimulateUserActivity", "", nullptr));
        else
            Say(source);
    };
    Say("move 100 100");
    // Each input 1.8 s after the one before: late in each period.  Three of
    // them outlast the time-out twice over.
    auto last = steady_clock::now();
    for (const char* source : {"moverel 1 0", "bus", GetParam()}) {
        std::this_thread::sleep_until(last + milliseconds(1800));
        ASSERT_FALSE(Active()) << "shown before the input at " << source << "\n" << Err();
        input(source);
        last = steady_clock::now();
    }
    ASSERT_TRUE(WaitActive(true)) << Err();
    long shownAfter = long(duration_cast<milliseconds>(steady_clock::now() - last).count());
    std::printf("shown %ld ms after the last input (%s)\n", shownAfter, GetParam());
    EXPECT_GE(shownAfter, 1950) << "the last input did not count in full";
    // And input hides the saver that shows.
    input(GetParam());
    EXPECT_TRUE(WaitActive(false, 5)) << Err();
}

INSTANTIATE_TEST_SUITE_P(Last, BusInputSource, ::testing::Values("moverel 2 0", "key x", "bus"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                             std::string s = i.param;
                             return s == "bus"             ? std::string("SessionBus")
                                    : s.starts_with("key") ? std::string("Key")
                                                           : std::string("Motion");
                         });

// At its main dialog the saver does not watch yet and is not on the bus:
// the control options say so instead of reporting no zeplo at all.
TEST_F(BusSaver, AtItsMainDialogTheSaverIsNotYetOnTheBus) {
    Start({"/T1"});
    EXPECT_EQ(control("--status"), 1);
    EXPECT_NE(ReadFile(dir.file("control-err.txt")).find("main dialog is not watching yet"),
              std::string::npos)
        << ReadFile(dir.file("control-err.txt"));
    EXPECT_TRUE(zeplo->running()) << Err();
}

TEST_F(BusSaver, ActiveChangedIsSignalledOnShowAndHide) {
    BusClient watcher(bus.address);
    ASSERT_TRUE(watcher.ok());
    ASSERT_TRUE(watcher.watchActiveChanged());
    Start({"/N", "/T1"});
    ASSERT_TRUE(WaitFor([&] { return watcher.active().has_value(); }, std::chrono::seconds(10))) << Err();
    ASSERT_TRUE(WaitActive(true)) << Err();
    auto seen = [&](size_t n) {
        return WaitFor(
            [&] {
                watcher.pump();
                return watcher.changes.size() >= n;
            },
            std::chrono::seconds(10));
    };
    EXPECT_TRUE(seen(1));
    Say("key x");
    ASSERT_TRUE(WaitActive(false, 5));
    EXPECT_TRUE(seen(2));
    EXPECT_EQ(watcher.changes, (std::vector<bool>{true, false}));
    // Asked for through the bus: the same signals.
    ASSERT_EQ(control("--activate"), 0);
    ASSERT_TRUE(WaitActive(true));
    ASSERT_EQ(control("--deactivate"), 0);
    ASSERT_TRUE(WaitActive(false, 5));
    EXPECT_TRUE(seen(4));
    EXPECT_EQ(watcher.changes, (std::vector<bool>{true, false, true, false}));
}

TEST_F(BusSaver, AnotherOwnerOfTheStandardNameLeavesTheSaverWorking) {
    BusClient other(bus.address);
    ASSERT_TRUE(other.ok() && other.own("org.freedesktop.ScreenSaver"));
    Start({"/N", "/T1"});
    Say("move 100 100");
    ASSERT_TRUE(WaitActive(true)) << "the saver must run without the name\n" << Err();
    EXPECT_EQ(Count(Err(), "org.freedesktop.ScreenSaver is taken on the session bus"), 1) << Err();
    std::string out;
    EXPECT_EQ(control("--status", &out), 0) << ReadFile(dir.file("control-err.txt"));
    EXPECT_NE(out.find("active for"), std::string::npos) << out;
    EXPECT_NE(out.find("org.freedesktop.ScreenSaver belongs to another program"), std::string::npos) << out;
    EXPECT_EQ(control("--deactivate"), 0);
    EXPECT_TRUE(WaitActive(false, 5)) << "the control options reach the saver by its own name";
    EXPECT_EQ(Count(Err(), "is taken"), 1) << "said once\n" << Err();
}

// What dbus-send and gdbus can do: a one-shot caller leaves the bus as soon
// as it has its cookie, and its inhibit ends with it.
struct ToolCase {
    const char* name;
    std::vector<std::string> inhibit, uninhibit;  // the cookie is appended to uninhibit
};

void PrintTo(const ToolCase& c, std::ostream* os) { *os << c.name; }

class BusTool : public BusSaver, public ::testing::WithParamInterface<ToolCase> {};

TEST_P(BusTool, AOneShotInhibitEndsWithItsCaller) {
    if (!zpmtest::Have(GetParam().inhibit[0])) GTEST_SKIP() << GetParam().inhibit[0] << " is not installed";
    Start({"/N", "/T2"});
    BusClient probe(bus.address);
    ASSERT_TRUE(WaitFor([&] { return probe.active().has_value(); }, std::chrono::seconds(10))) << Err();
    Say("move 100 100");
    std::string out;
    ASSERT_EQ(tool(GetParam().inhibit, &out), 0) << out;
    // "uint32 7" (dbus-send) or "(uint32 7,)" (gdbus).
    size_t at = out.find("uint32 ");
    ASSERT_NE(at, std::string::npos) << out;
    std::string cookie = std::to_string(std::strtoul(out.c_str() + at + 7, nullptr, 10));
    EXPECT_NE(cookie, "0");
    std::string status;
    EXPECT_EQ(control("--status", &status), 0);
    EXPECT_EQ(status.find("inhibited by"), std::string::npos) << "the caller is gone, its inhibit too\n"
                                                              << status;
    EXPECT_TRUE(WaitActive(true)) << "the saver came not at its time-out\n" << Err();
    std::vector<std::string> un = GetParam().uninhibit;
    un.back() += cookie;
    EXPECT_NE(tool(un, &out), 0) << "the cookie outlived its caller\n" << out;
    EXPECT_NE(out.find("No inhibit has the cookie " + cookie), std::string::npos) << out;
}

INSTANTIATE_TEST_SUITE_P(
    Tools, BusTool,
    ::testing::Values(
        ToolCase{"DbusSend",
                 {"dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.ScreenSaver",
                  "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver.Inhibit", "string:shell",
                  "string:a film"},
                 {"dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.ScreenSaver",
                  "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver.UnInhibit", "uint32:"}},
        ToolCase{"Gdbus",
                 {"gdbus", "call", "--session", "--dest", "org.freedesktop.ScreenSaver", "--object-path",
                  "/ScreenSaver", "--method", "org.freedesktop.ScreenSaver.Inhibit", "shell", "a film"},
                 {"gdbus", "call", "--session", "--dest", "org.freedesktop.ScreenSaver", "--object-path",
                  "/ScreenSaver", "--method", "org.freedesktop.ScreenSaver.UnInhibit", ""}}),
    [](const ::testing::TestParamInfo<ToolCase>& i) { return std::string(i.param.name); });

TEST_F(BusSaver, InhibitsEndWhenTheBusGoes) {
    BusClient player(bus.address);
    ASSERT_NO_FATAL_FAILURE(startInhibited(player));
    bus.end();
    EXPECT_TRUE(WaitActive(true)) << "an inhibit outlived the bus\n" << Err();
    EXPECT_EQ(Count(Err(), "zeplo: lost the D-Bus session bus"), 1) << Err();
}

}  // namespace
