// exec.cpp — DosExecPgm: starting a program, never through a shell.
//
// The program name is a Linux path ("/usr/bin/xlock"), a drive path
// ("C:\BIN\PROG", mapped by paths.h) or a bare name, looked for in PATH
// only (never in the current directory unless PATH names it).  Nothing in
// the name or the arguments is interpreted: the file is exec'd directly.  pszArgs and
// pszEnv are lists of NUL-terminated strings ending with an empty one; each
// string of pszArgs is one argument (the first is the program's argv[0]);
// without pszArgs argv[0] is the name as given.  pszEnv NULL passes our own
// environment.
//
// EXEC_ASYNC and EXEC_BACKGROUND start the program detached: a child makes
// a new session and forks the program, then exits and is reaped at once, so
// no zombie stays behind; the program's stdio is /dev/null.  A close-on-exec
// pipe reports an exec failure back before the call returns.  EXEC_SYNC
// runs the program (not detached) and waits for it.
#include <fcntl.h>
#include <linux/close_range.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/lock.h"
#include "kernel/paths.h"
#include "pm/dos.h"

extern char** environ;

namespace zpm {
namespace {

struct Report {
    int kind;  // kPid or kErrno
    int value;
};
constexpr int kPid = 1;
constexpr int kErrno = 2;

void FillFailName(PCHAR buf, SHORT cb, const std::string& text) {
    if (!buf || cb <= 0) return;
    size_t n = std::min<size_t>(text.size(), static_cast<size_t>(cb) - 1);
    std::memcpy(buf, text.data(), n);
    buf[n] = '\0';
}

std::vector<std::string> SplitList(PCSZ list) {
    std::vector<std::string> out;
    if (!list) return out;
    for (const char* p = list; *p; p += std::strlen(p) + 1) out.emplace_back(p);
    return out;
}

USHORT CodeFor(int err) {
    switch (err) {
        case ENOENT:
            return ERROR_FILE_NOT_FOUND;
        case ENOTDIR:
            return ERROR_PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EISDIR:
            return ERROR_ACCESS_DENIED;
        case ENOEXEC:
        case ELIBBAD:
            return ERROR_BAD_EXE_FORMAT;
        case ENOMEM:
        case E2BIG:
            return ERROR_NOT_ENOUGH_MEMORY;
        case EAGAIN:
            return ERROR_NO_PROC_SLOTS;
        default:
            return ERROR_ACCESS_DENIED;
    }
}

// The file to exec, or the platform's code.
USHORT Resolve(const std::string& name, std::string* path) {
    if (name.empty()) return ERROR_FILE_NOT_FOUND;
    if (name.find_first_of("/\\:") == std::string::npos) {
        std::vector<std::string> dirs;
        if (const char* env = std::getenv("PATH")) dirs = SplitSearchPath(env);
        for (const auto& d : dirs) {
            std::string cand = d + "/" + name;
            struct stat st;
            if (stat(cand.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(cand.c_str(), X_OK) == 0) {
                *path = cand;
                return NO_ERROR;
            }
        }
        return ERROR_FILE_NOT_FOUND;
    }
    PathError err = PathError::None;
    auto mapped = PlatformToLinuxPath(name, &err);
    if (!mapped) return err == PathError::InvalidDrive ? ERROR_INVALID_DRIVE : ERROR_PATH_NOT_FOUND;
    struct stat st;
    if (stat(mapped->c_str(), &st) != 0) return CodeFor(errno);
    if (!S_ISREG(st.st_mode) || access(mapped->c_str(), X_OK) != 0) return ERROR_ACCESS_DENIED;
    *path = *mapped;
    return NO_ERROR;
}

std::vector<char*> Pointers(std::vector<std::string>& v) {
    std::vector<char*> p;
    for (auto& s : v) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

// Async-signal-safe: the forked child reports through it.  A failed write
// leaves the parent reading EOF, the same as a successful exec.
void WriteReport(int fd, int kind, int value) {
    Report r{kind, value};
    if (write(fd, &r, sizeof r) < 0) {
    }
}

// The child's wait status, retried across signals.
int WaitFor(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// In the forked child: only async-signal-safe calls from here on.
[[noreturn]] void ExecChild(const char* path, char* const* argv, char* const* envp, int reportFd,
                            bool detach) {
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int s = 1; s < NSIG; ++s) {
        if (s != SIGKILL && s != SIGSTOP) signal(s, SIG_DFL);
    }
    // Descriptors the host forgot to mark close-on-exec stay with the host.
    syscall(SYS_close_range, 3u, ~0u, CLOSE_RANGE_CLOEXEC);
    if (detach) {
        int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
            if (null > 2) close(null);
        }
    }
    execve(path, argv, envp);
    WriteReport(reportFd, kErrno, errno);
    _exit(127);
}

}  // namespace
}  // namespace zpm

using namespace zpm;

extern "C" {

USHORT DosExecPgm(PCHAR achFailName, SHORT cbFailName, USHORT fExecFlags, PCSZ pszArgs, PCSZ pszEnv,
                  PRESULTCODES prescResults, PCSZ pszPgmName) {
    std::string name = pszPgmName ? pszPgmName : "";
    FillFailName(achFailName, cbFailName, "");
    bool detach;
    switch (fExecFlags) {
        case EXEC_ASYNC:
        case EXEC_ASYNCRESULT:
        case EXEC_BACKGROUND:
            detach = true;
            break;
        case EXEC_SYNC:
            detach = false;
            break;
        default:
            return ERROR_INVALID_FUNCTION;
    }
    std::string path;
    USHORT rc = Resolve(name, &path);
    if (rc != NO_ERROR) {
        FillFailName(achFailName, cbFailName, name);
        return rc;
    }
    std::vector<std::string> args = SplitList(pszArgs);
    if (args.empty()) args.push_back(name);
    std::vector<std::string> env = pszEnv ? SplitList(pszEnv) : std::vector<std::string>{};
    std::vector<char*> argv = Pointers(args);
    std::vector<char*> envpOwn = Pointers(env);
    char* const* envp = pszEnv ? envpOwn.data() : environ;

    int pipefd[2];
    if (pipe2(pipefd, O_CLOEXEC) != 0) return ERROR_TOO_MANY_OPEN_FILES;
    pid_t child = fork();
    if (child < 0) {
        close(pipefd[0]);
        close(pipefd[1]);
        return ERROR_NO_PROC_SLOTS;
    }
    if (child == 0) {
        close(pipefd[0]);
        if (!detach) ExecChild(path.c_str(), argv.data(), envp, pipefd[1], false);
        if (setsid() < 0) {
            WriteReport(pipefd[1], kErrno, errno);
            _exit(127);
        }
        pid_t grandchild = fork();
        if (grandchild < 0) {
            WriteReport(pipefd[1], kErrno, errno);
            _exit(127);
        }
        if (grandchild == 0) ExecChild(path.c_str(), argv.data(), envp, pipefd[1], true);
        WriteReport(pipefd[1], kPid, grandchild);
        _exit(0);
    }
    close(pipefd[1]);
    int startedPid = detach ? 0 : child;
    int execErr = 0;
    Report r;
    for (;;) {
        ssize_t n = read(pipefd[0], &r, sizeof r);
        if (n < 0 && errno == EINTR) continue;
        if (n != static_cast<ssize_t>(sizeof r)) break;  // EOF: the program runs
        if (r.kind == kPid) startedPid = r.value;
        if (r.kind == kErrno) execErr = r.value;
    }
    close(pipefd[0]);

    // The detaching child, or one whose exec failed, ends at once: reap it.
    if (detach || execErr) WaitFor(child);
    if (execErr) {
        FillFailName(achFailName, cbFailName, name);
        return CodeFor(execErr);
    }
    if (!detach) {
        zpm::SystemUnlock unlocked;  // the program may take long; the window system goes on
        int status = WaitFor(child);
        if (prescResults) {
            prescResults->codeTerminate = WIFEXITED(status) ? 0 : 1;
            prescResults->codeResult =
                static_cast<USHORT>(WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status));
        }
    } else if (prescResults) {
        prescResults->codeTerminate = static_cast<USHORT>(startedPid);  // the program's id
        prescResults->codeResult = 0;
    }
    return NO_ERROR;
}

}  // extern "C"
