// process.h — whether a process recorded in shared memory still lives.  A
// pid alone may have been given to another process since; the start time
// (clock ticks after boot, from /proc/<pid>/stat) tells them apart.
// Async-signal-safe: no allocation, only open/read/close.
#pragma once

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>

namespace zpm {

// The start time of a running process; nullopt when it is gone or a
// zombie (its files are closed or being closed).
inline std::optional<uint64_t> ProcessStartTime(pid_t pid) {
    if (pid <= 0) return std::nullopt;
    char path[40], buf[1024];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    ssize_t n = read(fd, buf, sizeof buf - 1);
    close(fd);
    if (n <= 0) return std::nullopt;
    buf[n] = '\0';
    // "pid (comm) S ppid ..." — comm may hold anything, so count from the
    // last parenthesis: the state is field 3, the start time field 22.
    const char* p = std::strrchr(buf, ')');
    if (!p || p[1] != ' ') return std::nullopt;
    p += 2;
    if (*p == 'Z' || *p == 'X') return std::nullopt;
    for (int field = 3; field < 22; ++field) {
        p = std::strchr(p, ' ');
        if (!p) return std::nullopt;
        ++p;
    }
    uint64_t start = 0;
    for (; *p >= '0' && *p <= '9'; ++p) start = start * 10 + uint64_t(*p - '0');
    return start;
}

}  // namespace zpm
