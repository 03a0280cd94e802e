// xserver.h — a private Xvfb for a test (on a display number it picks for
// itself), and the root window's pixels read back with xwd.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace hosttest {

class Xvfb {
public:
    Xvfb(int width, int height);  // display() is empty when it could not start
    ~Xvfb();
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

struct RootImage {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, rows top first
    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// The root window of `display` through xwd; false when it cannot be read.
bool ReadRoot(const std::string& display, RootImage* out);

}  // namespace hosttest
