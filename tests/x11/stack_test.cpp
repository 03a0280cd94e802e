// stack_test.cpp — the whole platform on a private Xvfb with the x11 driver:
// a program's windows and drawing on the real screen, the input hook fed by
// the whole display, double-clicks, and the real cursor following the hide
// level.  Each test is its own process, so the platform starts fresh.
//
// The platform picks its driver when the library loads, so the display must
// be in the environment before the test program starts: main() starts the
// server, then runs the tests in a child process that has it.
#include <gtest/gtest.h>  // before Xlib, whose macros it trips on
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#include "drivers/x11/x11testing.h"
#include "peer.h"
#include "pm/pm.h"
#include "support/xvfb.h"

namespace {

using zpmtest::MovePointer;
using zpmtest::RunTool;
using zpmtest::SetRoot;

constexpr int kW = 1024, kH = 768;

struct Seen {
    USHORT msg;
    POINTL pos;
};

std::mutex g_mu;
std::vector<Seen> g_hook;      // what the input hook saw
std::vector<USHORT> g_window;  // what the test window got
LONG g_paint = -100;           // colour the window paints itself, or none

BOOL HookProc(HAB hab, PQMSG q, USHORT) {
    POINTL p{};
    WinQueryMsgPos(hab, &p);
    std::lock_guard<std::mutex> g(g_mu);
    g_hook.push_back({q->msg, p});
    return FALSE;
}

MRESULT WindowProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    {
        std::lock_guard<std::mutex> g(g_mu);
        g_window.push_back(msg);
    }
    if (msg == WM_PAINT) {
        RECTL r{};
        HPS hps = WinBeginPaint(hwnd, 0, &r);
        if (g_paint != -100) WinFillRect(hps, &r, g_paint);  // else the desktop stays visible
        WinEndPaint(hps);
        return nullptr;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class X11Stack : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(peer_.ok());
        hab_ = WinInitialize(0);
        hmq_ = WinCreateMsgQueue(hab_, 0);
        ASSERT_NE(hmq_, 0u);
        ASSERT_TRUE(WinRegisterClass(hab_, "ZplX11Test", WindowProc, 0, 0));
    }
    // A thread has one queue: without this the next test in the same
    // process could not create its own.
    void TearDown() override {
        if (hwnd_) WinDestroyWindow(hwnd_);
        if (hmq_) WinDestroyMsgQueue(hmq_);
        if (hab_) WinTerminate(hab_);
    }

    // A full-screen top-level window without a frame: what a saver shows.
    void showSaverWindow() {
        hwnd_ = WinCreateWindow(HWND_DESKTOP, "ZplX11Test", "", 0, 0, 0, kW, kH, 0, HWND_TOP, 1, nullptr,
                                nullptr);
        ASSERT_NE(hwnd_, 0u);
        WinShowWindow(hwnd_, TRUE);
        WinSetFocus(HWND_DESKTOP, hwnd_);
    }

    // Serves this thread's messages until `done` holds, up to a deadline.
    bool pumpUntil(const std::function<bool()>& done, int ms = 10000) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            QMSG q;
            while (WinPeekMsg(hab_, &q, 0, 0, 0, PM_REMOVE)) WinDispatchMsg(hab_, &q);
            if (done()) return true;
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    void pumpFor(int ms) {
        pumpUntil([] { return false; }, ms);
    }

    bool hookSaw(USHORT msg, const std::function<bool(const POINTL&)>& where = nullptr) {
        std::lock_guard<std::mutex> g(g_mu);
        return std::any_of(g_hook.begin(), g_hook.end(),
                           [&](const Seen& s) { return s.msg == msg && (!where || where(s.pos)); });
    }
    static std::vector<USHORT> windowButtons() {
        std::lock_guard<std::mutex> g(g_mu);
        std::vector<USHORT> out;
        for (USHORT m : g_window)
            if (m >= WM_BUTTON1DOWN && m <= WM_BUTTON3DBLCLK) out.push_back(m);
        return out;
    }
    static void clearSeen() {
        std::lock_guard<std::mutex> g(g_mu);
        g_hook.clear();
        g_window.clear();
    }

    uint32_t waitScreen(int x, int yUp, uint32_t want) {
        uint32_t v = 0;
        pumpUntil([&] { return (v = peer_.pixel(x, kH - 1 - yUp)) == want; });
        return v;
    }

    zpmtest::Peer peer_;
    HAB hab_ = 0;
    HMQ hmq_ = 0;
    HWND hwnd_ = 0;
};

TEST_F(X11Stack, DrawingReachesTheScreenAndHidingGivesTheDesktopBack) {
    ASSERT_TRUE(SetRoot("#102030"));
    ASSERT_EQ(peer_.waitPixel(5, 5, 0x102030), 0x102030u);
    showSaverWindow();
    HPS hps = WinGetPS(hwnd_);
    uint32_t red = uint32_t(GpiQueryRGBColor(hps, 0, CLR_RED));
    RECTL box{100, 100, 300, 200};
    WinFillRect(hps, &box, CLR_RED);
    WinReleasePS(hps);
    EXPECT_EQ(waitScreen(150, 150, red), red);
    EXPECT_EQ(waitScreen(299, 199, red), red);
    // The window paints nothing else: it shows the desktop it covered.
    EXPECT_EQ(waitScreen(300, 150, 0x102030), 0x102030u);
    EXPECT_EQ(waitScreen(5, 5, 0x102030), 0x102030u);
    peer_.snapshot("stack-saver-box");
    Window saver = zpm::x11test::XWindowOf(zpm::x11test::PlatformDriver(), hwnd_);
    ASSERT_NE(saver, 0u);
    EXPECT_TRUE(peer_.overrideRedirect(saver));

    WinShowWindow(hwnd_, FALSE);
    EXPECT_EQ(waitScreen(150, 150, 0x102030), 0x102030u);
    peer_.snapshot("stack-saver-hidden");
    // Shown again it keeps what was drawn into the screen, not the desktop.
    WinShowWindow(hwnd_, TRUE);
    hps = WinGetPS(hwnd_);
    RECTL all{0, 0, kW, kH};
    WinFillRect(hps, &all, CLR_RED);
    WinReleasePS(hps);
    EXPECT_EQ(waitScreen(5, 5, red), red);
    EXPECT_EQ(waitScreen(kW - 1, kH - 1, red), red);
}

TEST_F(X11Stack, AFramedWindowIsAManagedWindowThatTheDesktopCanClose) {
    ASSERT_TRUE(SetRoot("#406080"));
    ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER;
    HWND client = 0;
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "ZplX11Test", "Zeplo Setup", 0, 0, 0, &client);
    ASSERT_NE(frame, 0u);
    WinSetWindowPos(frame, HWND_TOP, 200, 200, 400, 300, SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ACTIVATE);
    zpm::Driver& d = zpm::x11test::PlatformDriver();
    Window xwin = 0;
    ASSERT_TRUE(pumpUntil([&] { return (xwin = zpm::x11test::XWindowOf(d, frame)) != 0; }));
    zpm::x11test::Sync(d);
    EXPECT_FALSE(peer_.overrideRedirect(xwin));
    EXPECT_EQ(peer_.textProperty(xwin, "_NET_WM_NAME", "UTF8_STRING"), "Zeplo Setup");
    // The platform paints its own frame and title bar into the window.
    ASSERT_TRUE(pumpUntil([&] { return peer_.pixel(300, kH - 500 + 5) != 0x406080; }));
    pumpFor(200);
    peer_.snapshot("stack-framed-window");

    clearSeen();
    peer_.requestClose(xwin);
    EXPECT_TRUE(pumpUntil([&] {
        std::lock_guard<std::mutex> g(g_mu);
        return std::count(g_window.begin(), g_window.end(), WM_CLOSE) > 0;
    })) << "the close request never reached the client";
    WinDestroyWindow(frame);
}

TEST_F(X11Stack, InputOverAnotherApplicationReachesTheHook) {
    ASSERT_TRUE(WinSetHook(hab_, 0, HK_INPUT, reinterpret_cast<PFN>(HookProc), 0));
    peer_.openWindow(300, 200, 300, 300, 0x00ff00);
    XSetInputFocus(peer_.display(), peer_.stacking().back(), RevertToPointerRoot, CurrentTime);
    XSync(peer_.display(), False);
    ASSERT_TRUE(MovePointer(400, 300));
    pumpFor(100);
    clearSeen();

    ASSERT_EQ(RunTool({"xdotool", "mousemove_relative", "--sync", "4", "0"}), 0);
    EXPECT_TRUE(pumpUntil([&] {
        return hookSaw(WM_MOUSEMOVE, [](const POINTL& p) { return p.x == 404 && p.y == kH - 1 - 300; });
    }));
    ASSERT_EQ(RunTool({"xdotool", "click", "1"}), 0);
    EXPECT_TRUE(pumpUntil([&] { return hookSaw(WM_BUTTON1DOWN); }));
    ASSERT_EQ(RunTool({"xdotool", "click", "3"}), 0);
    EXPECT_TRUE(pumpUntil([&] { return hookSaw(WM_BUTTON2DOWN); }));
    ASSERT_EQ(RunTool({"xdotool", "key", "c"}), 0);
    EXPECT_TRUE(pumpUntil([&] { return hookSaw(WM_CHAR); }));
    WinReleaseHook(hab_, 0, HK_INPUT, reinterpret_cast<PFN>(HookProc), 0);
}

TEST_F(X11Stack, AWarpReachesNoHook) {
    ASSERT_TRUE(WinSetHook(hab_, 0, HK_INPUT, reinterpret_cast<PFN>(HookProc), 0));
    ASSERT_TRUE(MovePointer(10, 10));
    pumpFor(200);
    clearSeen();
    WinSetPointerPos(HWND_DESKTOP, 500, 400);
    POINTL p{};
    ASSERT_TRUE(WinQueryPointerPos(HWND_DESKTOP, &p));
    EXPECT_EQ(p.x, 500);
    EXPECT_EQ(p.y, 400);
    pumpFor(300);
    EXPECT_FALSE(hookSaw(WM_MOUSEMOVE)) << "the warp reached the hook";
    // Real motion afterwards does, from where the warp left the pointer.
    ASSERT_EQ(RunTool({"xdotool", "mousemove_relative", "--sync", "1", "0"}), 0);
    EXPECT_TRUE(pumpUntil(
        [&] { return hookSaw(WM_MOUSEMOVE, [](const POINTL& q) { return q.x == 501 && q.y == 400; }); }));
    WinReleaseHook(hab_, 0, HK_INPUT, reinterpret_cast<PFN>(HookProc), 0);
}

TEST_F(X11Stack, OneClickIsAPressAndTwoAreADoubleClick) {
    showSaverWindow();
    ASSERT_TRUE(MovePointer(200, 200));
    pumpFor(100);
    clearSeen();
    ASSERT_EQ(RunTool({"xdotool", "click", "1"}), 0);
    ASSERT_TRUE(pumpUntil([&] { return windowButtons().size() >= 2; }));
    EXPECT_EQ(windowButtons(), (std::vector<USHORT>{WM_BUTTON1DOWN, WM_BUTTON1UP}))
        << "one click over our window made a double-click: the hooks' copy of the press (toHooks only) "
           "must not count as a first click";

    // Past the double-click time, a fresh pair.
    pumpFor(700);
    clearSeen();
    ASSERT_EQ(RunTool({"xdotool", "click", "--repeat", "2", "--delay", "60", "1"}), 0);
    ASSERT_TRUE(pumpUntil([&] { return windowButtons().size() >= 4; }));
    EXPECT_EQ(windowButtons(),
              (std::vector<USHORT>{WM_BUTTON1DOWN, WM_BUTTON1UP, WM_BUTTON1DBLCLK, WM_BUTTON1UP}));
}

TEST_F(X11Stack, KeysReachTheFocusedWindow) {
    showSaverWindow();
    ASSERT_TRUE(MovePointer(200, 200));
    pumpFor(100);
    clearSeen();
    ASSERT_EQ(RunTool({"xdotool", "key", "q"}), 0);
    EXPECT_TRUE(pumpUntil([&] {
        std::lock_guard<std::mutex> g(g_mu);
        return std::count(g_window.begin(), g_window.end(), WM_CHAR) >= 2;  // down and up
    }));
}

TEST_F(X11Stack, TheRealCursorFollowsTheHideLevel) {
    zpm::Driver& d = zpm::x11test::PlatformDriver();
    ASSERT_STREQ(d.name(), "x11");
    struct Step {
        BOOL show;
        LONG level;
        bool hidden;
    };
    const Step steps[] = {
        {FALSE, 1, true}, {FALSE, 2, true}, {TRUE, 1, true}, {TRUE, 0, false}, {TRUE, 0, false}};
    for (const Step& s : steps) {
        WinShowPointer(HWND_DESKTOP, s.show);
        EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_POINTERLEVEL), s.level);
        EXPECT_TRUE(pumpUntil([&] { return zpm::x11test::CursorHidden(d) == s.hidden; }))
            << "level " << s.level;
        EXPECT_EQ(zpm::x11test::CursorHidesOutstanding(d), s.hidden ? 1 : 0);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (int rc = zpmtest::RunUnderOwnXvfb(argc, argv, "stack", kW, kH); rc >= 0) return rc;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
