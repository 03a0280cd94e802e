// startup.cpp — the program zeplo: start-up, the message loop and the
// shutdown, in the order the steps run.  Start reading the host here; main()
// lists the steps, each a function below.  The settings are in settings.cpp,
// the command line in cmdline.cpp, the saver window and the module it draws
// with in saverwin.cpp and modhost.cpp, the worker threads in activation.cpp,
// the start-up dialogs in dlgstart.cpp.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "ZEPLODLG.h"
#include "activation.h"
#include "cmdline.h"
#include "desktopbus.h"
#include "dialogs.h"
#include "hoststate.h"
#include "modhost.h"
#include "saverwin.h"
#include "settings.h"
#include "signals.h"

namespace {

constexpr const char* kInputSemName = "\\SEM\\INPUT.SEM";
constexpr const char* kHookModule = "ZEPHOOK";
constexpr const char* kHookExport = "ZEPLOINPUTHOOK";
constexpr const char* kFatalCaption = "Zeplo! fatal error:";

// A run that ended in order after a reported failure still ends with 1.
int g_endCode = 0;

// --help and --version answer before anything starts; notes go to stderr.
CommandLineResult ReadCommandLine(int argc, char** argv) {
    CommandLineResult r = ParseCommandLine(std::span<const char* const>(argv + 1, argc > 0 ? argc - 1 : 0));
    if (r.action != CommandLineAction::Run) {
        std::fputs((r.action == CommandLineAction::Help ? UsageText() : VersionText()).c_str(), stdout);
        EndProgram(0);
    }
    for (const std::string& note : r.notes) std::fprintf(stderr, "%s\n", note.c_str());
    return r;
}

// Without a display the saver would run unseen and hold the semaphore that
// makes the real start at login report "already running".
void CheckDisplay() {
    const char* driver = std::getenv("ZPM_DRIVER");
    const char* display = std::getenv("DISPLAY");
    if ((driver && *driver) || (display && *display)) return;
    std::fputs("zeplo: no X display (set DISPLAY, or ZPM_DRIVER=headless)\n", stderr);
    EndProgram(1);
}

void CreateSaverWindow() {
    g_hab = WinInitialize(0);
    g_hmq = WinCreateMsgQueue(g_hab, 0);
    if (g_hab == 0 || g_hmq == 0) {
        std::fputs("zeplo: the window system could not be started\n", stderr);
        EndProgram(1);
    }
    // CS_OWNPS: what a module set in one frame (the star field's colour) is
    // still in force in the next, though each frame gets its own WinGetPS.
    WinRegisterClass(g_hab, kSaverClass, SaverWndProc, CS_SIZEREDRAW | CS_OWNPS, 0);

    ULONG frameFlags = FCF_ICON | FCF_TASKLIST;
    // The signal thread waits for this handle, so it is published atomically.
    std::atomic_ref<HWND>(g_hwndSaver)
        .store(WinCreateStdWindow(HWND_DESKTOP, 0, &frameFlags, kSaverClass, "", 0, 0, ID_ZEPLOICON,
                                  &g_hwndSaverClient));
    SWP desktop{};
    WinQueryWindowPos(HWND_DESKTOP, &desktop);
    WinSetWindowPos(g_hwndSaver, 0, desktop.x, desktop.y, desktop.cx, desktop.cy,
                    SWP_SIZE | SWP_MOVE | SWP_HIDE | SWP_ACTIVATE);
}

// A second copy stops here: the semaphore is the host's "I am running".
// Any other failure ends the start too: without the semaphore no input
// would ever reach the watcher, and the saver could not be woken.
void CreateInputSemaphore() {
    USHORT rc = DosCreateSem(CSEM_PUBLIC, &g_hsemInput, kInputSemName);
    if (rc == ERROR_ALREADY_EXISTS) {
        ReportError(g_hwndSaver, "Zeplo! is already running.",
                    "Zeplo has detected an error:", ERROR_ALREADY_EXISTS);
        EndProgram(1);
    }
    if (rc != NO_ERROR) {
        ReportError(g_hwndSaver, "Zeplo! can not create its input semaphore.", kFatalCaption, rc);
        EndProgram(rc);
    }
    DosSemSet(g_hsemInput);
}

void LoadHookLibrary() {
    char failName[100] = {};
    USHORT rc = DosLoadModule(failName, sizeof failName, kHookModule, &g_hmodHook);
    if (rc != 0) {
        ReportError(g_hwndSaver, "Can not find ZEPHOOK.DLL", kFatalCaption, rc);
        EndProgram(1);
    }
    // Without its procedure no input would ever hide the saver again, so a
    // hook library that lacks it is as unusable as a missing one.
    g_hookResolved = DosGetProcAddr(g_hmodHook, kHookExport, &g_pfnHook);
    if (g_hookResolved != 0) {
        ReportError(g_hwndSaver, "Can not find ZEPHOOK.DLL", kFatalCaption, g_hookResolved);
        EndProgram(1);
    }
}

void ShowTimeoutWarning() {
    if (HostOptions & HO_TIMEOUTWARN)
        WinDlgBox(HWND_DESKTOP, g_hwndSaver, TimeoutWarnDlgProc, 0, IDD_TIMEOUTWARN, nullptr);
}

void ShowMainDialog() {
    if (!(HostOptions & HO_NOMAINDLG))
        WinDlgBox(HWND_DESKTOP, g_hwndSaver, MainDlgProc, 0, IDD_MAIN, nullptr);
    // A close request during the dialogs ends the program before it runs.
    if (SaverStopping() || CloseSignalled()) HostOptions = BYTE(HostOptions | HO_NORUN);
}

void CheckModulesInstalled() {
    if (ModuleCount == 0 && !(HostOptions & HO_NORUN)) {
        // An unreadable profile is not an unconfigured one: the platform
        // has said why on stderr.
        const char* text =
            ProfileReadable() ? "Please configure Zeplo! before running." : "Can not read the profile.";
        ReportError(g_hwndSaver, text, kFatalCaption, 1);
        HostOptions = BYTE(HostOptions | HO_NORUN);
        g_endCode = 1;
    }
}

void BindSelectedModule() {
    if (ModuleCount == 0) return;
    USHORT rc = BindCurrentModule();
    if (rc != 0) {
        ReportError(g_hwndSaver, "Can not load specified DLL", kFatalCaption, rc);
        EndProgram(rc);
    }
    CallModuleInit(g_hwndSaver);
    SetCurrentModuleReady(true);
}

void InstallHook(BOOL install) {
    if (install) {
        if (g_hookResolved == 0) WinSetHook(g_hab, NULLHANDLE, HK_INPUT, g_pfnHook, g_hmodHook);
    } else {
        WinReleaseHook(g_hab, NULLHANDLE, HK_INPUT, g_pfnHook, g_hmodHook);
    }
}

void RunMessageLoop() {
    QMSG qmsg{};
    while (WinGetMsg(g_hab, &qmsg, 0, 0, 0)) WinDispatchMsg(g_hab, &qmsg);
}

void Run() {
    StartWorkers();
    InstallHook(TRUE);
    StartDesktopBus();
    // A close request that came while the module was being bound.
    if (SaverStopping()) return;
    RunMessageLoop();
}

// The main thread draws in idle time only, but ending is not idle work: on a
// busy machine it would not save within the grace a lost display leaves.
// Leaving the idle class needs privileges; without them it stays.
void EndAtRegularPriority() {
    PIDINFO pi{};
    DosGetPID(&pi);
    DosSetPrty(PRTYS_THREAD, PRTYC_REGULAR, 0, pi.tid);
}

int Shutdown() {
    EndAtRegularPriority();
    StopDesktopBus();
    DosSemClear(g_hsemInput);
    DosCloseSem(g_hsemInput);
    if (CurrentModuleLoaded()) {
        SetCurrentModuleReady(false);
        CallModuleTerm(g_hwndSaver);
    }
    InstallHook(FALSE);
    WinBroadcastMsg(HWND_DESKTOP, WM_NULL, MPVOID, MPVOID, BMSG_POST | BMSG_DESCENDANTS);
    DosFreeModule(g_hmodHook);
    if (CurrentModuleLoaded()) DosFreeModule(g_hmodCurrent);
    SaveSettings();
    WinDestroyWindow(g_hwndSaver);
    WinDestroyMsgQueue(g_hmq);
    // The platform's WinTerminate gives TRUE on success; Linux wants 0.
    const bool terminated = WinTerminate(g_hab);
    const bool fatalStatus =
        DrawStatus == DS_BITMAPNOTFOUND || DrawStatus == DS_NORESOURCEDLL || DrawStatus == DS_NOBITMAPHPS;
    return terminated && !fatalStatus ? g_endCode : 1;
}

}  // namespace

// The program's description, under the name the platform looks for.
extern "C" PM_API const char ZpmDescription[] = "Zeplo! Screen Saver";

int main(int argc, char** argv) {
    // zeplo --activate and the like talk to the running saver and end.
    if (int rc = RunControlCommand(argc, argv); rc >= 0) return rc;
    const CommandLineResult commandLine = ReadCommandLine(argc, argv);
    CheckDisplay();
    StartCloseOnSignals();
    LoadSettings();
    IdleLimit = 60;
    ApplyCommandLine(commandLine);
    CreateSaverWindow();
    CreateInputSemaphore();
    LoadHookLibrary();
    ShowTimeoutWarning();
    CreatePreviewTicker();
    ShowMainDialog();
    CheckModulesInstalled();
    BindSelectedModule();
    if (!(HostOptions & HO_NORUN)) Run();
    return Shutdown();
}
