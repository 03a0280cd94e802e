// xserver.h — a private X server for whole-program tests: Xvfb started with
// -noreset on a display it picks itself, stopped by its pid; clients run
// against it (xdotool, xsetroot) and its screen read back pixel by pixel.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

typedef struct _XDisplay Display;

namespace e2e {

class XServer {
public:
    XServer(int width, int height);
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool ok() const { return dpy_ != nullptr; }
    const std::string& display() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Runs a client with DISPLAY set to this server; its exit code.
    int Run(const std::vector<std::string>& argv) const;
    // 0xRRGGBB at X coordinates (origin top left).
    uint32_t Pixel(int x, int y) const;
    std::vector<uint32_t> Screen() const;

private:
    pid_t pid_ = -1;
    std::string name_;
    int width_, height_;
    Display* dpy_ = nullptr;
};

// True when the program is on PATH.
bool Have(const std::string& program);

}  // namespace e2e
