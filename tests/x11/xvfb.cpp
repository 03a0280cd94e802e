// xvfb.cpp — starting and stopping the test's X server, running tools.
#include "xvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

// Starts an X server as a child process, learns its display number through a pipe, and runs
// command-line tools to completion. The constructor blocks until the server reports a number, dies
// or runs out of time. The tools find the server only through the inherited environment, so
// DISPLAY must be set before they run.
extern char** environ;

namespace zpmtest {
namespace {

pid_t Spawn(const std::vector<std::string>& argv, posix_spawn_file_actions_t* actions) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], actions, nullptr, args.data(), environ) != 0) return -1;
    return pid;
}

}  // namespace

Xvfb::Xvfb(int width, int height, int depth) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
    const char* argv[] = {"Xvfb",         "-displayfd", "3",         "-screen", "0",
                          screen.c_str(), "-noreset",   "-nolisten", "tcp",     nullptr};
    pid_ = fork();
    if (pid_ == 0) {
        // The server dies with the test, however the test ends.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (dup2(fds[1], 3) < 0) _exit(127);
        // dup2 clears close-on-exec on the copy, but does nothing when both numbers are already 3,
        // so the flag is cleared by hand or exec would close the pipe.
        if (fds[1] == 3) fcntl(3, F_SETFD, 0);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execvp(argv[0], const_cast<char* const*>(argv));
        _exit(127);
    }
    // With the parent's write end open, read would never report end of file after the server's
    // death.
    close(fds[1]);
    // The server writes its display number once it accepts connections.
    std::string number;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (pid_ > 0 && std::chrono::steady_clock::now() < deadline) {
        pollfd p{fds[0], POLLIN, 0};
        // The short timeout lets the loop recheck the deadline while the server is silent.
        if (poll(&p, 1, 200) <= 0) continue;
        char c;
        ssize_t n = read(fds[0], &c, 1);
        if (n <= 0) break;  // the server died
        if (c == '\n') {
            display_ = ":" + number;
            break;
        }
        number.push_back(c);
    }
    close(fds[0]);
    if (display_.empty()) {
        std::fprintf(stderr, "test: Xvfb did not start\n");
        kill();
    }
}

Xvfb::~Xvfb() { kill(); }

void Xvfb::makeCurrent() const { setenv("DISPLAY", display_.c_str(), 1); }

void Xvfb::kill() {
    // Makes a second call harmless, and keeps -1 from reaching ::kill, where it means every
    // process we may signal.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    // Reaps the child, so no zombie remains and the pid stays ours until here.
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

int RunTool(const std::vector<std::string>& argv) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = Spawn(argv, &actions);
    posix_spawn_file_actions_destroy(&actions);
    if (pid < 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return -1;
    // A tool ended by a signal has no exit status and also gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool SetRoot(const std::string& colour) { return RunTool({"xsetroot", "-solid", colour}) == 0; }

bool MovePointer(int x, int y) {
    return RunTool({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y)}) == 0;
}

}  // namespace zpmtest
