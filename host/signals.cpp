// signals.cpp — SIGTERM, SIGINT and SIGHUP become a close request.  The
// handler only writes the signal's number into a pipe (async-signal-safe);
// a small thread reads it and posts WM_CLOSE to the saver window, waiting
// for the window if the signal came before it existed, and sees that a
// module stuck in its draw call cannot hold the request up (stuckdraw.h).
// A second signal while the first is being served ends the process the
// usual way.  Only that thread takes them: every other thread starts after
// it and inherits a mask that blocks them, so the handler never runs on a
// thread parked in a raw wait or inside a module.  A program started at
// activation gets an empty mask (the kernel part's exec clears it).
#include "signals.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <thread>

#include "hoststate.h"
#include "stuckdraw.h"

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
int g_pipe[2] = {-1, -1};
volatile sig_atomic_t g_count = 0;
std::atomic<bool> g_signalled{false};

void OnSignal(int signo) {
    if (g_count > 0) {
        signal(signo, SIG_DFL);
        raise(signo);
        return;
    }
    g_count = 1;
    int saved = errno;
    unsigned char b = static_cast<unsigned char>(signo);
    ssize_t n = write(g_pipe[1], &b, 1);
    (void)n;
    errno = saved;
}

sigset_t CloseSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : kSignals) sigaddset(&set, s);
    return set;
}

void ServeSignals() {
    const sigset_t set = CloseSignals();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    unsigned char b = 0;
    for (;;) {
        ssize_t n = read(g_pipe[0], &b, 1);
        if (n == 1) break;
        if (n < 0 && errno == EINTR) continue;
        for (;;) pause();  // no pipe: a second signal still ends the process
    }
    g_signalled = true;
    HWND saver;
    while ((saver = std::atomic_ref<HWND>(g_hwndSaver).load()) == 0) usleep(10000);
    while (!WinPostMsg(saver, WM_CLOSE, MPVOID, MPVOID)) usleep(10000);
    WaitForCloseToBeTaken();
    // Stay: a second signal must find the one thread that takes it.
    for (;;) pause();
}

}  // namespace

void StartCloseOnSignals() {
    if (pipe2(g_pipe, O_CLOEXEC) != 0) {
        std::perror("zeplo: pipe");
        return;
    }
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int s : kSignals) sigaction(s, &sa, nullptr);
    const sigset_t set = CloseSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread(ServeSignals).detach();
}

bool CloseSignalled() { return g_signalled; }
