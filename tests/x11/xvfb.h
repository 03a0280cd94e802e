// xvfb.h — a private X server for one test program or benchmark.
//
// Xvfb picks a free display number itself (-displayfd), so parallel tests
// never race for one; -noreset keeps the root background and the pointer
// between the tools a test runs.  The server is stopped by its pid.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace zpmtest {

class Xvfb {
public:
    Xvfb(int width, int height, int depth = 24);
    ~Xvfb();
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    bool ok() const { return pid_ > 0 && !display_.empty(); }
    const std::string& display() const { return display_; }  // ":N"
    // Sets DISPLAY for this process and the tools it starts.
    void makeCurrent() const;
    // Ends the server now (tests of a lost display).
    void kill();

private:
    pid_t pid_ = -1;
    std::string display_;
};

// Runs a program (searched in PATH) with this process's environment and
// waits for it; its exit status, or -1 when it could not start.
int RunTool(const std::vector<std::string>& argv);

// The root window's background, as xsetroot -solid takes it ("#102030").
bool SetRoot(const std::string& colour);
// Real pointer motion to (x, y), X coordinates, once the server has done it.
bool MovePointer(int x, int y);

}  // namespace zpmtest
