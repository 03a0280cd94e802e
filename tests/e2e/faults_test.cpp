// faults_test.cpp — the real zeplo on a private Xvfb when things go wrong
// around it: a host killed while the saver shows, the X server going away
// while it draws, a module whose draw call never returns.  Each run has its
// own profile, semaphore namespace and pointer level (isolation.h).
#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../host/runner.h"
#include "isolation.h"
#include "pm/pm.h"
#include "xserver.h"

using namespace hosttest;

namespace {

constexpr int kW = 320, kH = 240;
constexpr uint32_t kRoot = 0x204060;
constexpr auto kLong = std::chrono::seconds(20);

std::string HookSegment() { return "/zeplo-e2e-faults-hook-" + std::to_string(getpid()); }

class X11Faults : public ::testing::Test {
protected:
    TempDir dir;
    std::string ini = dir.file("user.ini");
    Profile profile;

    void SetUp() override {
        RestorePointerLevel();
        for (const char* tool : {"Xvfb", "xsetroot"})
            if (!e2e::Have(tool)) GTEST_SKIP() << tool << " is not installed";
        const char* bin = std::getenv("ZPM_BIN_DIR");
        if (bin == nullptr || access((std::string(bin) + "/zeplo").c_str(), X_OK) != 0)
            GTEST_SKIP() << "zeplo is not built";
        profile.setModules({"ZEPQIX"}, 1);
    }
    void TearDown() override {
        RestorePointerLevel();
        shm_unlink(HookSegment().c_str());
    }

    std::unique_ptr<Zeplo> Start(const std::string& display, const std::vector<std::string>& args,
                                 std::map<std::string, std::string> extra = {},
                                 const char* err = "stderr.txt", const std::string& program = "") {
        std::map<std::string, std::string> env{
            {"USER_INI", ini},
            {"LIBPATH", std::getenv("ZPM_DLL_DIR") ? std::getenv("ZPM_DLL_DIR") : ""},
            {"ZPM_DRIVER", "x11"},
            {"DISPLAY", display},
            {"ZPM_MSGBOX", "stderr"},
            {"ZEPHOOK_SHM", HookSegment()},
        };
        for (auto& [k, v] : extra) env[k] = v;
        return std::make_unique<Zeplo>(args, env, dir.file(err), "", program);
    }

    static long PointerLevel() { return WinQuerySysValue(HWND_DESKTOP, SV_POINTERLEVEL); }
    bool WaitLevel(long level) {
        return WaitFor([&] { return PointerLevel() == level; }, kLong);
    }
};

// Covered at the left, middle and right: the full-screen saver shows.
bool Shown(const e2e::XServer& x) {
    return x.Pixel(3, kH / 2) != kRoot && x.Pixel(kW / 2, kH / 2) != kRoot &&
           x.Pixel(kW - 4, kH / 2) != kRoot;
}
bool Hidden(const e2e::XServer& x) {
    return x.Pixel(3, kH / 2) == kRoot && x.Pixel(kW / 2, kH / 2) == kRoot &&
           x.Pixel(kW - 4, kH / 2) == kRoot;
}

// A host killed while the saver shows had the pointer hidden; the next one
// must not start with it hidden, and its own activation gives it back.
TEST_F(X11Faults, AKilledHostLeavesThePointerToTheNext) {
    if (!e2e::Have("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    e2e::XServer x(kW, kH);
    ASSERT_TRUE(x.ok()) << "Xvfb did not start";
    ASSERT_EQ(x.Run({"xsetroot", "-solid", "#204060"}), 0);
    WriteFile(ini, profile.text());
    {
        auto first = Start(x.display(), {"/N", "/T1"});
        ASSERT_TRUE(WaitFor([&] { return Shown(x) && PointerLevel() == 1; }, kLong)) << first->err();
        first->signal(SIGKILL);
        EXPECT_EQ(first->wait().signal, SIGKILL);
    }
    EXPECT_TRUE(WaitLevel(0)) << "the killed host's hide outlived it";
    auto second = Start(x.display(), {"/N", "/T1"}, {}, "second.txt");
    ASSERT_TRUE(WaitFor([&] { return Shown(x); }, kLong)) << second->err();
    EXPECT_TRUE(WaitLevel(1)) << "hidden once, by the second host";
    ASSERT_EQ(x.Run({"xdotool", "mousemove_relative", "--", "7", "3"}), 0);
    EXPECT_TRUE(WaitFor([&] { return Hidden(x); }, kLong)) << second->err();
    EXPECT_TRUE(WaitLevel(0)) << "the pointer stays hidden after the saver went";
    second->signal(SIGTERM);
    EXPECT_TRUE(second->wait(kLong).exited);
}

// The X server goes away while the saver draws: every time, the settings
// and the module's options are written, then the program ends with 1.
TEST_F(X11Faults, ALostDisplayStillSavesAndEndsWithOne) {
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        WriteFile(ini, profile.text());
        zpmtest::Xvfb server(kW, kH);
        ASSERT_TRUE(server.ok()) << "Xvfb did not start";
        auto z = Start(server.display(), {"/N", "/T1"});
        ASSERT_TRUE(WaitLevel(1)) << "never activated\n" << z->err();
        server.kill();
        Exit e = z->wait(kLong);
        std::string err = z->err();
        EXPECT_TRUE(e.exited) << err;
        EXPECT_EQ(e.code, 1) << err;
        EXPECT_NE(err.find("zeplo: lost the X display \"" + server.display() + "\""), std::string::npos)
            << err;
        std::map<std::string, std::vector<unsigned char>> host, module;
        ASSERT_TRUE(Profile::Read(ini, &host));
        for (const char* k : {"ACTIVATECORNER", "NEVERCORNER", "MISCOPTIONS", "PGMPATH", "SELECTEDDLL"})
            EXPECT_EQ(host.count(k), 1u) << k << " was not saved\n" << err;
        EXPECT_TRUE(Profile::Read(ini, &module, "ZEPQIX") && module.count("OPTIONS"))
            << "the module's options were not saved\n"
            << err;
        EXPECT_TRUE(WaitLevel(0));
    }
}

// The idle class can be left again only with the privilege to raise a
// priority; a thread of its own tries, so this one keeps its class.
bool CanLeaveTheIdleClass() {
    bool ok = false;
    std::thread([&] {
        sched_param p{};
        ok = sched_setscheduler(0, SCHED_IDLE, &p) == 0 && sched_setscheduler(0, SCHED_OTHER, &p) == 0;
    }).join();
    return ok;
}

cpu_set_t Only(int cpu) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    return set;
}

// Every thread of `pid` on processor `cpu` alone; threads started later
// inherit it.
void PinProcess(pid_t pid, int cpu) {
    cpu_set_t set = Only(cpu);
    for (const auto& e : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task"))
        sched_setaffinity(pid_t(std::stoi(e.path().filename().string())), sizeof set, &set);
}

// The display goes while the saver's processor is busy with other work:
// the idle-time main thread would get next to no time, yet the settings are
// still written before the program ends; also where the program may not
// leave the idle class (no CAP_SYS_NICE: an ordinary user), when it must
// wait its turn for the processor within the driver's grace.
class BusyLoss : public X11Faults, public testing::WithParamInterface<bool> {};

#if defined(__SANITIZE_THREAD__)
constexpr bool kUnderThreadSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr bool kUnderThreadSanitizer = true;
#else
constexpr bool kUnderThreadSanitizer = false;
#endif
#else
constexpr bool kUnderThreadSanitizer = false;
#endif

TEST_P(BusyLoss, ALostDisplayOnABusyProcessorStillSaves) {
    const bool mayLeave = GetParam();
    if (mayLeave && !CanLeaveTheIdleClass()) GTEST_SKIP() << "leaving the idle class needs CAP_SYS_NICE here";
    if (!mayLeave && CanLeaveTheIdleClass() && !e2e::Have("setpriv"))
        GTEST_SKIP() << "setpriv is not installed";
    // Starved and slowed down tenfold, the shutdown outlasts the driver's limit.
    if (!mayLeave && kUnderThreadSanitizer) GTEST_SKIP() << "too slow under ThreadSanitizer";
    cpu_set_t mine;
    ASSERT_EQ(sched_getaffinity(0, sizeof mine, &mine), 0);
    int cpu = 0;
    while (!CPU_ISSET(cpu, &mine)) ++cpu;
    WriteFile(ini, profile.text());
    zpmtest::Xvfb server(kW, kH);
    ASSERT_TRUE(server.ok()) << "Xvfb did not start";
    std::unique_ptr<Zeplo> z;
    if (!mayLeave && CanLeaveTheIdleClass()) {
        // Without the capability the program cannot leave the idle class.
        z = Start(server.display(),
                  {"--bounding-set=-sys_nice", "--inh-caps=-sys_nice", hosttest::ZeploPath(), "/N", "/T1"},
                  {}, "stderr.txt", "setpriv");
    } else {
        z = Start(server.display(), {"/N", "/T1"});
    }
    ASSERT_TRUE(WaitLevel(1)) << "never activated\n" << z->err();
    PinProcess(z->pid(), cpu);
    std::atomic<bool> busy{true};
    std::vector<std::thread> load;
    // Enough load that the program's share of the processor cannot finish
    // the shutdown within the grace in wall-clock time.
    for (int i = 0; i < 6; ++i)
        load.emplace_back([&] {
            cpu_set_t set = Only(cpu);
            pthread_setaffinity_np(pthread_self(), sizeof set, &set);
            while (busy.load(std::memory_order_relaxed)) {
            }
        });
    server.kill();
    Exit e = z->wait(std::chrono::seconds(90));
    busy.store(false);
    for (std::thread& t : load) t.join();
    std::string err = z->err();
    EXPECT_TRUE(e.exited) << err;
    EXPECT_EQ(e.code, 1) << err;
    std::map<std::string, std::vector<unsigned char>> host, module;
    ASSERT_TRUE(Profile::Read(ini, &host));
    for (const char* k : {"ACTIVATECORNER", "NEVERCORNER", "MISCOPTIONS", "PGMPATH"})
        EXPECT_EQ(host.count(k), 1u) << k << " was not saved\n" << err;
    EXPECT_TRUE(Profile::Read(ini, &module, "ZEPQIX") && module.count("OPTIONS"))
        << "the module's options were not saved\n"
        << err;
}

INSTANTIATE_TEST_SUITE_P(Class, BusyLoss, testing::Bool(), [](const testing::TestParamInfo<bool>& i) {
    return i.param ? "MayLeaveTheIdleClass" : "StaysInTheIdleClass";
});

// A module that never returns from drawing: a close request still ends the
// program within a few seconds, the screen comes back, the pointer level
// is dropped and the settings are written.
TEST_F(X11Faults, AHangingDrawCallDoesNotHoldUpTheClose) {
    e2e::XServer x(kW, kH);
    ASSERT_TRUE(x.ok()) << "Xvfb did not start";
    ASSERT_EQ(x.Run({"xsetroot", "-solid", "#204060"}), 0);
    profile.setModules({"ZEPTMOD"}, 1);
    WriteFile(ini, profile.text());
    std::string log = dir.file("calls.log");
    std::string libpath =
        std::string(std::getenv("ZPM_DLL_DIR") ? std::getenv("ZPM_DLL_DIR") : "") + ":" + E2E_TEST_MODULE_DIR;
    auto z = Start(x.display(), {"/N", "/T1"},
                   {{"LIBPATH", libpath}, {"ZEPTEST_HANG", "1"}, {"ZEPTEST_LOG", log}});
    ASSERT_TRUE(WaitFor([&] { return Count(ReadFile(log), "hang\n") == 1; }, kLong)) << z->err();
    ASSERT_TRUE(WaitFor([&] { return Shown(x) && PointerLevel() == 1; }, kLong)) << z->err();
    auto t0 = std::chrono::steady_clock::now();
    z->signal(SIGTERM);
    Exit e = z->wait(kLong);
    auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0);
    std::string err = z->err();
    ASSERT_TRUE(e.exited) << "the close request was not served\n" << err;
    std::printf("ended %ld ms after the close request\n", long(took.count()));
    EXPECT_LT(took.count(), 10000);
    EXPECT_EQ(e.code, 1);
    EXPECT_NE(err.find("zeplo: the module did not return from drawing"), std::string::npos) << err;
    EXPECT_TRUE(WaitFor([&] { return Hidden(x); }, kLong));
    EXPECT_EQ(PointerLevel(), 0);
    std::map<std::string, std::vector<unsigned char>> host;
    ASSERT_TRUE(Profile::Read(ini, &host));
    for (const char* k : {"ACTIVATECORNER", "NEVERCORNER", "MISCOPTIONS", "PGMPATH", "SELECTEDDLL"})
        EXPECT_EQ(host.count(k), 1u) << k << " was not saved";
    EXPECT_EQ(Count(ReadFile(log), "term\n"), 0) << "the stuck module was called again";
}

}  // namespace
