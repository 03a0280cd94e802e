// xserver.cpp — see xserver.h.
#include "xserver.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace hosttest {

// Starts an Xvfb server for a test and reads its screen back as plain RGB values. The server picks
// a free display number and writes it to a pipe, and the constructor blocks until that line or the
// end of the pipe arrives. ReadRoot then runs xwd against the display and decodes the dump.
Xvfb::Xvfb(int width, int height) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        close(fds[0]);
        std::string fd = std::to_string(fds[1]);
        std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-noreset", "-nolisten",
               "tcp", static_cast<char*>(nullptr));
        _exit(127);
    }
    // The parent's copy of the write end must go, or the read below would never see the end of the
    // pipe when Xvfb fails to start.
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
}

Xvfb::~Xvfb() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    // Waits for the server to be gone, so no zombie is left.
    waitpid(pid_, &status, 0);
}

namespace {
uint32_t Be32(const unsigned char* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
}  // namespace

bool ReadRoot(const std::string& display, RootImage* out) {
    std::string cmd = "xwd -root -silent -display '" + display + "'";
    FILE* f = popen(cmd.c_str(), "r");
    if (!f) return false;
    std::string data;
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) data.append(buf, n);
    pclose(f);
    // The fixed part of an xwd header is 25 big-endian words of 4 bytes, so field() stays in range
    // from here on.
    if (data.size() < 100) return false;
    auto field = [&](int i) { return Be32(reinterpret_cast<const unsigned char*>(data.data()) + 4 * i); };
    uint32_t headerSize = field(0), width = field(4), height = field(5), bitsPerPixel = field(11),
             bytesPerLine = field(12), byteOrder = field(7), colours = field(19);
    if (bitsPerPixel != 32) return false;
    // The pixels follow the header, whose stated size includes the window name, and the colour
    // table with 12 bytes per entry.
    size_t offset = headerSize + size_t(colours) * 12;
    if (data.size() < offset + size_t(bytesPerLine) * height) return false;
    out->width = int(width);
    out->height = int(height);
    out->pixels.resize(size_t(width) * height);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            // Rows are bytesPerLine apart, which may be more than width * 4 because of padding.
            const unsigned char* p = reinterpret_cast<const unsigned char*>(data.data()) + offset + y * bytesPerLine + x * 4;
            // LSBFirst (0): B G R x; MSBFirst: x R G B.
            uint32_t v = byteOrder == 0 ? (uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0])
                                        : (uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]);
            out->pixels[size_t(y) * width + x] = v;
        }
    return true;
}

}  // namespace hosttest
