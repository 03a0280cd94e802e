// A whole program driven by an input script: clickdemo runs headless with
// ZPM_INPUT, and the snapshots its script asks for show what the clicks and
// keys did.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "support/png.h"
#include "winfixture.h"

extern char** environ;

namespace {

struct Outcome {
    bool exited = false;
    int code = -1;  // exit code, or the signal that ended it
};

Outcome RunProgram(const std::string& path, const std::vector<std::string>& env) {
    // Ours first and only once: getenv takes the first of a name.
    std::vector<std::string> all = env;
    for (char** e = environ; *e; ++e) {
        std::string var = *e;
        bool overridden = false;
        for (const std::string& o : env)
            overridden |= var.compare(0, o.find('=') + 1, o, 0, o.find('=') + 1) == 0;
        if (!overridden) all.push_back(var);
    }
    std::vector<char*> envp;
    for (auto& s : all) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string prog = path;
    char* argv[] = {prog.data(), nullptr};
    pid_t pid;
    if (posix_spawn(&pid, prog.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return {};
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return {};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return {WIFEXITED(status), WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status)};
}

// Runs clickdemo on a 640x480 headless screen with the given script; its
// files go to a fresh directory.
class Demo {
public:
    Demo()
        : dir_(testing::TempDir() + "zpm-clickdemo-" + std::to_string(getpid()) + "-" + std::to_string(++n_) +
               "/") {
        std::filesystem::remove_all(dir_);
        EXPECT_TRUE(std::filesystem::create_directories(dir_));
    }
    // A failed test keeps its files (snapshots, beep log) to look at.
    ~Demo() {
        if (!testing::Test::HasFailure()) std::filesystem::remove_all(dir_);
    }
    Demo(const Demo&) = delete;
    Demo& operator=(const Demo&) = delete;
    std::string file(const std::string& name) const { return dir_ + name; }
    Outcome run(const std::string& script, const std::string& screen = "640x480") {
        std::ofstream(file("input.txt")) << script;
        return RunProgram(
            CLICKDEMO,
            {"ZPM_DRIVER=headless", "DISPLAY=", "ZPM_SCREEN=" + screen, "ZPM_INPUT=" + file("input.txt"),
             "ZPM_SNAPSHOT_AT_EXIT=" + file("exit.png"), "ZPM_BEEP_LOG=" + file("beeps.log"),
             "ZPM_POINTER_SHM=/zeplo-test-" + std::to_string(getpid()) + "-demo"});
    }

private:
    static inline int n_ = 0;
    std::string dir_;
};

std::string Slurp(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(WinWholeProgram, ClicksAndKeysRecolourTheWindow) {
    Demo demo;
    auto snap = [&](const char* name) { return "snapshot " + demo.file(name) + "\n"; };
    Outcome r = demo.run("# client: screen x 101..499, y 101..378\n" + snap("a.png") +
                         "move 200 200\n"
                         "click 1\n" +
                         snap("b.png") +
                         "key g\n"
                         "move 300 150\n"
                         "click 2\n" +
                         snap("c.png") +
                         "move 200 200\n"
                         "dblclick 1\n" +
                         snap("d.png") +
                         "key b\n"
                         "key Escape\n");
    ASSERT_TRUE(r.exited) << "clickdemo did not end normally: " << r.code;
    EXPECT_EQ(r.code, 0);
    struct Check {
        const char* file;
        int x, y;
        uint32_t rgb;
    } checks[] = {
        {"a.png", 200, 200, 0x0000FF}, {"a.png", 450, 350, 0x0000FF},  // blue at start
        {"b.png", 200, 200, 0xFF0000}, {"b.png", 450, 350, 0xFF0000},  // red after a click
        {"c.png", 200, 200, 0x00FF00},                                 // green after "g"
        {"c.png", 300, 150, 0xFFFFFF}, {"c.png", 304, 154, 0xFFFFFF},  // the square where button 2 went
        {"c.png", 306, 150, 0x00FF00}, {"d.png", 200, 200, 0xFFFF00},  // yellow after a double click
        {"d.png", 300, 150, 0xFFFF00},                                 // repainted whole
        {"d.png", 50, 50, 0x000000},                                   // the desktop around it
    };
    for (const Check& c : checks) {
        SCOPED_TRACE(testing::Message() << c.file << " " << c.x << "," << c.y);
        zpmtest::Picture p;
        ASSERT_TRUE(zpmtest::ReadPng(demo.file(c.file), &p));
        ASSERT_EQ(p.w, 640);
        ASSERT_EQ(p.h, 480);
        EXPECT_EQ(p.at(c.x, c.y), c.rgb);
    }
    zpmtest::Picture end;
    ASSERT_TRUE(zpmtest::ReadPng(demo.file("exit.png"), &end));
    EXPECT_EQ(end.at(200, 200), 0x000000u);  // the window is gone, the desktop back
    EXPECT_EQ(Slurp(demo.file("beeps.log")), "220 100\n");
}

TEST(WinWholeProgram, ScriptQuitEndsTheProgramsLoop) {
    Demo demo;
    Outcome r = demo.run("wait 10\nquit\n");
    ASSERT_TRUE(r.exited) << r.code;
    EXPECT_EQ(r.code, 0);
    zpmtest::Picture end;
    EXPECT_TRUE(zpmtest::ReadPng(demo.file("exit.png"), &end));
    EXPECT_EQ(Slurp(demo.file("beeps.log")), "");
}

TEST(WinWholeProgram, ABadScriptLineIsReportedAndSkipped) {
    Demo demo;
    Outcome r = demo.run("fly away\nmove 200 200\nclick 1\nsnapshot " + demo.file("a.png") + "\nquit\n");
    ASSERT_TRUE(r.exited) << r.code;
    EXPECT_EQ(r.code, 0);
    zpmtest::Picture p;
    ASSERT_TRUE(zpmtest::ReadPng(demo.file("a.png"), &p));
    EXPECT_EQ(p.at(200, 200), 0xFF0000u);  // the lines after it still ran
}

TEST(WinWholeProgram, ScreenSizeComesFromTheEnvironmentWithASaneFallback) {
    struct Case {
        const char* screen;
        int w, h;
    } cases[] = {{"320x200", 320, 200}, {"12x", 1024, 768}, {"0x0", 1024, 768}, {"99999x5", 1024, 768}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        Demo demo;
        Outcome r = demo.run("quit\n", c.screen);
        ASSERT_TRUE(r.exited);
        EXPECT_EQ(r.code, 0);
        zpmtest::Picture p;
        ASSERT_TRUE(zpmtest::ReadPng(demo.file("exit.png"), &p));
        EXPECT_EQ(p.w, c.w);
        EXPECT_EQ(p.h, c.h);
    }
}

}  // namespace
