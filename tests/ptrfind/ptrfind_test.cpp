// ptrfind_test.cpp — runs build/bin/ptrfind headless against a pointer
// level that this test raises (the level is shared memory, here under a
// name of the test's own), drives its dialog with an input script and
// checks the show requests it made, the level it left and its end code.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "dialog/dlgunits.h"
#include "pm/pm.h"

namespace {

// Runs ptrfind as a child process and measures what it does to a pointer level held in shared
// memory. ZPM_POINTER_SHM is set while this program's globals are initialised and the child
// inherits it, so both processes work on the same level. A test sets the level with SetLevel,
// RunPtrfind hands the child a script and collects its end status and stderr, and the test then
// counts the traced requests and reads the level again. ButtonCentre and ClickScript turn a
// button's place in the dialog into mouse input for that script.
std::string TempDir() {
    static std::string dir = [] {
        char t[] = "/tmp/ptrfind-test-XXXXXX";
        return std::string(mkdtemp(t) ? t : "/tmp");
    }();
    return dir;
}

// Before the first platform call: a level of our own, not the user's.
const std::string kShm = "/zeplo-ptrfind-test-" + std::to_string(getpid());
// The variable exists only so that setenv runs during static initialisation, before WinInitialize
// is called. It must stay below kShm, since globals in one file are initialised in the order they
// are defined.
const bool kShmSet = (setenv("ZPM_POINTER_SHM", kShm.c_str(), 1), true);

struct Outcome {
    int status = -1;
    std::string err;
};

// Polls the child every 20 ms and kills it after 60 seconds, so a dialog that never closes fails
// the test instead of hanging it. The status is the raw value from waitpid and must be read with
// WIFEXITED and WEXITSTATUS.
Outcome RunPtrfind(const std::string& script) {
    std::string dir = TempDir();
    std::string scriptPath = dir + "/script.txt", errPath = dir + "/stderr.txt";
    std::ofstream(scriptPath) << script;
    const char* bin = std::getenv("ZPM_BIN_DIR");
    std::string exe = std::string(bin ? bin : ".") + "/ptrfind";
    pid_t pid = fork();
    if (pid == 0) {
        // A file takes any amount of trace output, whereas a pipe could fill up and block the
        // child, as the parent reads only after it has ended.
        int fd = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) dup2(fd, 2);
        setenv("ZPM_DRIVER", "headless", 1);
        setenv("ZPM_INPUT", scriptPath.c_str(), 1);
        setenv("PTRFIND_TRACE", "1", 1);
        execl(exe.c_str(), "ptrfind", static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit ends the forked copy without running the test
        // program's exit handlers.
        _exit(127);
    }
    Outcome r;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
        pid_t w = waitpid(pid, &r.status, WNOHANG);
        if (w == pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &r.status, 0);
            ADD_FAILURE() << "ptrfind did not end";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::ifstream in(errPath);
    std::stringstream ss;
    ss << in.rdbuf();
    r.err = ss.str();
    return r;
}

int ShowRequests(const std::string& err) {
    int n = 0;
    for (size_t p = err.find("ptrfind: show request"); p != std::string::npos;
         p = err.find("ptrfind: show request", p + 1))
        ++n;
    return n;
}

LONG Level() { return WinQuerySysValue(HWND_DESKTOP, SV_POINTERLEVEL); }

// Reaches n from any higher or lower level by first showing the pointer until the level is no
// longer above 0, then hiding it n times.
void SetLevel(int n) {
    while (Level() > 0) WinShowPointer(HWND_DESKTOP, TRUE);
    for (int i = 0; i < n; ++i) WinShowPointer(HWND_DESKTOP, FALSE);
    ASSERT_EQ(Level(), n);
}

// Where ptrfind's buttons are on the screen: its template, in the units of
// the system font (the same font in this process).
POINTL ButtonCentre(int x, int y, int cx, int cy) {
    HPS hps = WinGetPS(HWND_DESKTOP);
    FONTMETRICS fm{};
    GpiQueryFontMetrics(hps, sizeof fm, &fm);
    WinReleasePS(hps);
    // The line height is the larger of the two font measures, and the dialog units are scaled from
    // it and the average character width.
    zpm::DlgUnits u{fm.lAveCharWidth, std::max<LONG>(fm.lMaxBaselineExt, fm.lMaxAscender + fm.lMaxDescender)};
    zpm::PixelBox b = zpm::ToPixels(u, x, y, cx, cy);
    // The offset and the button's box are converted to pixels and added; half the box's width and
    // height then leads to its middle.
    return POINTL{u.x(17) + b.x + b.cx / 2, u.y(80) + b.y + b.cy / 2};
}

std::string ClickScript(POINTL p) {
    return "move " + std::to_string(p.x) + " " + std::to_string(p.y) + "\nclick 1\n";
}

struct Case {
    const char* what;
    int hidden;         // the level before
    std::string input;  // the script
    int requests;       // show requests made
    int after;          // the level after
};

class Ptrfind : public ::testing::Test {
protected:
    static void SetUpTestSuite() { WinInitialize(0); }
    // A named shared memory object outlives the processes that used it, so it has to be removed by
    // name.
    static void TearDownTestSuite() { shm_unlink(kShm.c_str()); }
};

TEST_F(Ptrfind, RetrieveShowsUntilLevelZeroAndCancelLeavesItAlone) {
    const POINTL retrieve = ButtonCentre(25, 7, 77, 13), cancel = ButtonCentre(116, 7, 77, 13);
    // Retrieve makes one request more than the level: 3 gives 4, and 0 still gives 1, with the
    // level ending at 0. Cancel and Escape make none.
    const Case cases[] = {
        {"hidden three times, Enter", 3, "key Return\n", 4, 0},
        {"hidden three times, click on Retrieve", 3, ClickScript(retrieve), 4, 0},
        {"visible, Enter", 0, "key Return\n", 1, 0},
        {"hidden once, Alt+R", 1, "key alt+r\n", 2, 0},
        {"hidden three times, Escape", 3, "key Escape\n", 0, 3},
        {"hidden twice, click on Cancel", 2, ClickScript(cancel), 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The level carries over from one case to the next, so each case sets its own.
        SetLevel(c.hidden);
        Outcome r = RunPtrfind(c.input);
        ASSERT_TRUE(WIFEXITED(r.status)) << r.err;
        EXPECT_EQ(WEXITSTATUS(r.status), 0) << r.err;
        EXPECT_EQ(ShowRequests(r.err), c.requests) << r.err;
        EXPECT_EQ(Level(), c.after);
    }
}

TEST_F(Ptrfind, SnapshotOfTheDialog) {
    SetLevel(0);
    std::string dir;
    if (const char* bin = std::getenv("ZPM_BIN_DIR"))
        dir = std::string(bin) + "/../snapshots";
    else
        dir = TempDir();
    mkdir(dir.c_str(), 0755);
    std::string png = dir + "/ptrfind.png";
    // A picture from an earlier run would pass the checks below, so it is removed first.
    unlink(png.c_str());
    Outcome r = RunPtrfind("snapshot " + png + "\nkey Escape\n");
    EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0) << r.err;
    // Zeroed so that the size check fails too if stat finds no file.
    struct stat st {};
    EXPECT_EQ(stat(png.c_str(), &st), 0);
    EXPECT_GT(st.st_size, 0);
}

TEST_F(Ptrfind, HelpNamesTheProgram) {
    const char* bin = std::getenv("ZPM_BIN_DIR");
    std::string cmd = std::string(bin ? bin : ".") + "/ptrfind --help";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_TRUE(p);
    char buf[256] = {};
    size_t n = fread(buf, 1, sizeof buf - 1, p);
    // pclose returns the wait status, which is 0 only after a normal exit with code 0.
    EXPECT_EQ(pclose(p), 0);
    EXPECT_NE(std::string(buf, n).find("Retrieve Mouse Pointer"), std::string::npos);
}

}  // namespace
