// helper.cpp — a second process for the kernel tests.
//
//   sem-create-wait NAME  create, set, say "ready", wait; report; stay until stdin closes
//   sem-create-hold NAME  create; report; stay until stdin closes
//   sem-open-clear NAME   open, clear, close; report
//   report FILE [ARGS..]  write pid, parent, session, stdio targets and ARGS to FILE
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "pm/dos.h"

namespace {

// Busy threads make the process end the way the host does: the kernel
// closes a multi-threaded process's files a moment after it is reaped.
void Napper() {
    for (;;) DosSleep(1);
}

void StayUntilStdinCloses() {
    char c;
    while (read(0, &c, 1) > 0) {
    }
}

std::string FdTarget(int fd) {
    char path[64], buf[PATH_MAX];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(path, buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : "closed";
}

int Report(int argc, char** argv) {
    std::string tmp = std::string(argv[2]) + ".part";
    FILE* f = std::fopen(tmp.c_str(), "w");
    if (!f) return 1;
    std::fprintf(f, "pid %d\nppid %d\nsid %d\n", getpid(), getppid(), getsid(0));
    for (int fd = 0; fd < 3; ++fd) std::fprintf(f, "fd%d %s\n", fd, FdTarget(fd).c_str());
    int extra = 0;  // descriptors beyond stdio, other than this report's
    for (int fd = 3; fd < 1024; ++fd)
        if (fd != fileno(f) && FdTarget(fd) != "closed") ++extra;
    std::fprintf(f, "extrafds %d\n", extra);
    for (int i = 0; i < argc; ++i) std::fprintf(f, "arg %s\n", argv[i]);
    std::fclose(f);
    return std::rename(tmp.c_str(), argv[2]) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    std::string cmd = argv[1];
    const char* name = argv[2];
    setvbuf(stdout, nullptr, _IONBF, 0);
    HSYSSEM h = 0;
    if (cmd == "sem-create-wait") {
        std::printf("create %u\n", DosCreateSem(CSEM_PUBLIC, &h, name));
        for (int i = 0; i < 4; ++i) {
            TID tid;
            DosCreateThread(Napper, &tid, 4096);
            DosSetPrty(PRTYS_THREAD, PRTYC_IDLETIME, 0, tid);
        }
        DosSetPrty(PRTYS_THREAD, PRTYC_IDLETIME, 20, 0);  // as the host's main thread
        DosSemSet(h);
        std::printf("ready\n");
        ULONG t0 = DosQueryMilliseconds();
        USHORT rc = DosSemWait(h, 60000);
        std::printf("wait %u %lu\n", rc, static_cast<unsigned long>(DosQueryMilliseconds() - t0));
        StayUntilStdinCloses();
        return 0;
    }
    if (cmd == "sem-create-hold") {
        std::printf("create %u\n", DosCreateSem(CSEM_PUBLIC, &h, name));
        StayUntilStdinCloses();
        return 0;
    }
    if (cmd == "sem-open-clear") {
        USHORT o = DosOpenSem(&h, name);
        USHORT c = DosSemClear(h);
        USHORT x = DosCloseSem(h);
        std::printf("open %u clear %u close %u\n", o, c, x);
        return 0;
    }
    if (cmd == "report") return Report(argc, argv);
    return 2;
}
