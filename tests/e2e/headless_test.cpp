// Whole-program tests with the headless driver: the real zeplo, ZEPHOOK.DLL
// and ZEPQIX, input written line by line into the ZPM_INPUT FIFO, beeps read
// from ZPM_BEEP_LOG.  The pointer hide level (system-wide) tells whether the
// saver is active: the monitor hides the pointer when it shows the window and
// restores it when it hides it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "../host/runner.h"
#include "isolation.h"
#include "pm/pm.h"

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
        };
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

TEST_F(HeadlessSaver, MoveToTheSamePlaceIsNotInput) {
    Start({"/N", "/T1"});
    Say("move 50 50");
    ASSERT_TRUE(WaitActive(true)) << Err();
    Say("move 50 50");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(Active()) << "motion without a change of position is not input";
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
    // No retry within the activation; the next activation tries again.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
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

TEST_F(HeadlessSaver, ActivateCornerShowsAtOnceAndKeysDoNotEndIt) {
    Start({"/N", "/T30"});
    Say("move 0 199");  // top-left of 320x200
    ASSERT_TRUE(WaitActive(true, 5)) << "the corner must not wait for /T30\n" << Err();
    for (const char* key : {"a", "space", "Return"}) {
        Say(std::string("key ") + key);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_TRUE(Active()) << key << " ended the saver in the activate-now corner";
    }
    Say("moverel 5 -5");
    EXPECT_TRUE(WaitActive(false, 5)) << "leaving the corner is input";
}

TEST_F(HeadlessSaver, NeverCornerKeepsTheSaverAway) {
    // Headless screen 320x200; top-right pixel in platform coordinates.
    Start({"/N", "/T1"});
    Say("move 319 199");
    std::this_thread::sleep_for(std::chrono::milliseconds(3000));
    EXPECT_FALSE(Active()) << Err();
    Say("moverel -10 -10");
    EXPECT_TRUE(WaitActive(true)) << Err();
}

}  // namespace
