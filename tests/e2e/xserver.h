// xserver.h — a private X server for whole-program tests (support/xvfb.h)
// and its screen read back pixel by pixel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/xvfb.h"

typedef struct _XDisplay Display;

namespace e2e {

using zpmtest::Have;

class XServer {
public:
    XServer(int width, int height);
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool ok() const { return dpy_ != nullptr; }
    const std::string& display() const { return server_.display(); }
    int width() const { return server_.width(); }
    int height() const { return server_.height(); }

    // Runs a client with DISPLAY set to this server; its exit code.
    int Run(const std::vector<std::string>& argv) const { return server_.Run(argv); }
    // 0xRRGGBB at X coordinates (origin top left).
    uint32_t Pixel(int x, int y) const;
    std::vector<uint32_t> Screen() const;

private:
    zpmtest::Xvfb server_;
    Display* dpy_ = nullptr;
};

}  // namespace e2e
