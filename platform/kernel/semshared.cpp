// semshared.cpp — creating, opening and retiring the shared semaphore files.
#include "kernel/semshared.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "core/process.h"
#include "pm/dos.h"

namespace zpm {
namespace {

constexpr size_t kMapSize = 4096;
constexpr uint32_t kMagic = 0x4d45535au;  // "ZSEM"
constexpr size_t kMaxName = 255;

struct SharedLayout {
    std::atomic<uint32_t> word;
    uint32_t magic;
    std::atomic<int32_t> creator;  // pid of the creating process
    char name[kMaxName + 1];
    std::atomic<uint64_t> clearedNs;
};
static_assert(std::atomic<uint64_t>::is_always_lock_free, "the clear time is shared between processes");
static_assert(sizeof(SharedLayout) <= kMapSize);

// ZPM_SEM_NAMESPACE, when it is a short plain word, keeps a test run's
// semaphores apart from every other run's and from a real host's.
std::string Namespace(const char* ns) {
    if (!ns || !*ns) return {};
    std::string s(ns);
    bool plain = s.size() <= 32;
    for (char c : s) plain = plain && (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_');
    if (!plain) {
        static bool told = false;
        if (!told)
            std::fprintf(stderr, "zeplo: ignoring ZPM_SEM_NAMESPACE (want up to 32 of A-Z a-z 0-9 - _)\n");
        told = true;
        return {};
    }
    return s + "-";
}

// The programs of this platform never change their user.
uid_t User() {
    static const uid_t uid = geteuid();
    return uid;
}

// The input hook opens its semaphore by name on every event: the file a
// name stands for is kept per thread until the name or the namespace changes.
const std::string& PathFor(const std::string& normName) {
    struct Resolved {
        std::string name, ns, path;
        bool valid = false;
    };
    thread_local Resolved last;
    const char* raw = std::getenv("ZPM_SEM_NAMESPACE");
    if (!raw) raw = "";
    if (last.valid && last.name == normName && last.ns == raw) return last.path;
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : normName) h = (h ^ c) * 1099511628211ull;
    char buf[160];
    std::snprintf(buf, sizeof buf, "/dev/shm/zeplo-%u-%ssem-%016llx", static_cast<unsigned>(User()),
                  Namespace(raw).c_str(), static_cast<unsigned long long>(h));
    last.name = normName;
    last.ns = raw;
    last.path = buf;
    last.valid = true;
    return last.path;
}

// Refuses files that another user planted under our name.
bool Trusted(const struct stat& st) { return S_ISREG(st.st_mode) && st.st_uid == User(); }

flock LockRange(short type) {
    flock fl{};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 1;
    return fl;
}

void* MapFile(int fd) {
    void* p = mmap(nullptr, kMapSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    return p == MAP_FAILED ? nullptr : p;
}

uint64_t MonotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * 1000000000ull + uint64_t(ts.tv_nsec);
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A zombie counts as gone: its files are closed or being closed.
bool ProcessAlive(pid_t pid) {
    if (pid <= 0 || pid == getpid()) return true;  // unknown: assume the worst
    return ProcessStartTime(pid).has_value();
}

// The creator recorded in the file, 0 when it cannot be read.
pid_t RecordedCreator(int fd) {
    struct stat st;
    if (fstat(fd, &st) != 0 || st.st_size < static_cast<off_t>(kMapSize)) return 0;
    void* map = MapFile(fd);
    if (!map) return 0;
    pid_t pid = static_cast<SharedLayout*>(map)->creator.load();
    munmap(map, kMapSize);
    return pid;
}

// The kernel may close a killed process's files a moment after its parent
// has reaped it, so its lock can outlive it briefly.  Waits that out when
// the recorded creator is dead; true once the lock is ours.
bool LockOrWaitForDeadCreator(int fd) {
    flock fl = LockRange(F_WRLCK);
    if (fcntl(fd, F_OFD_SETLK, &fl) == 0) return true;
    if (errno != EAGAIN && errno != EACCES) return false;
    if (ProcessAlive(RecordedCreator(fd))) return false;
    for (int i = 0; i < 400; ++i) {  // about two seconds
        usleep(5000);
        fl = LockRange(F_WRLCK);
        if (fcntl(fd, F_OFD_SETLK, &fl) == 0) return true;
    }
    return false;
}

}  // namespace

std::string NormalizeSemName(std::string_view name) {
    static constexpr std::string_view kPrefix = "\\SEM\\";
    if (name.size() <= kPrefix.size() || name.size() > kMaxName) return {};
    std::string up(name);
    for (char& c : up) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c == '\0' || c == '\n') return {};
    }
    if (up.compare(0, kPrefix.size(), kPrefix) != 0) return {};
    return up;
}

SharedSemaphore::SharedSemaphore(int fd, void* map, bool creator, std::string path)
    : fd_(fd), map_(map), creator_(creator), path_(std::move(path)) {}

SharedSemaphore::~SharedSemaphore() {
    Retire();
    munmap(map_, kMapSize);
    if (fd_ >= 0) close(fd_);
}

void SharedSemaphore::Retire() {
    if (!creator_) return;
    creator_ = false;
    // Unlink only our own file, then let the lock go with the descriptor;
    // the mapping stays for handles that still use it.
    struct stat mine, named;
    if (fstat(fd_, &mine) == 0 && stat(path_.c_str(), &named) == 0 && SameFile(mine, named))
        unlink(path_.c_str());
    close(fd_);
    fd_ = -1;
}

const std::string& SharedSemaphore::FileFor(const std::string& normName) { return PathFor(normName); }

std::atomic<uint32_t>& SharedSemaphore::word() { return static_cast<SharedLayout*>(map_)->word; }

// Clears from several processes may stamp out of order: the latest stays.
void SharedSemaphore::stampClear() {
    std::atomic<uint64_t>& at = static_cast<SharedLayout*>(map_)->clearedNs;
    const uint64_t now = MonotonicNs();
    uint64_t seen = at.load();
    while (seen < now && !at.compare_exchange_weak(seen, now)) {
    }
}

uint64_t SharedSemaphore::lastClearNs() const {
    return static_cast<const SharedLayout*>(map_)->clearedNs.load();
}

USHORT SharedSemaphore::Create(const std::string& normName, std::unique_ptr<SharedSemaphore>* out) {
    const std::string path = PathFor(normName);
    for (int attempt = 0; attempt < 16; ++attempt) {
        int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) return ERROR_ACCESS_DENIED;
        struct stat st;
        if (fstat(fd, &st) != 0 || !Trusted(st)) {
            close(fd);
            return ERROR_ACCESS_DENIED;
        }
        if ((st.st_mode & 0777) != 0600) fchmod(fd, 0600);
        if (!LockOrWaitForDeadCreator(fd)) {
            close(fd);
            return ERROR_ALREADY_EXISTS;
        }
        // A creator that was closing may have unlinked the file we opened.
        struct stat named;
        if (stat(path.c_str(), &named) != 0 || !SameFile(st, named)) {
            close(fd);
            continue;
        }
        void* map = nullptr;
        if (ftruncate(fd, kMapSize) != 0 || !(map = MapFile(fd))) {
            close(fd);
            return ERROR_NOT_ENOUGH_MEMORY;
        }
        auto* layout = static_cast<SharedLayout*>(map);
        layout->word.store(0);  // a fresh semaphore is clear, also after a takeover
        layout->clearedNs.store(MonotonicNs());
        std::memset(layout->name, 0, sizeof layout->name);
        std::memcpy(layout->name, normName.data(), normName.size());
        layout->creator.store(getpid());
        layout->magic = kMagic;
        out->reset(new SharedSemaphore(fd, map, true, path));
        return NO_ERROR;
    }
    return ERROR_ACCESS_DENIED;
}

USHORT SharedSemaphore::Open(const std::string& normName, std::unique_ptr<SharedSemaphore>* out) {
    const std::string path = PathFor(normName);
    int fd = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return ERROR_SEM_NOT_FOUND;
    struct stat st;
    flock fl = LockRange(F_WRLCK);
    bool alive = fstat(fd, &st) == 0 && Trusted(st) && st.st_size >= static_cast<off_t>(kMapSize) &&
                 fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
    void* map = alive ? MapFile(fd) : nullptr;
    if (!map) {
        close(fd);
        return ERROR_SEM_NOT_FOUND;
    }
    auto* layout = static_cast<SharedLayout*>(map);
    if (layout->magic != kMagic || std::strncmp(layout->name, normName.c_str(), kMaxName) != 0 ||
        !ProcessAlive(layout->creator.load())) {
        munmap(map, kMapSize);
        close(fd);
        return ERROR_SEM_NOT_FOUND;
    }
    out->reset(new SharedSemaphore(fd, map, false, path));
    return NO_ERROR;
}

}  // namespace zpm
