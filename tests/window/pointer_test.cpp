// The pointer hide level: raised and lowered, never below 0, shared with
// other processes through a private shared word, and followed by the driver.
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>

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

// A child that hides the pointer `hides` times and lives until released.
class Holder {
public:
    explicit Holder(int hides) {
        int ready[2], release[2];
        EXPECT_EQ(pipe(ready), 0);
        EXPECT_EQ(pipe(release), 0);
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            close(release[1]);
            for (int i = 0; i < hides; ++i) WinShowPointer(HWND_DESKTOP, FALSE);
            char c = 1;
            if (write(ready[1], &c, 1) != 1) _exit(2);
            while (read(release[0], &c, 1) > 0) {
            }
            _exit(0);
        }
        close(ready[1]);
        close(release[0]);
        release_ = release[1];
        char c;
        EXPECT_EQ(read(ready[0], &c, 1), 1);
        close(ready[0]);
    }
    ~Holder() { end(0); }
    // Ends the child: released (0) or by a signal.
    void end(int signal) {
        if (pid_ <= 0) return;
        if (signal) kill(pid_, signal);
        close(release_);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int release_ = -1;
};

TEST_F(WinPointerTest, AnotherProcessSeesAndChangesTheSameLevel) {
    Holder child(3);
    EXPECT_EQ(Level(), 3);
    EXPECT_TRUE(DriverShows(false));     // changed elsewhere, followed here
    WinShowPointer(HWND_DESKTOP, TRUE);  // takes back one of the child's
    InChild([] {
        // Another process reads what is left and brings it back.
        if (WinQuerySysValue(HWND_DESKTOP, SV_POINTERLEVEL) != 2) _exit(3);
        if (Retrieve() != 3) _exit(4);
    });
    EXPECT_EQ(Level(), 0);
    EXPECT_TRUE(DriverShows(true));
}

// The level is made of the holds of live processes: one that ends, however
// it ends, cannot leave the pointer hidden.
TEST_F(WinPointerTest, AProcessThatIsGoneHoldsNothing) {
    for (int signal : {0, SIGKILL}) {
        WinShowPointer(HWND_DESKTOP, FALSE);  // and one of our own
        Holder child(2);
        EXPECT_EQ(Level(), 3) << signal;
        EXPECT_TRUE(DriverShows(false));
        child.end(signal);
        EXPECT_EQ(Level(), 1) << signal;
        WinShowPointer(HWND_DESKTOP, TRUE);
        EXPECT_EQ(Level(), 0) << signal;
        EXPECT_TRUE(DriverShows(true)) << signal;
    }
}

TEST_F(WinPointerTest, TheSharedWordIsPrivateToTheUser) {
    const char* name = std::getenv("ZPM_POINTER_SHM");
    ASSERT_NE(name, nullptr);
    struct stat st {};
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
