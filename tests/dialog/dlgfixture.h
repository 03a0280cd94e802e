// dlgfixture.h — what the dialog tests share: one anchor block and queue
// for the test program, injected input by window, pumping the queue until
// the system is idle, running a modal dialog while a helper thread drives
// it, a modeless dialog for the length of a test, and a log of the commands
// and notifications a dialog received.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "pm/pm.h"
#include "pm/testing.h"
#include "support/modal.h"

namespace dlgtest {

struct Event {
    USHORT msg;  // WM_COMMAND or WM_CONTROL
    USHORT id;
    USHORT code;  // notification code (WM_CONTROL) or command source (WM_COMMAND)
    bool operator==(const Event&) const = default;
};

inline std::vector<Event>& Log() {
    static std::vector<Event> log;
    return log;
}

inline bool Logged(USHORT msg, USHORT id, USHORT code) {
    for (const Event& e : Log())
        if (e.msg == msg && e.id == id && e.code == code) return true;
    return false;
}

inline HMQ& MainQueue() {
    static HMQ q = 0;
    return q;
}

// The platform's own threads (presenter, input) are detached and still run
// while the process's statics are destroyed; holding the system lock from
// the end of the tests keeps them off the dying state.
class HoldLockAtExit : public ::testing::Environment {
public:
    void TearDown() override { ZpmTestHoldSystemLock(); }
};
inline const bool kHoldLockRegistered = (::testing::AddGlobalTestEnvironment(new HoldLockAtExit), true);

class DialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!hab_) {
            hab_ = WinInitialize(0);
            hmq_ = WinCreateMsgQueue(hab_, 0);
            MainQueue() = hmq_;
        }
    }
    void SetUp() override { Log().clear(); }
    static HAB hab_;
    static HMQ hmq_;
};

// Dispatches what is queued here once injected input has arrived.
inline void Pump() {
    ZpmTestWaitIdle();
    QMSG q;
    for (int n = 0; n < 10000 && WinPeekMsg(0, &q, 0, 0, 0, PM_REMOVE); ++n) WinDispatchMsg(0, &q);
}

inline POINTL CentreOf(HWND h) {
    SWP swp{};
    WinQueryWindowPos(h, &swp);
    POINTL p{swp.cx / 2, swp.cy / 2};
    WinMapWindowPoints(h, HWND_DESKTOP, &p, 1);
    return p;
}

inline void ClickAt(POINTL p) {
    ZpmTestInjectMotion(p.x, p.y);
    ZpmTestInjectButton(1, TRUE);
    ZpmTestInjectButton(1, FALSE);
}

inline void Click(HWND h) { ClickAt(CentreOf(h)); }

// Two clicks at desktop point p, `gap` ms apart in injected time from t0.
inline void DoubleClickAt(POINTL p, ULONG t0, ULONG gap) {
    ZpmTestInjectMotion(p.x, p.y);
    for (ULONG i = 0; i < 4; ++i) ZpmTestInjectButtonAt(1, i % 2 == 0, t0 + i * gap);
}

inline void Key(USHORT vk, USHORT chr = 0) { ZpmTestInjectKey(vk, chr, ZPM_KEY_PRESS); }

// The shift state of a key event is read when the event is routed, so the
// modifier is held until the key has been through.
inline void KeyWith(USHORT modifier, USHORT vk, USHORT chr = 0) {
    ZpmTestInjectKey(modifier, 0, ZPM_KEY_DOWN);
    ZpmTestWaitIdle();
    ZpmTestInjectKey(vk, chr, ZPM_KEY_PRESS);
    ZpmTestWaitIdle();
    ZpmTestInjectKey(modifier, 0, ZPM_KEY_UP);
}

inline void Type(const std::string& s) {
    for (char c : s) Key(c == ' ' ? VK_SPACE : 0, USHORT(c));
}

inline HWND Item(HWND dlg, USHORT id) { return WinWindowFromID(dlg, id); }

inline std::string Text(HWND dlg, USHORT id) {
    char buf[256] = {};
    WinQueryDlgItemText(dlg, id, sizeof buf, buf);
    return buf;
}

inline SWP PosOf(HWND h) {
    SWP swp{};
    WinQueryWindowPos(h, &swp);
    return swp;
}

// The screen's colour at desktop point x, y (0xRRGGBB).
inline LONG ScreenPel(LONG x, LONG y) {
    HPS hps = WinGetPS(HWND_DESKTOP);
    POINTL p{x, y};
    LONG rgb = ZpmQueryPelRGB(hps, &p);
    WinReleasePS(hps);
    return rgb;
}

inline USHORT Checked(HWND dlg, USHORT id) {
    return SHORT1FROMMR(WinSendDlgItemMsg(dlg, id, BM_QUERYCHECK, MPVOID, MPVOID));
}

// The dialog a modal test runs; set by the test procedures at WM_INITDLG.
inline std::atomic<HWND>& Current() {
    static std::atomic<HWND> h{0};
    return h;
}

// Runs `show` (which blocks in a modal loop) on this thread while `drive`
// runs on a helper once the dialog is up and the system idle.
inline void WhileModal(const std::function<void()>& show, const std::function<void()>& drive) {
    Current() = 0;
    EXPECT_TRUE(zpmtest::RunModal(MainQueue(), show, [&](HWND) { drive(); }))
        << "the dialog did not come or end";
}

// The system font's line height, which list rows and menus are built on.
inline LONG FontHeight() {
    HPS hps = WinGetPS(HWND_DESKTOP);
    FONTMETRICS fm{};
    GpiQueryFontMetrics(hps, sizeof fm, &fm);
    WinReleasePS(hps);
    return std::max<LONG>(fm.lMaxBaselineExt, fm.lMaxAscender + fm.lMaxDescender);
}

// Snapshots go to ZPM_SNAPSHOT_DIR, else to snapshots/ in the build tree.
inline std::string SnapshotPath(const std::string& name) {
    std::string dir = ".";
    if (const char* d = std::getenv("ZPM_SNAPSHOT_DIR"); d && *d) {
        dir = d;
    } else if (const char* bin = std::getenv("ZPM_BIN_DIR"); bin && *bin) {
        dir = std::string(bin) + "/../snapshots";
        mkdir(dir.c_str(), 0755);
    }
    return dir + "/" + name;
}

// A modeless dialog for the length of a test.
struct Modeless {
    HWND hwnd;
    Modeless(USHORT id, PFNWP proc) : hwnd(WinLoadDlg(HWND_DESKTOP, 0, proc, 0, id, nullptr)) { Pump(); }
    ~Modeless() {
        if (WinIsWindow(0, hwnd)) WinDestroyWindow(hwnd);
        Pump();
    }
};

}  // namespace dlgtest
