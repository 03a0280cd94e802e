// xvfb.cpp — see support/xvfb.h.
#include "support/xvfb.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Runs child processes for tests: a private X server, X tools, and the test program itself a
// second time. Spawn starts a child and Reap waits for it; Run and RunTool join the two. The Xvfb
// constructor learns its display number through a pipe, and only then can makeCurrent or Run use
// the server. RunUnderOwnXvfb keeps the server in the first process while the second one runs the
// tests.
extern char** environ;

namespace zpmtest {
namespace {

// Starts argv with DISPLAY set to `display` (unless empty), output to
// /dev/null; the child dies with the test.
pid_t Spawn(const std::vector<std::string>& argv, const std::string& display, int keepFd = -1) {
    // Through env(1): nothing but exec between fork and the new program.
    std::vector<std::string> full = {"env"};
    // env reads leading NAME=value words as settings: "env DISPLAY=:5 xsetroot" runs xsetroot on
    // :5. Without one, the child inherits DISPLAY.
    if (!display.empty()) full.push_back("DISPLAY=" + display);
    full.insert(full.end(), argv.begin(), argv.end());
    std::vector<char*> args;
    // The pointers lead into the strings of full, which must stay unchanged until execvp.
    for (const std::string& a : full) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        // This setting survives the exec. It fires when the thread that forked ends, so a server
        // lives no longer than the thread that made it.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (keepFd >= 0) {
            // The copy made by dup2 has no close-on-exec flag, so descriptor 3 stays open in the
            // new program.
            if (dup2(keepFd, 3) < 0) _exit(127);
            // dup2 onto the same number changes nothing, so here the flag is cleared by hand.
            if (keepFd == 3) fcntl(3, F_SETFD, 0);
        }
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        execvp(args[0], args.data());
        // _exit skips the exit handlers and buffered output copied from the parent.
        _exit(127);
    }
    return pid;
}

// Gives -1 for a failed fork or wait and for a child ended by a signal.
int Reap(pid_t pid) {
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

Xvfb::Xvfb(int width, int height, int depth) : width_(width), height_(height) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
    pid_ = Spawn({"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-noreset", "-nolisten", "tcp"}, "",
                 fds[1]);
    // While the parent held the write end, read could not report end of file after the server's
    // death.
    close(fds[1]);
    // The server writes its display number once it accepts connections.
    std::string number;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (pid_ > 0 && std::chrono::steady_clock::now() < deadline) {
        pollfd p{fds[0], POLLIN, 0};
        // The short timeout brings the loop back to check its deadline.
        if (poll(&p, 1, 200) <= 0) continue;
        char c;
        if (read(fds[0], &c, 1) <= 0) break;  // the server died
        // The number comes byte by byte: '4', '2' and a newline make ":42".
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
    // Makes a second call harmless, such as the destructor's after an explicit kill().
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    // Collects the child, so no zombie remains and the server is gone on return.
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

int Xvfb::Run(const std::vector<std::string>& argv) const { return Reap(Spawn(argv, display_)); }

int RunTool(const std::vector<std::string>& argv) { return Reap(Spawn(argv, "")); }

bool Have(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string p = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    for (;;) {
        size_t end = p.find(':', start);
        // "/usr/bin:/bin" gives "/usr/bin" from start 0, then "/bin" from start 9, where no colon
        // follows and the search ends.
        std::string dir = p.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (access((dir + "/" + program).c_str(), X_OK) == 0) return true;
        if (end == std::string::npos) return false;
        start = end + 1;
    }
}

bool SetRoot(const std::string& colour) { return RunTool({"xsetroot", "-solid", colour}) == 0; }

bool MovePointer(int x, int y) {
    // xdotool's --sync waits for the pointer to leave where it was, some
    // 15 s in vain when it is there already.
    if (Display* dpy = XOpenDisplay(nullptr)) {
        Window root, child;
        int rx = -1, ry = -1, wx, wy;
        unsigned mask;
        bool there = XQueryPointer(dpy, DefaultRootWindow(dpy), &root, &child, &rx, &ry, &wx, &wy, &mask) &&
                     rx == x && ry == y;
        XCloseDisplay(dpy);
        if (there) return true;
    }
    return RunTool({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y)}) == 0;
}

bool ReadRoot(const std::string& display, RootImage* out) {
    Display* dpy = XOpenDisplay(display.c_str());
    if (dpy == nullptr) return false;
    Window root = DefaultRootWindow(dpy);
    XWindowAttributes a;
    XGetWindowAttributes(dpy, root, &a);
    XImage* img = XGetImage(dpy, root, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
    bool ok = img != nullptr;
    if (ok) {
        out->width = a.width;
        out->height = a.height;
        out->pixels.resize(size_t(a.width) * size_t(a.height));
        // XGetPixel deals with the image's byte order and row padding; the mask keeps the low 24
        // bits.
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
                out->pixels[size_t(y) * size_t(a.width) + size_t(x)] =
                    static_cast<uint32_t>(XGetPixel(img, x, y)) & 0xFFFFFFu;
        XDestroyImage(img);
    }
    XCloseDisplay(dpy);
    return ok;
}

int RunUnderOwnXvfb(int argc, char** argv, const std::string& name, int width, int height) {
    bool listing = false;
    // Comparing 18 characters also accepts the flag with a value after it. Listing needs no
    // server.
    for (int i = 1; i < argc; ++i) listing |= std::strncmp(argv[i], "--gtest_list_tests", 18) == 0;
    const char* under = std::getenv("ZPM_TEST_UNDER_XVFB");
    // The name must match, so a marker inherited from another test program does not count.
    if (listing || (under && name == under)) return -1;
    Xvfb server(width, height);
    // Not -1, which would tell the caller to run the tests in this process.
    if (!server.ok()) return 1;
    server.makeCurrent();
    // The process id keeps parallel runs of one program apart.
    std::string shm = "/zeplo-x11-" + name + "-" + std::to_string(getpid());
    setenv("ZPM_DRIVER", "x11", 1);
    setenv("ZPM_POINTER_SHM", shm.c_str(), 1);  // the hide level of this program alone
    setenv("ZPM_TEST_UNDER_XVFB", name.c_str(), 1);
    pid_t child = fork();
    if (child == 0) {
        execv("/proc/self/exe", argv);
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // The segment's name goes only after the child has ended.
    shm_unlink(shm.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace zpmtest
