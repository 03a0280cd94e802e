// pointer.cpp — the pointer hide level and the system values.
//
// The level is one 32-bit word in shared memory per user
// ("/zeplo-<uid>-pointer" under /dev/shm, mode 0600; ZPM_POINTER_SHM names
// another, for tests), so any process — ptrfind among them — sees and
// changes the same level.  Changes are atomic; a watcher thread sleeps on
// the word (futex) and tells the driver to show the pointer at level 0 and
// hide it above, whichever process changed it.  If the shared word cannot be
// used safely the level stays private to this process, with a message.
#include <fcntl.h>
#include <linux/futex.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "drivers/driver.h"
#include "window/internal.h"
#include "window/pointer.h"

namespace zpm::win {
namespace {

std::atomic<int32_t> g_privateLevel{0};

std::string LevelName() {
    if (const char* n = std::getenv("ZPM_POINTER_SHM")) {
        // One component after the leading slash, nothing else.
        if (n[0] == '/' && n[1] && !std::strchr(n + 1, '/') && std::strlen(n) < 200) return n;
        std::fprintf(stderr, "zeplo: ignoring ZPM_POINTER_SHM \"%s\" (want /name)\n", n);
    }
    return "/zeplo-" + std::to_string(geteuid()) + "-pointer";
}

std::atomic<int32_t>* OpenShared() {
    std::string name = LevelName();
    int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        std::fprintf(stderr, "zeplo: cannot open the pointer level \"%s\": %s\n", name.c_str(), std::strerror(errno));
        return nullptr;
    }
    struct stat st{};
    bool ok = fstat(fd, &st) == 0 && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
    if (!ok) {
        std::fprintf(stderr, "zeplo: the pointer level \"%s\" is not this user's alone; keeping it private\n",
                     name.c_str());
        close(fd);
        return nullptr;
    }
    if (st.st_size < off_t(sizeof(int32_t)) && ftruncate(fd, sizeof(int32_t)) != 0) {
        close(fd);
        return nullptr;
    }
    void* p = mmap(nullptr, sizeof(int32_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    if (p == MAP_FAILED) return nullptr;
    return static_cast<std::atomic<int32_t>*>(p);
}

std::atomic<int32_t>& Level() {
    static std::atomic<int32_t>* shared = OpenShared();
    return shared ? *shared : g_privateLevel;
}

long Futex(std::atomic<int32_t>* word, int op, int32_t val) {
    return syscall(SYS_futex, reinterpret_cast<int32_t*>(word), op, val, nullptr, nullptr, 0);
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
    std::atomic<int32_t>& w = Level();
    for (;;) {
        int32_t v = w.load();
        Apply(v);
        Futex(&w, FUTEX_WAIT, v);  // returns at once if it changed meanwhile
    }
}

}  // namespace

int32_t PointerLevel() { return Level().load(); }

void StartPointerWatcher() {
    std::thread(WatcherMain).detach();
}

}  // namespace zpm::win

using namespace zpm;
using namespace zpm::win;

extern "C" {

// Touches only the shared word, so it is safe in a forked child too.
PM_API BOOL WinShowPointer(HWND, BOOL fShow) {
    std::atomic<int32_t>& w = Level();
    int32_t v = w.load();
    int32_t next;
    do {
        next = fShow ? (v > 0 ? v - 1 : 0) : (v < 0x7fffffff ? v + 1 : v);
    } while (!w.compare_exchange_weak(v, next));
    Futex(&w, FUTEX_WAKE, 0x7fffffff);
    return TRUE;
}

PM_API LONG WinQuerySysValue(HWND, SHORT iSysValue) {
    switch (iSysValue) {
    case SV_POINTERLEVEL: return PointerLevel();
    case SV_CXSCREEN: return TheDriver().screenWidth();
    case SV_CYSCREEN: return TheDriver().screenHeight();
    case SV_SWAPBUTTON: return 0;
    case SV_DBLCLKTIME: return kDoubleClickMs;
    case SV_CXDBLCLK: return kDoubleClickDistance;
    case SV_CYDBLCLK: return kDoubleClickDistance;
    case SV_CXSIZEBORDER:
    case SV_CYSIZEBORDER: return 4;
    case SV_CXDLGFRAME:
    case SV_CYDLGFRAME: return 3;
    case SV_CURSORRATE: return 500;
    case SV_CXVSCROLL:
    case SV_CYHSCROLL: return 16;
    case SV_CYTITLEBAR: return 20;
    case SV_CXICON:
    case SV_CYICON: return 32;
    default: return 0;
    }
}

}  // extern "C"
