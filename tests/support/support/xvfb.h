// xvfb.h — a private X server for one test program.
//
// Xvfb picks a free display number itself (-displayfd), so parallel tests
// and parallel checkouts never race for one; -noreset keeps the root
// background and the pointer between the tools a test runs.  The server is
// stopped by its pid and dies with the test however the test ends.
#pragma once

#include <sys/types.h>

#include <cstdint>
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
    const std::string& display() const { return display_; }  // ":N", empty when it did not start
    int width() const { return width_; }
    int height() const { return height_; }
    // Sets DISPLAY for this process and the tools it starts.
    void makeCurrent() const;
    // Ends the server now (tests of a lost display).
    void kill();
    // Runs a client against this server; its exit status, -1 when it could
    // not start.
    int Run(const std::vector<std::string>& argv) const;

private:
    pid_t pid_ = -1;
    int width_ = 0, height_ = 0;
    std::string display_;
};

// For a test program whose tests need the x11 driver on a display of their
// own: the first run starts an Xvfb of width x height and runs the program
// again under it, with a pointer-level segment of its own, and returns that
// run's exit status.  Returns -1 in the run that is to run (or list) the
// tests.
int RunUnderOwnXvfb(int argc, char** argv, const std::string& name, int width, int height);

// Runs a program (searched in PATH) with this process's environment, its
// output to /dev/null, and waits for it; its exit status, or -1.
int RunTool(const std::vector<std::string>& argv);
// True when the program is on PATH.
bool Have(const std::string& program);

// The root window's background on DISPLAY, as xsetroot -solid takes it.
bool SetRoot(const std::string& colour);
// Real pointer motion to (x, y), X coordinates, once the server has done it.
bool MovePointer(int x, int y);

struct RootImage {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, rows top first
    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};
// The root window of `display`; false when it cannot be read.
bool ReadRoot(const std::string& display, RootImage* out);

}  // namespace zpmtest
