// xserver.cpp — see xserver.h.
#include "xserver.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

extern char** environ;

namespace e2e {

namespace {

pid_t Spawn(const std::vector<std::string>& argv, const std::string& display, int keepFd) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        // A test that dies takes its server and clients with it.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
        int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, 0);
        dup2(devnull, 1);
        if (keepFd < 0) dup2(devnull, 2);
        execvp(args[0], args.data());
        _exit(127);
    }
    return pid;
}

}  // namespace

bool Have(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string p = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= p.size()) {
        size_t end = p.find(':', start);
        std::string dir = p.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (access((dir + "/" + program).c_str(), X_OK) == 0) return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

XServer::XServer(int width, int height) : width_(width), height_(height) {
    int fds[2];
    if (pipe(fds) != 0) return;
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    pid_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-noreset", "-nolisten", "tcp", "-screen",
                  "0", screen},
                 "", fds[1]);
    close(fds[1]);
    // Xvfb writes its display number once it accepts clients.
    std::string number;
    pollfd pfd{fds[0], POLLIN, 0};
    char c;
    while (poll(&pfd, 1, 30000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return;
    name_ = ":" + number;
    dpy_ = XOpenDisplay(name_.c_str());
}

XServer::~XServer() {
    if (dpy_ != nullptr) XCloseDisplay(dpy_);
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
}

int XServer::Run(const std::vector<std::string>& argv) const {
    pid_t pid = Spawn(argv, name_, -1);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

uint32_t XServer::Pixel(int x, int y) const {
    XImage* img = XGetImage(dpy_, DefaultRootWindow(dpy_), x, y, 1, 1, AllPlanes, ZPixmap);
    if (img == nullptr) return 0xFFFFFFFFu;
    uint32_t v = static_cast<uint32_t>(XGetPixel(img, 0, 0)) & 0xFFFFFFu;
    XDestroyImage(img);
    return v;
}

std::vector<uint32_t> XServer::Screen() const {
    std::vector<uint32_t> out;
    XImage* img = XGetImage(dpy_, DefaultRootWindow(dpy_), 0, 0, width_, height_, AllPlanes, ZPixmap);
    if (img == nullptr) return out;
    out.reserve(static_cast<size_t>(width_) * height_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            out.push_back(static_cast<uint32_t>(XGetPixel(img, x, y)) & 0xFFFFFFu);
    XDestroyImage(img);
    return out;
}

}  // namespace e2e
