// runner.cpp — see runner.h.
#include "runner.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "pm/pm.h"

// Starts programs as child processes for the tests and reads back what they leave. A Zeplo object
// merges the environment, forks, and owns the child until running() or the destructor reaps it,
// with reaped_ recording that the pid is spent. Its stderr goes to a file, which Lines and
// CountBoxes can pick apart. Profile builds and parses the hex text form of a profile from raw
// byte records.
extern char** environ;

namespace hosttest {

namespace {
// The input semaphore and the pointer level live in /dev/shm per user, so
// any other copy of the host the same user runs would meet these tests'.
// Where the system allows it, the test process and the programs it starts
// get a /dev/shm of their own.
struct PrivateSharedMemory {
    // Runs during static initialisation, so children forked later inherit the namespace. Making
    // the whole mount tree private first keeps the new tmpfs from spreading to the rest of the
    // system. The chain stops at the first failure, whose errno is the one printed.
    PrivateSharedMemory() {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", "/dev/shm", "tmpfs", 0, "mode=1777") != 0)
            std::fprintf(stderr,
                         "note: no private /dev/shm (%s); other running hosts may disturb these tests\n",
                         std::strerror(errno));
    }
} g_privateSharedMemory;
}  // namespace

// Low byte first, with bits above 16 dropped: 0x1234 becomes 34 12.
std::vector<unsigned char> Le16(unsigned v) {
    return {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
}
std::vector<unsigned char> Le32(unsigned v) {
    return {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
            static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
}

std::vector<unsigned char> SlotRecord(const std::vector<std::string>& names) {
    std::vector<unsigned char> raw(names.size() * 64, 0);
    // No terminator is copied; the zero fill supplies it. A name must not exceed 64 bytes, or it
    // would run into the next slot or past the buffer.
    for (size_t i = 0; i < names.size(); ++i)
        std::memcpy(raw.data() + i * 64, names[i].data(), names[i].size());
    return raw;
}

void Profile::setModules(const std::vector<std::string>& names, int selected) {
    set("NUMDLLS", Le16(unsigned(names.size())));
    set("ZEPLODLLS", SlotRecord(names));
    // A negative index leaves SELECTEDDLL as it was, which lets a test write a profile without
    // that key.
    if (selected >= 0) set("SELECTEDDLL", Le16(unsigned(selected)));
}

std::string Profile::text() const {
    std::string out = "[ZEPLO]\n";
    for (const auto& [key, bytes] : keys_) {
        out += key + "=";
        // Two hex digits plus the terminator that snprintf writes.
        char hex[3];
        for (unsigned char b : bytes) {
            std::snprintf(hex, sizeof hex, "%02X", b);
            out += hex;
        }
        out += "\n";
    }
    return out;
}

// Adds to *keys without clearing it, so entries from an earlier read stay unless the section names
// them again.
bool Profile::Read(const std::string& path, std::map<std::string, std::vector<unsigned char>>* keys,
                   const std::string& app) {
    std::istringstream in(ReadFile(path));
    std::string line;
    bool inSection = false, found = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line.front() == '[') {
            inSection = line == "[" + app + "]";
            // The header alone counts as found, even when no keys follow it.
            found |= inSection;
            continue;
        }
        size_t eq = line.find('=');
        if (!inSection || eq == std::string::npos) continue;
        std::vector<unsigned char> bytes;
        std::string hex = line.substr(eq + 1);
        // Takes whole digit pairs and drops an odd last digit: "0A1" yields the single byte 0x0A.
        // A pair that does not start with a number makes stoul throw.
        for (size_t i = 0; i + 1 < hex.size(); i += 2)
            bytes.push_back(static_cast<unsigned char>(std::stoul(hex.substr(i, 2), nullptr, 16)));
        (*keys)[line.substr(0, eq)] = bytes;
    }
    return found;
}

std::string ZeploPath() { return HOST_TEST_ZEPLO; }

bool InputSemaphoreIsFree() {
    HSYSSEM sem = 0;
    if (DosCreateSem(CSEM_PUBLIC, &sem, "\\SEM\\INPUT.SEM") != NO_ERROR) return false;
    // Closed at once so that the probe does not itself keep the name taken.
    DosCloseSem(sem);
    return true;
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    // Resumes after each match, so overlaps are not counted: "aa" occurs once in "aaa". The search
    // text must not be empty, or the position would not advance.
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + what.size())) ++n;
    return n;
}

std::string NameOf(std::string n) {
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    size_t p = 0;
    while (p < text.size()) {
        size_t e = text.find('\n', p);
        // A last line without a newline still counts, while a final newline adds no empty line:
        // "a\n\nb\n" gives "a", "" and "b".
        if (e == std::string::npos) e = text.size();
        out.push_back(text.substr(p, e - p));
        p = e + 1;
    }
    return out;
}

int CountBoxes(const std::string& err, const std::string& caption, const std::string& body) {
    // The caption already ends in ':'; whether the box line repeats the
    // separator after it is the message box's business, not the host's.
    int n = 0;
    for (const std::string& line : Lines(err)) {
        if (line.rfind(caption, 0) != 0) continue;
        std::string rest = line.substr(caption.size());
        // With the caption "Zeplo:", both "Zeplo: text" and "Zeplo:: text" are reduced to " text"
        // here, and the body is compared after the blank.
        if (rest.rfind(":", 0) == 0) rest.erase(0, 1);
        if (rest.rfind(" ", 0) != 0) continue;
        if (body.empty() || rest.substr(1) == body) ++n;
    }
    return n;
}

Zeplo::Zeplo(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
             const std::string& stderrPath, const std::string& stdoutPath, const std::string& program)
    : stderrPath_(stderrPath) {
    std::map<std::string, std::string> vars;
    for (char** e = environ; *e; ++e) {
        std::string s = *e;
        size_t eq = s.find('=');
        if (eq != std::string::npos) vars[s.substr(0, eq)] = s.substr(eq + 1);
    }
    for (const auto& [k, v] : env) {
        if (v.empty())
            vars.erase(k);
        else
            vars[k] = v;
    }
    // Filled completely before any pointer is taken, because growing the vector could move the
    // strings that envp points to.
    std::vector<std::string> envStrings;
    for (const auto& [k, v] : vars) envStrings.push_back(k + "=" + v);
    std::string path = program.empty() ? ZeploPath() : program;
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);

    // Close-on-exec keeps these descriptors out of the new program; the copies dup2 makes at 1 and
    // 2 do not carry the flag and survive.
    int errFd = open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    int outFd =
        stdoutPath.empty() ? -1 : open(stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    pid_ = fork();
    if (pid_ == 0) {
        int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, 0);
        dup2(outFd >= 0 ? outFd : devnull, 1);
        dup2(errFd, 2);
        // The PATH search uses this process's own environment, not the overrides in envp.
        execvpe(argv[0], argv.data(), envp.data());
        // _exit skips the exit handlers and stdio buffers copied from the test process. A program
        // that cannot be started thus shows up as exit code 127.
        _exit(127);
    }
    close(errFd);
    if (outFd >= 0) close(outFd);
}

Zeplo::~Zeplo() {
    // Once reaped, the pid may belong to another process, so it must not be signalled again.
    if (pid_ > 0 && !reaped_) {
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
}

// Also collects the exit status: the first call after the end reaps the child and fills exit_, and
// later calls answer from reaped_.
bool Zeplo::running() {
    if (reaped_) return false;
    int status = 0;
    pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
        reaped_ = true;
        exit_.exited = WIFEXITED(status);
        exit_.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        exit_.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        return false;
    }
    return true;
}

// If the deadline passes first, the result is still the default Exit, with exited false and code
// -1, and the child runs on until the destructor kills it.
Exit Zeplo::wait(std::chrono::seconds deadline) {
    WaitFor([this] { return !running(); }, deadline);
    return exit_;
}

void Zeplo::signal(int sig) {
    if (!reaped_) kill(pid_, sig);
}

}  // namespace hosttest
