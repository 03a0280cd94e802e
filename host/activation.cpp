// activation.cpp — the worker threads of the host bound to the platform and
// to the host's variables: the idle watcher on "\SEM\INPUT.SEM", the
// activation monitor on the saver window and the pointer, the preview ticker
// on the configuration dialog.  The logic lives in idlewatch.cpp,
// monitor.cpp and preview_ticker.cpp.
#include "activation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "activation_engine.h"
#include "desktopbus.h"

namespace {

constexpr USHORT kWatcherStack = 4096;
constexpr USHORT kMonitorStack = 4096;
constexpr USHORT kTickerStack = 2048;
constexpr SHORT kFailNameSize = 50;
// What the monitor sleeps on; cleared to wake it.
constexpr char kMonitorSemName[] = "\\SEM\\ZEPLO\\MONITOR.SEM";

activation::MonitorState& Monitor() {
    static activation::MonitorState state;
    return state;
}

activation::CornerWatch& Corners() {
    static activation::CornerWatch watch;
    return watch;
}

std::atomic<uint32_t> g_inputVerdicts{0};
// Written before the worker threads start, read by every waker.
HSYSSEM g_hsemMonitor = 0;
// What the idle watcher dozes on while input would change nothing but its
// deadline; cleared when the saver shows or the monitor sets IdleFlag.
constexpr char kWatcherSemName[] = "\\SEM\\ZEPLO\\WATCHER.SEM";
HSYSSEM g_hsemWatcher = 0;
// The saver window shows (set before it is mapped), and since when: the
// time is written first, so a watcher that sees the flag sees its time.
std::atomic<bool> g_saverShown{false};
std::atomic<ULONG> g_shownAtMs{0};

void WakeWatcher() {
    if (g_hsemWatcher) DosSemClear(g_hsemWatcher);
}

void SaverShowing(bool shown) {
    if (shown) g_shownAtMs = DosQueryMilliseconds();
    g_saverShown = shown;
    if (shown) WakeWatcher();
}

// The host's own input hook, beside ZEPHOOK's: it notes where each input
// message puts the pointer and wakes the monitor when that is into or out
// of a corner.  It runs in the input thread; it never consumes a message.
BOOL MonitorInputHook(HAB, PQMSG pqmsg, USHORT) {
    if (pqmsg == nullptr) return FALSE;
    switch (pqmsg->msg) {
        case WM_MOUSEMOVE:
        case WM_BUTTON1DOWN:
        case WM_BUTTON2DOWN:
        case WM_BUTTON3DOWN:
        case WM_CHAR:
            if (Corners().note(pqmsg->ptl)) WakeActivationMonitor();
            break;
        default:
            break;
    }
    return FALSE;
}

LONG PointerLevel() { return WinQuerySysValue(HWND_DESKTOP, SV_POINTERLEVEL); }
void ShowPointer(BOOL show) { WinShowPointer(HWND_DESKTOP, show); }

USHORT StartProgram(const char* path) {
    CHAR failName[kFailNameSize] = {};
    RESULTCODES rc{};
    // No arguments, the host's own environment, detached.
    return DosExecPgm(failName, kFailNameSize, EXEC_BACKGROUND, nullptr, nullptr, &rc, path);
}

// Through the client's presentation space: the frame's own clips its client
// away, so filling there would leave the desktop picture on screen.
void BlankSaver(const RECTL& screenRect) {
    HWND target = g_hwndSaverClient != 0 ? g_hwndSaverClient : g_hwndSaver;
    POINTL corners[2] = {{screenRect.xLeft, screenRect.yBottom}, {screenRect.xRight, screenRect.yTop}};
    WinMapWindowPoints(HWND_DESKTOP, target, corners, 2);
    RECTL rect{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    HPS hps = WinGetPS(target);
    WinFillRect(hps, &rect, CLR_BLACK);
    WinReleasePS(hps);
}

const activation::MonitorIo& MonitorIoForPlatform() {
    static const activation::MonitorIo io{
        .queryWindowPos = [](SWP* swp) { return WinQueryWindowPos(g_hwndSaver, swp); },
        .queryPointer = [](POINTL* pt) { WinQueryPointerPos(HWND_DESKTOP, pt); },
        .isVisible = [] { return WinIsWindowVisible(g_hwndSaver); },
        .show =
            [] {
                SaverShowing(true);  // input from now on hides it
                WinShowWindow(g_hwndSaver, TRUE);
                NoteSaverVisibility();
            },
        .hide =
            [] {
                WinShowWindow(g_hwndSaver, FALSE);
                SaverShowing(false);
                NoteSaverVisibility();
            },
        .toTop = [] { WinSetWindowPos(g_hwndSaver, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER); },
        .pointerLevel = PointerLevel,
        .showPointer = ShowPointer,
        .blank = BlankSaver,
        .postDraw =
            [](USHORT first) { return WinPostMsg(g_hwndSaver, UM_DRAWFRAME, MPFROMSHORT(first), MPVOID); },
        .startProgram = StartProgram,
        .beep = [](USHORT hz, USHORT ms) { DosBeep(hz, ms); },
        .nowMs = [] { return DosQueryMilliseconds(); },
    };
    return io;
}

const activation::MonitorHost& MonitorHostVariables() {
    static const activation::MonitorHost host{
        .idleFlag = &IdleFlag,
        .drawFlags = &DrawFlags,
        .hostOptions = &HostOptions,
        .activateCorner = &ActivateCorner,
        .neverCorner = &NeverCorner,
        .programPath = ProgramPath,
        .saverRect = &SaverRect,
        .inhibited = &g_saverInhibited,
        .activateAsked = &g_activateAsked,
        .deactivateAsked = &g_deactivateAsked,
        .inputVerdicts = &g_inputVerdicts,
        .corners = &Corners(),
    };
    return host;
}

// ZEPLO_MONITOR_LOG=FILE: one line per change of the monitor's decision and
// one per cycle of the watcher that input ended, for tests that wait for
// "nothing happens" (a regular file only).
int OpenMonitorLog() {
    const char* path = std::getenv("ZEPLO_MONITOR_LOG");
    if (path == nullptr || *path == '\0') return -1;
    int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    struct stat sb {};
    if (fd >= 0 && (fstat(fd, &sb) != 0 || !S_ISREG(sb.st_mode))) {
        ::close(fd);
        fd = -1;
    }
    if (fd < 0)
        std::fprintf(stderr, "zeplo: ZEPLO_MONITOR_LOG \"%s\" is not a file I can write; no log\n", path);
    return fd;
}

// Opened before the worker threads start.
int g_monitorLog = -1;

void LogLine(const char* what) {
    if (g_monitorLog < 0) return;
    char line[96];
    int n = std::snprintf(line, sizeof line, "%s\n", what);
    [[maybe_unused]] ssize_t w = ::write(g_monitorLog, line, size_t(n));
}

}  // namespace

void IdleWatcher(void) {
    HSEM sem = 0;
    DosOpenSem(&sem, "\\SEM\\INPUT.SEM");
    activation::WatcherIo io{
        .setSem =
            [sem] {
                DosSemSet(sem);
                NoteIdleCountStart();
            },
        .waitSem = [sem](LONG ms) { return DosSemWait(sem, ms); },
        .sleep = [](ULONG ms) { DosSleep(ms); },
        .nowMs = [] { return DosQueryMilliseconds(); },
    };
    auto listening = [](ULONG* since) {
        if (g_saverShown.load()) {
            *since = g_shownAtMs.load();
            return true;
        }
        *since = DosQueryMilliseconds();
        return IdleFlag != 0;
    };
    if (g_hsemWatcher) {
        io.listening = listening;
        io.doze = [listening](LONG ms) {
            // Set before looking: a show after the look ends the wait.
            DosSemSet(g_hsemWatcher);
            ULONG since = 0;
            if (listening(&since)) return USHORT(NO_ERROR);
            return DosSemWait(g_hsemWatcher, ms);
        };
        io.lastInputMs = [sem] {
            ULONG ms = 0;
            // No semaphore, no input: long ago.
            if (DosQuerySemClearTime(sem, &ms) != NO_ERROR) ms = DosQueryMilliseconds() - 0x40000000u;
            return ms;
        };
    }
    for (;;) {
        const activation::WatchVerdict v = activation::WatchCycle(IdleLimit, io);
        if (v.byInput) LogLine("input");
        if (activation::PublishVerdict(v, IdleFlag, g_inputVerdicts)) WakeActivationMonitor();
    }
}

void ActivationMonitor(void) {
    activation::MonitorState& st = Monitor();
    bool logged = false;
    activation::Decision last{};
    st.framesPerSecond = FramesPerSecond();
    st.frameIntervalMs = activation::FrameIntervalMs(st.framesPerSecond);
    const activation::MonitorIo& io = MonitorIoForPlatform();
    const activation::MonitorHost& host = MonitorHostVariables();
    for (;;) {
        // Set before the pass looks: a change while it runs ends the wait at once.
        if (g_hsemMonitor) DosSemSet(g_hsemMonitor);
        const bool flagWasClear = IdleFlag == 0;
        ULONG waitMs = activation::MonitorPass(st, host, io);
        // Set by the pass without a show (an asked activation in the
        // never-activate corner): input must clear it again at once.
        if (flagWasClear && IdleFlag != 0 && !g_saverShown.load()) WakeWatcher();
        if (g_monitorLog >= 0 && (!logged || st.decision != last)) {
            LogLine(activation::DecisionName(last = st.decision));
            logged = true;
        }
        if (waitMs == 0) continue;
        if (!g_hsemMonitor) {
            // Nothing can wake it: look as often as the monitor always did.
            DosSleep(std::min<ULONG>(waitMs, activation::kInactiveSleepMs));
            continue;
        }
        DosSemWait(g_hsemMonitor, waitMs == activation::kUntilWoken
                                      ? SEM_INDEFINITE_WAIT
                                      : LONG(std::min<ULONG>(waitMs, 0x7FFFFFFF)));
    }
}

void PreviewTicker(void) {
    auto parentOf = [](HWND hwnd) { return WinQueryWindow(hwnd, QW_PARENT, FALSE); };
    auto post = [](HWND dlg) { WinPostMsg(dlg, UM_PREVIEWTICK, MPVOID, MPVOID); };
    for (;;) DosSleep(activation::PreviewTick(g_hwndPreview, parentOf, post));
}

void CreatePreviewTicker(void) {
    DosCreateThread(PreviewTicker, &g_tidPreview, kTickerStack);
    DosSuspendThread(g_tidPreview);
}

void StartWorkers(void) {
    g_monitorLog = OpenMonitorLog();
    if (DosCreateSem(CSEM_PRIVATE, &g_hsemMonitor, kMonitorSemName) != NO_ERROR) g_hsemMonitor = 0;
    if (DosCreateSem(CSEM_PRIVATE, &g_hsemWatcher, kWatcherSemName) != NO_ERROR) g_hsemWatcher = 0;
    WinSetHook(g_hab, NULLHANDLE, HK_INPUT, reinterpret_cast<PFN>(&MonitorInputHook), NULLHANDLE);
    DosCreateThread(IdleWatcher, &g_tidIdleWatcher, kWatcherStack);
    DosCreateThread(ActivationMonitor, &g_tidMonitor, kMonitorStack);
    DosSetPrty(PRTYS_THREAD, PRTYC_IDLETIME, 10, g_tidMonitor);
    PIDINFO pi{};
    DosGetPID(&pi);
    DosSetPrty(PRTYS_THREAD, PRTYC_IDLETIME, 20, pi.tid);
}

void SuspendWorkers(void) {
    DosSuspendThread(g_tidMonitor);
    DosSuspendThread(g_tidIdleWatcher);
}

void SuspendMonitor(void) { DosSuspendThread(g_tidMonitor); }

void ResumeMonitor(void) {
    Monitor().restart.store(true);
    WakeActivationMonitor();  // it may have been waiting for a change
    DosResumeThread(g_tidMonitor);
}

void WakeActivationMonitor(void) {
    if (g_hsemMonitor) DosSemClear(g_hsemMonitor);
}

// The monitor computes SaverRect again and asks where the new screen left
// the pointer (a screen change moves it without input).
void SaverRectChanged(void) {
    Monitor().rectPending.store(true);
    WakeActivationMonitor();
}

void HideSaver(void) {
    if (WinIsWindowVisible(g_hwndSaver)) {
        WinShowWindow(g_hwndSaver, FALSE);
        SaverShowing(false);
        NoteSaverVisibility();
        RestorePointer();
    }
}

void RestorePointer(void) { activation::RestorePointerWith(PointerLevel, ShowPointer); }

void DrawFrameServed(void) {
    if (activation::TakeServed(Monitor())) WakeActivationMonitor();
}

unsigned FramesPerSecond(void) {
    static const unsigned fps =
        activation::ParseFramesPerSecond(std::getenv("ZEPLO_FPS"), kDefaultFramesPerSecond);
    return fps;
}
