// signals.cpp — SIGTERM, SIGINT and SIGHUP become a close request.  Every
// thread keeps them blocked (all start after this and inherit the mask) but
// one small thread that takes them with sigwaitinfo: no handler runs on a
// thread parked in a raw wait or inside a module.  It posts WM_CLOSE to the
// saver window, waiting for the window if the signal came before it
// existed, and sees that a module stuck in its draw call cannot hold the
// request up (stuckdraw.h).  A second signal while the first is being
// served ends the process the usual way.  A program started at activation
// gets an empty mask (the kernel part's exec clears it).
#include "signals.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <thread>

#include "hoststate.h"
#include "stuckdraw.h"

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
std::atomic<bool> g_signalled{false};

sigset_t CloseSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : kSignals) sigaddset(&set, s);
    return set;
}

int NextSignal(const sigset_t& set) {
    for (;;) {
        int s = sigwaitinfo(&set, nullptr);
        if (s > 0) return s;
        if (errno != EINTR) return -1;
    }
}

void ServeClose() {
    HWND saver;
    while ((saver = std::atomic_ref<HWND>(g_hwndSaver).load()) == 0) usleep(10000);
    while (!WinPostMsg(saver, WM_CLOSE, MPVOID, MPVOID)) usleep(10000);
    WaitForCloseToBeTaken();
}

void ServeSignals() {
    const sigset_t set = CloseSignals();
    if (NextSignal(set) < 0) return;
    g_signalled = true;
    std::thread(ServeClose).detach();
    // The second one: its default action, at once.
    int s = NextSignal(set);
    if (s < 0) return;
    signal(s, SIG_DFL);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, s);
    pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    raise(s);
}

}  // namespace

void StartCloseOnSignals() {
    const sigset_t set = CloseSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread(ServeSignals).detach();
}

bool CloseSignalled() { return g_signalled; }
