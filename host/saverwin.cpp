// saverwin.cpp — the saver window's procedure and the module it draws with.
//
// Draw requests come from the activation monitor (activation.h); the first
// after the window was shown carries DF_FIRSTFRAME in mp1.  A request is
// served only while a module is bound and initialised and the program is not
// stopping: a request still queued when the module is swapped or when the
// program ends is dropped instead of calling into a freed module or raising
// a second error box.  When the screen changes size the window follows it
// (WM_SYSVALUECHANGED).
#include "saverwin.h"

#include <atomic>
#include <utility>

#include "activation.h"
#include "dialogs.h"
#include "hoststate.h"
#include "modhost.h"

namespace {

std::atomic<bool> g_stopping{false};
bool g_moduleReady = false;
bool g_moduleLoaded = false;

struct FatalStatus {
    BYTE status;
    PCSZ text;
    USHORT shownCode;
};
// The shown codes of statuses 1 and 2 are crossed on purpose.
constexpr FatalStatus kFatalStatuses[] = {
    {DS_BITMAPNOTFOUND, "Bitmap not found in DLL", 2},
    {DS_NORESOURCEDLL, "Can't load resource DLL. Not in LIBPATH", 1},
    {DS_NOBITMAPHPS, "Can't create bitmap HPS", 3},
};

// Set when the screen changed size while the saver showed: the next frame
// starts the picture afresh for the new size.  Main thread only.
bool g_restartPicture = false;

void BlankClient() {
    RECTL rect;
    WinQueryWindowRect(g_hwndSaverClient, &rect);
    HPS hps = WinGetPS(g_hwndSaverClient);
    WinFillRect(hps, &rect, CLR_BLACK);
    WinReleasePS(hps);
}

// With every module removed the saver still saves the screen: it blanks
// it once, whatever the options say about clearing, and draws nothing.
void BlankWithoutModule(MPARAM mp1) {
    if (ModuleCount != 0 || !(DrawRequestFlags(mp1) & DF_FIRSTFRAME)) return;
    BlankClient();
}

// The screen changed size: the window covers it again and the corners
// follow (the monitor takes the new rectangle).
void FollowScreen() {
    SWP desktop{};
    WinQueryWindowPos(HWND_DESKTOP, &desktop);
    WinSetWindowPos(g_hwndSaver, 0, desktop.x, desktop.y, desktop.cx, desktop.cy, SWP_SIZE | SWP_MOVE);
    SaverRectChanged();
    if (WinIsWindowVisible(g_hwndSaver)) g_restartPicture = true;
}

void DrawOneFrame(HWND hwndClient, MPARAM mp1) {
    if (std::exchange(g_restartPicture, false)) {
        mp1 = MPFROMSHORT(DF_FIRSTFRAME);
        if (ModuleCount != 0 && !(DrawFlags & DF_RANDOM) && !(HostOptions & HO_NOCLEAR)) BlankClient();
    }
    if (!g_moduleReady || g_stopping) {
        if (!g_stopping) BlankWithoutModule(mp1);
        DrawFrameServed();
        return;
    }
    USHORT flags = USHORT((DrawFlags & ~DF_FIRSTFRAME) | DrawRequestFlags(mp1));
    // The client covers the whole frame and the frame clips its children,
    // so the client's presentation space is the one that reaches the screen.
    HPS hps = WinGetPS(g_hwndSaverClient);
    CallModuleDraw(hps, g_hwndSaver, g_hmodCurrent, flags);
    WinReleasePS(hps);
    DrawFrameServed();

    BYTE status = DrawStatus;
    for (const FatalStatus& f : kFatalStatuses) {
        if (f.status != status) continue;
        g_stopping = true;
        StopSaver();
        ReportError(hwndClient, f.text, "Zeplo! fatal error:", f.shownCode);
        WinPostMsg(g_hwndSaver, WM_QUIT, MPVOID, MPVOID);
        return;
    }
}

void Reconfigure() {
    SuspendMonitor();
    HideSaver();
    if (g_moduleLoaded) {
        SetCurrentModuleReady(false);
        CallModuleTerm(g_hwndSaver);
        DosFreeModule(g_hmodCurrent);
        g_moduleLoaded = false;
    }
    ShowConfigDialog(g_hwndSaver);
    if (ModuleCount != 0) {
        USHORT rc = BindCurrentModule();
        if (rc != 0) {
            ReportError(g_hwndSaver, "Can not load specified DLL", "Zeplo! fatal error:", rc);
            EndProgram(rc);
        }
        CallModuleInit(g_hwndSaver);
        SetCurrentModuleReady(true);
    }
    // With no module left the saver blanks only (DrawOneFrame) until the
    // next reconfiguration or the end; there is nothing to draw with.
    ResumeMonitor();
}

bool InActivateCorner(HWND hwnd, MPARAM mp1) {
    POINTL pt{SHORT(SHORT1FROMMP(mp1)), SHORT(SHORT2FROMMP(mp1))};
    WinMapWindowPoints(hwnd, HWND_DESKTOP, &pt, 1);
    return CornerTest(ActivateCorner, pt.x, pt.y) != 0;
}

}  // namespace

bool SaverStopping() { return g_stopping; }
void SetCurrentModuleReady(bool ready) { g_moduleReady = ready; }
bool CurrentModuleLoaded() { return g_moduleLoaded; }

USHORT BindCurrentModule() {
    USHORT rc = LoadGraphicsModule(SelectedModuleSlot(), &g_hmodCurrent);
    g_moduleLoaded = true;
    // Each module starts from a fresh presentation space, whatever the one
    // before it left set in the saver window's.
    HPS hps = WinGetPS(g_hwndSaverClient);
    GpiResetPS(hps, GRES_ATTRS);
    WinReleasePS(hps);
    return rc;
}

void StopSaver() {
    SuspendWorkers();
    HideSaver();
}

MRESULT EXPENTRY SaverWndProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case UM_DRAWFRAME:
            DrawOneFrame(hwnd, mp1);
            return MRFROMSHORT(0);
        case WM_SYSVALUECHANGED:
            FollowScreen();
            return MRFROMSHORT(0);
        case WM_CLOSE:
            g_stopping = true;
            StopSaver();
            if (WinQuerySysValue(HWND_DESKTOP, SV_POINTERLEVEL) != 0) WinShowPointer(HWND_DESKTOP, TRUE);
            WinPostMsg(hwnd, WM_QUIT, MPVOID, MPVOID);
            return MRFROMSHORT(0);
        case WM_BUTTON1DBLCLK:
            if (!g_stopping && InActivateCorner(hwnd, mp1)) {
                Reconfigure();
                return MRFROMSHORT(0);
            }
            break;
        default:
            break;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
