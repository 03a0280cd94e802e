// wake_cost.cpp — what one wake-up of a sleeping thread costs on this
// machine: a thread blocked in poll() on a pipe, as an X client waits on its
// socket, is woken every 20 ms by one byte; the figure is its own processor
// time per wake-up (kernel and user), the floor under every per-event and
// per-frame cost that measure.py reports.
//
//     zeplo-wake-cost [WAKES]
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>

namespace {

double ThreadCpuUs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

}  // namespace

int main(int argc, char** argv) {
    const int wakes = argc > 1 ? std::atoi(argv[1]) : 200;
    if (wakes <= 0) {
        std::fprintf(stderr, "usage: zeplo-wake-cost [WAKES]\n");
        return 2;
    }
    int pipefd[2];
    if (pipe(pipefd) != 0) {
        std::perror("zeplo-wake-cost: pipe");
        return 1;
    }
    double used = 0;
    std::thread sleeper([&] {
        clockid_t clock;
        pthread_getcpuclockid(pthread_self(), &clock);
        const double start = ThreadCpuUs(clock);
        for (int i = 0; i < wakes; ++i) {
            pollfd p{pipefd[0], POLLIN, 0};
            char byte;
            if (poll(&p, 1, -1) != 1 || read(pipefd[0], &byte, 1) != 1) break;
        }
        used = ThreadCpuUs(clock) - start;
    });
    for (int i = 0; i < wakes; ++i) {
        usleep(20000);
        if (write(pipefd[1], "w", 1) != 1) break;
    }
    sleeper.join();
    std::printf("wake-up us: %.1f\n", used / wakes);
    return 0;
}
