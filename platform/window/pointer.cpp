// pointer.cpp — the pointer hide level and the system values.
//
// The level is shared by every process of the user ("/zeplo-<uid>-pointer"
// under /dev/shm, mode 0600; ZPM_POINTER_SHM names another, for tests), so
// any process — ptrfind among them — sees and changes the same level.  It
// is made of per-process holds: a slot per process (pid and start time)
// with the hides that process has not undone.  The level is their sum, so
// a process that dies (killed, crashed) cannot leave the pointer hidden for
// the next one: its hold is dropped by the next process that opens the
// level.  A show from a process without a hold of its own (ptrfind) undoes
// another process's hide.  Slots change by atomic operations only, so the
// calls are safe in a forked child too; a watcher thread sleeps on a
// generation word (futex) and tells the driver to show the pointer at
// level 0 and hide it above, whichever process changed it.  The first word
// of the segment is the sum as last published.  The segment is removed
// when the last process that used it ends in order.  If the shared level
// cannot be used safely it stays private to this process, with a message.
#include "window/pointer.h"

#include <fcntl.h>
#include <linux/futex.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "core/process.h"
#include "drivers/driver.h"
#include "window/internal.h"

namespace zpm::win {
namespace {

constexpr uint32_t kMagic = 0x5250505au;  // "ZPPR"
constexpr int kHolds = 126;

struct Hold {
    std::atomic<int32_t> pid;  // 0: free
    std::atomic<int32_t> count;
    std::atomic<uint64_t> start;  // 0 until the owner has written it
};

struct SharedLevel {
    std::atomic<int32_t> published;    // the sum, for plain readers of the file
    std::atomic<uint32_t> generation;  // bumped on every change; the futex word
    uint32_t magic;
    uint32_t reserved;
    Hold holds[kHolds];
};
static_assert(sizeof(SharedLevel) <= 4096);

SharedLevel g_private{};

std::string LevelName() {
    if (const char* n = std::getenv("ZPM_POINTER_SHM")) {
        // One component after the leading slash, nothing else.
        if (n[0] == '/' && n[1] && !std::strchr(n + 1, '/') && std::strlen(n) < 200) return n;
        std::fprintf(stderr, "zeplo: ignoring ZPM_POINTER_SHM \"%s\" (want /name)\n", n);
    }
    return "/zeplo-" + std::to_string(geteuid()) + "-pointer";
}

uint64_t OwnStart() { return ProcessStartTime(getpid()).value_or(1); }

// A hold whose process is gone (or whose pid now names another process).
bool Stale(const Hold& h) {
    pid_t pid = h.pid.load();
    if (pid == 0 || pid == getpid()) return false;
    uint64_t start = h.start.load();
    auto now = ProcessStartTime(pid);
    return !now || (start != 0 && *now != start);
}

// The level: the holds of live processes.
int32_t Sum(SharedLevel& s) {
    int32_t sum = 0;
    for (const Hold& h : s.holds) {
        int32_t c = h.count.load();
        if (c > 0 && h.pid.load() != 0 && !Stale(h)) sum += c;
    }
    return sum;
}

void Publish(SharedLevel& s) {
    s.published.store(Sum(s));
    s.generation.fetch_add(1);
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(&s.generation), FUTEX_WAKE, 0x7fffffff, nullptr, nullptr,
            0);
}

// Drops the holds of processes that are gone.
void Sweep(SharedLevel& s) {
    bool changed = false;
    for (Hold& h : s.holds) {
        pid_t pid = h.pid.load();
        if (pid == 0 || !Stale(h)) continue;
        h.count.store(0);
        changed = h.pid.compare_exchange_strong(pid, 0) || changed;
    }
    if (changed) Publish(s);
}

// This process's hold, claimed on first use; nullptr when every slot is
// taken.  Remembered per pid, so a forked child claims its own.
Hold* OwnHold(SharedLevel& s) {
    static std::atomic<pid_t> cachedPid{0};
    static std::atomic<Hold*> cached{nullptr};
    const pid_t me = getpid();
    if (cachedPid.load() == me) return cached.load();
    Hold* found = nullptr;
    for (Hold& h : s.holds) {
        pid_t expected = 0;
        if (h.pid.compare_exchange_strong(expected, me)) {
            h.count.store(0);
            h.start.store(OwnStart());
            found = &h;
            break;
        }
    }
    cached.store(found);
    cachedPid.store(me);
    return found;
}

struct Shared {
    SharedLevel* level = nullptr;
    int fd = -1;  // kept open: its lock serialises opening against removal
    std::string name;
};

Shared& TheShared() {
    static Shared s;
    return s;
}

// At an orderly end: our hold goes, and with the last user the segment.
void LeaveShared() {
    Shared& sh = TheShared();
    if (!sh.level || sh.fd < 0) return;
    flock(sh.fd, LOCK_EX);
    const pid_t me = getpid();
    bool others = false;
    for (Hold& h : sh.level->holds) {
        pid_t pid = h.pid.load();
        if (pid == me) {
            h.count.store(0);
            h.pid.compare_exchange_strong(pid, 0);
        } else if (pid != 0 && !Stale(h)) {
            others = true;
        }
    }
    Publish(*sh.level);
    if (!others) shm_unlink(sh.name.c_str());
    flock(sh.fd, LOCK_UN);
}

SharedLevel* OpenShared() {
    Shared& sh = TheShared();
    sh.name = LevelName();
    for (int attempt = 0; attempt < 8; ++attempt) {
        int fd = shm_open(sh.name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            std::fprintf(stderr, "zeplo: cannot open the pointer level \"%s\": %s\n", sh.name.c_str(),
                         std::strerror(errno));
            return nullptr;
        }
        struct stat st {};
        bool ok = fstat(fd, &st) == 0 && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
        if (!ok) {
            std::fprintf(stderr,
                         "zeplo: the pointer level \"%s\" is not this user's alone; keeping it private\n",
                         sh.name.c_str());
            close(fd);
            return nullptr;
        }
        while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        // Removed by its last user while we waited: open the new one.
        if (fstat(fd, &st) != 0 || st.st_nlink == 0) {
            close(fd);
            continue;
        }
        if (st.st_size < off_t(sizeof(SharedLevel)) && ftruncate(fd, sizeof(SharedLevel)) != 0) {
            close(fd);
            return nullptr;
        }
        void* p = mmap(nullptr, sizeof(SharedLevel), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (p == MAP_FAILED) {
            close(fd);
            return nullptr;
        }
        auto* s = static_cast<SharedLevel*>(p);
        if (s->magic != kMagic) {  // new, or left by an older layout
            std::memset(static_cast<void*>(s), 0, sizeof(SharedLevel));
            s->magic = kMagic;
        }
        OwnHold(*s);
        Sweep(*s);
        Publish(*s);
        flock(fd, LOCK_UN);
        sh.fd = fd;
        sh.level = s;
        std::atexit(LeaveShared);
        return s;
    }
    return nullptr;
}

SharedLevel& Level() {
    static SharedLevel* shared = OpenShared();
    return shared ? *shared : g_private;
}

// Takes one hide back: our own first, else another live process's.
void UndoOneHide(SharedLevel& s) {
    Hold* own = OwnHold(s);
    for (int32_t c = own ? own->count.load() : 0; c > 0;)
        if (own->count.compare_exchange_weak(c, c - 1)) return;
    for (Hold& h : s.holds) {
        if (&h == own || h.pid.load() == 0 || Stale(h)) continue;
        for (int32_t c = h.count.load(); c > 0;)
            if (h.count.compare_exchange_weak(c, c - 1)) return;
    }
}

std::mutex g_applyMutex;
int g_applied = -1;  // -1 = nothing told yet

void Apply(int32_t level) {
    std::lock_guard<std::mutex> g(g_applyMutex);
    int want = level == 0 ? 1 : 0;
    if (want == g_applied) return;
    g_applied = want;
    TheDriver().setPointerVisible(want == 1);
}

void WatcherMain() {
    SharedLevel& s = Level();
    for (;;) {
        uint32_t gen = s.generation.load();
        int32_t level = Sum(s);
        Apply(level);
        // Returns at once if it changed meanwhile.  A process that dies
        // tells nobody, so while some hide holds the pointer look again now
        // and then; at level 0 a death cannot change it.
        timespec recheck{1, 0};
        syscall(SYS_futex, reinterpret_cast<uint32_t*>(&s.generation), FUTEX_WAIT, gen,
                level > 0 ? &recheck : nullptr, nullptr, 0);
    }
}

// A size given for 96 dpi at the display's.
LONG AtDesktopDpi(LONG px) {
    static const int dpi = TheDriver().dpi();
    return (px * dpi + 48) / 96;
}

}  // namespace

int32_t PointerLevel() { return Sum(Level()); }

void StartPointerWatcher() { std::thread(WatcherMain).detach(); }

}  // namespace zpm::win

using namespace zpm;
using namespace zpm::win;

extern "C" {

PM_API BOOL WinShowPointer(HWND, BOOL fShow) {
    SharedLevel& s = Level();
    Sweep(s);
    if (fShow) {
        UndoOneHide(s);
    } else if (Hold* own = OwnHold(s)) {
        for (int32_t c = own->count.load(); c < 0x7fff && !own->count.compare_exchange_weak(c, c + 1);) {
        }
    }
    Publish(s);
    return TRUE;
}

PM_API LONG WinQuerySysValue(HWND, SHORT iSysValue) {
    switch (iSysValue) {
        case SV_POINTERLEVEL:
            return PointerLevel();
        case SV_CXSCREEN:
        case SV_CYSCREEN: {
            // The desktop's size, which follows the display's under the lock.
            SystemLock lk;
            const Window& desktop = *Sys().windows.at(HWND_DESKTOP);
            return iSysValue == SV_CXSCREEN ? desktop.cx : desktop.cy;
        }
        case SV_SWAPBUTTON:
            return 0;
        case SV_DBLCLKTIME:
            return kDoubleClickMs;
        case SV_CXDBLCLK:
            return kDoubleClickDistance;
        case SV_CYDBLCLK:
            return kDoubleClickDistance;
        case SV_CXSIZEBORDER:
        case SV_CYSIZEBORDER:
            return 4;
        case SV_CXDLGFRAME:
        case SV_CYDLGFRAME:
            return 3;
        case SV_CURSORRATE:
            return 500;
        case SV_CXVSCROLL:
        case SV_CYHSCROLL:
            return AtDesktopDpi(16);
        case SV_CYTITLEBAR:
            return AtDesktopDpi(20);  // holds a line of the system font, which grows with the dpi
        case SV_CXICON:
        case SV_CYICON:
            return 32;
        default:
            return 0;
    }
}

}  // extern "C"
