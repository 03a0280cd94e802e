// blocked.cpp — see support/blocked.h.  /proc/self/task/TID/syscall names
// the system call a blocked thread sits in ("running" while it runs).
#include "support/blocked.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "support/waitfor.h"

namespace zpmtest {

pid_t ThisThreadId() { return static_cast<pid_t>(syscall(SYS_gettid)); }

bool WaitUntilBlocked(pid_t tid, std::chrono::milliseconds deadline) {
    const std::string path = "/proc/self/task/" + std::to_string(tid) + "/syscall";
    return WaitFor(
        [&] {
            std::ifstream in(path);
            long nr = -1;
            return in >> nr && nr == SYS_futex;
        },
        deadline);
}

}  // namespace zpmtest
