// The pointer hide level: raised and lowered, never below 0, shared with
// other processes through a private shared word, and followed by the driver.
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>

#include "winfixture.h"

using namespace wintest;

namespace {

LONG Level() { return WinQuerySysValue(HWND_DESKTOP, SV_POINTERLEVEL); }

// Shows until the level reads 0, as ptrfind does; returns the show count.
int Retrieve() {
    int shows = 0;
    LONG level;
    do {
        level = Level();
        WinShowPointer(HWND_DESKTOP, TRUE);
        ++shows;
    } while (level != 0);
    return shows;
}

// The watcher tells the driver asynchronously; wait for it with a deadline.
bool DriverShows(bool want) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if ((ZpmTestPointerShown() != FALSE) == want) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

void InChild(void (*body)()) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        body();
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
}

class WinPointerTest : public WinTest {
protected:
    void SetUp() override {
        WinTest::SetUp();
        Retrieve();
    }
    void TearDown() override {
        Retrieve();
        WinTest::TearDown();
    }
};

TEST_F(WinPointerTest, HideRaisesShowLowersNeverBelowZero) {
    struct Step {
        BOOL show;
        LONG level;
    } steps[] = {{TRUE, 0}, {FALSE, 1}, {FALSE, 2}, {TRUE, 1}, {TRUE, 0}, {TRUE, 0}, {FALSE, 1}};
    for (const Step& s : steps) {
        EXPECT_TRUE(WinShowPointer(HWND_DESKTOP, s.show));
        EXPECT_EQ(Level(), s.level);
    }
}

TEST_F(WinPointerTest, DriverFollowsTheLevel) {
    ASSERT_TRUE(DriverShows(true));
    WinShowPointer(HWND_DESKTOP, FALSE);
    WinShowPointer(HWND_DESKTOP, FALSE);
    EXPECT_TRUE(DriverShows(false));
    WinShowPointer(HWND_DESKTOP, TRUE);
    EXPECT_TRUE(DriverShows(false));  // level 1: still hidden
    WinShowPointer(HWND_DESKTOP, TRUE);
    EXPECT_TRUE(DriverShows(true));
}

TEST_F(WinPointerTest, AnotherProcessSeesAndChangesTheSameLevel) {
    InChild([] {
        for (int i = 0; i < 3; ++i) WinShowPointer(HWND_DESKTOP, FALSE);
    });
    EXPECT_EQ(Level(), 3);
    EXPECT_TRUE(DriverShows(false));  // changed elsewhere, followed here
    WinShowPointer(HWND_DESKTOP, TRUE);
    InChild([] {
        // The child reads what the parent left and brings it back.
        if (WinQuerySysValue(HWND_DESKTOP, SV_POINTERLEVEL) != 2) _exit(3);
        if (Retrieve() != 3) _exit(4);
    });
    EXPECT_EQ(Level(), 0);
    EXPECT_TRUE(DriverShows(true));
}

TEST_F(WinPointerTest, TheSharedWordIsPrivateToTheUser) {
    const char* name = std::getenv("ZPM_POINTER_SHM");
    ASSERT_NE(name, nullptr);
    struct stat st{};
    ASSERT_EQ(stat((std::string("/dev/shm") + name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_uid, geteuid());
}

TEST_F(WinPointerTest, AlarmBeepsThroughTheDriver) {
    ULONG before = ZpmTestBeepCount();
    EXPECT_TRUE(WinAlarm(HWND_DESKTOP, 2));
    ASSERT_EQ(ZpmTestBeepCount(), before + 1);
    USHORT hz = 0, ms = 0;
    ASSERT_TRUE(ZpmTestBeepAt(before, &hz, &ms));
    EXPECT_GT(hz, 0);
    EXPECT_GT(ms, 0);
    EXPECT_FALSE(ZpmTestBeepAt(before + 1, &hz, &ms));
}

}  // namespace
