// support.h — small fixtures of the kernel tests: a helper process spoken
// to through pipes, on top of the shared test helpers.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/tempdir.h"
#include "support/waitfor.h"

// Spawns a helper program with its stdin and stdout on pipes, so a test can read its output by
// lines, end its input, and kill or reap it. The constructor keeps the parent's pipe ends, and
// readLine gathers bytes in buf_ until a newline turns up. The destructor kills and reaps a child
// that neither killHard nor wait has collected. The free functions poll a condition and build a
// semaphore name.
extern char** environ;

namespace ktest {

using zpmtest::TempDir;

// A child process running `argv`, stdin and stdout on pipes.
class Child {
public:
    explicit Child(const std::vector<std::string>& args) {
        int in[2], out[2];
        // Close-on-exec keeps these ends out of the child; only the dup2 copies on 0 and 1
        // survive. Otherwise the child would hold its own stdin's write end and never see EOF.
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, in[0], 0);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
        close(in[0]);
        // While the parent held this end, a read of stdout_ could not report EOF.
        close(out[1]);
        stdin_ = in[1];
        stdout_ = out[0];
    }
    ~Child() {
        if (stdin_ >= 0) close(stdin_);
        // Once reaped, the pid may belong to another process, so it must not be signalled.
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (stdout_ >= 0) close(stdout_);
    }
    pid_t pid() const { return pid_; }

    // The next line of output; empty after the generous deadline or at EOF.
    std::string readLine(int timeoutMs = 20000) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            size_t nl = buf_.find('\n');
            if (nl != std::string::npos) {
                std::string line = buf_.substr(0, nl);
                // The rest stays for the next call: "a\nb\n" read at once gives "a" now and "b"
                // later without another read.
                buf_.erase(0, nl + 1);
                return line;
            }
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0) return {};
            pollfd p{stdout_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
            char tmp[256];
            ssize_t n = read(stdout_, tmp, sizeof tmp);
            if (n <= 0) return {};
            buf_.append(tmp, static_cast<size_t>(n));
        }
    }
    void closeStdin() {
        if (stdin_ >= 0) close(stdin_);
        stdin_ = -1;
    }
    void killHard() {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        reaped_ = true;
    }
    int wait() {
        int st = 0;
        waitpid(pid_, &st, 0);
        reaped_ = true;
        return st;
    }

private:
    pid_t pid_ = -1;
    int stdin_ = -1, stdout_ = -1;
    bool reaped_ = false;
    std::string buf_;
};

// Waits for a condition with a generous deadline.
template <typename F>
bool Eventually(F f, int timeoutMs = 20000) {
    return zpmtest::WaitFor(f, std::chrono::milliseconds(timeoutMs));
}

// The pid separates test processes running at once: "park" in process 1234 gives
// \SEM\ZPMTEST-park-1234.SEM.
inline std::string UniqueSemName(const std::string& tag) {
    return "\\SEM\\ZPMTEST-" + tag + "-" + std::to_string(getpid()) + ".SEM";
}

}  // namespace ktest
