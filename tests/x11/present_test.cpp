// present_test.cpp — what the X window shows equals the framebuffer, after
// frames of lines at every angle, clipped by the screen's edges and by a
// window above, drawn while the presenter sends earlier frames.  Read back
// by a second client; a pixel that the damage missed, or that the clipped
// line path wrote outside its damage, stays stale and shows here.
//
// The platform picks its driver when the library loads: main() starts the
// server and runs the tests in a child process that has it.
#include <gtest/gtest.h>  // before Xlib, whose macros it trips on
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

#include "drivers/x11/x11testing.h"
#include "peer.h"
#include "pm/pm.h"
#include "support/xvfb.h"

namespace {

// The size the stale fragments were once seen at.
constexpr int kW = 1280, kH = 800;

// Drawn by the window procedure, as a saver module draws its frames.
constexpr USHORT kDrawLine = WM_USER, kDrawAndSleep = WM_USER + 1;
std::mt19937 g_rng(5);
std::atomic<bool> g_seen{false};
bool g_seenWhileSleeping = false;

void DrawLineFrame(HWND hwnd) {
    HPS hps = WinGetPS(hwnd);
    POINTL a{LONG(g_rng() % kW), LONG(g_rng() % kH)}, b{LONG(g_rng() % kW), LONG(g_rng() % kH)};
    GpiSetColor(hps, LONG(1 + g_rng() % 15));
    GpiMove(hps, &a);
    GpiLine(hps, &b);
    WinReleasePS(hps);
}

MRESULT WindowProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    if (msg == kDrawLine) {
        DrawLineFrame(hwnd);
        return nullptr;
    }
    if (msg == kDrawAndSleep) {
        HPS hps = WinGetPS(hwnd);
        RECTL r{100, 100, 200, 200};
        WinFillRect(hps, &r, CLR_RED);
        WinReleasePS(hps);
        // A module pausing inside its draw call: what it drew shows meanwhile.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!g_seen.load() && std::chrono::steady_clock::now() < end) DosSleep(10);
        g_seenWhileSleeping = g_seen.load();
        return nullptr;
    }
    if (msg == WM_PAINT) {
        RECTL r{};
        HPS hps = WinBeginPaint(hwnd, 0, &r);
        if (WinQueryWindowUShort(hwnd, QWS_ID) == 2) WinFillRect(hps, &r, CLR_DARKCYAN);
        WinEndPaint(hps);
        return nullptr;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class X11Present : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(peer_.ok());
        hab_ = WinInitialize(0);
        hmq_ = WinCreateMsgQueue(hab_, 0);
        ASSERT_TRUE(WinRegisterClass(hab_, "ZplPresentTest", WindowProc, 0, 0));
    }

    HWND window(LONG x, LONG y, LONG w, LONG h, USHORT id) {
        HWND hwnd = WinCreateWindow(HWND_DESKTOP, "ZplPresentTest", "", 0, x, y, w, h, 0, HWND_TOP, id,
                                    nullptr, nullptr);
        WinShowWindow(hwnd, TRUE);
        return hwnd;
    }

    void pump() {
        QMSG q;
        while (WinPeekMsg(hab_, &q, 0, 0, 0, PM_REMOVE)) WinDispatchMsg(hab_, &q);
    }

    // Pixels where the X screen differs from the framebuffer, once the
    // presenter has had the time to catch up (polled up to a deadline).
    size_t differences(int* firstX, int* firstY) {
        size_t wrong = 0;
        peer_.eventually([&] {
            pump();
            int w = 0, h = 0;
            std::vector<uint32_t> shown = peer_.screen(&w, &h);
            std::vector<uint32_t> fb(shown.size());
            if (!zpm::x11test::CopyFramebuffer(zpm::x11test::PlatformDriver(), fb.data(), w, h)) return false;
            wrong = 0;
            for (size_t i = 0; i < fb.size(); ++i)
                if ((shown[i] & 0xffffff) != (fb[i] & 0xffffff) && wrong++ == 0) {
                    *firstX = int(i % size_t(w));
                    *firstY = int(i / size_t(w));
                }
            return wrong == 0;
        });
        return wrong;
    }

    zpmtest::Peer peer_;
    HAB hab_ = 0;
    HMQ hmq_ = 0;
};

TEST_F(X11Present, TheScreenShowsTheFramebufferAfterFramesOfLines) {
    HWND saver = window(0, 0, kW, kH, 1);
    // A window above the saver: its lines are clipped to the rectangles around it.
    HWND cover = window(500, 300, 230, 170, 2);
    ASSERT_NE(saver, 0u);
    ASSERT_NE(cover, 0u);
    pump();
    HPS hps = WinGetPS(saver);
    std::mt19937 rng(19);
    // Ends inside, near the edges and far outside, so every clipping edge and
    // every slope is met; each frame draws a line and erases an older one,
    // as the flex savers do, some with exclusive-or.
    auto end = [&]() -> POINTL {
        std::uniform_int_distribution<LONG> near(-40, kW + 40), far(-3 * kW, 4 * kW);
        bool outside = rng() % 4 == 0;
        LONG x = outside ? far(rng) : near(rng), y = outside ? far(rng) * kH / kW : near(rng) * kH / kW;
        return {x, y};
    };
    std::vector<std::pair<POINTL, POINTL>> drawn;
    for (int frame = 0; frame < 400; ++frame) {
        POINTL a = end(), b = end();
        if (frame % 7 == 0) b = {a.x + LONG(rng() % 5) - 2, a.y + LONG(rng() % 200) - 100};   // steep
        if (frame % 11 == 0) b = {a.x + LONG(rng() % 300) - 150, a.y + LONG(rng() % 3) - 1};  // shallow
        GpiSetMix(hps, frame % 5 == 0 ? FM_XOR : FM_OVERPAINT);
        GpiSetColor(hps, 1 + frame % 15);
        GpiMove(hps, &a);
        GpiLine(hps, &b);
        drawn.push_back({a, b});
        if (drawn.size() > 20) {
            GpiSetMix(hps, FM_OVERPAINT);
            GpiSetColor(hps, CLR_BLACK);
            GpiMove(hps, &drawn.front().first);
            GpiLine(hps, &drawn.front().second);
            drawn.erase(drawn.begin());
        }
        if (frame % 3 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        pump();
    }
    WinReleasePS(hps);
    int x = -1, y = -1;
    EXPECT_EQ(differences(&x, &y), 0u) << "first at " << x << "," << y;
    peer_.snapshot("present-lines");
    WinDestroyWindow(cover);
    WinDestroyWindow(saver);
}

// Frames drawn by a window procedure reach the screen from the drawing
// thread when each dispatch ends; a burst faster than the display's rate
// is left to the presenter, which shows the rest at its next slot.
TEST_F(X11Present, FramesDrawnInsideDispatchesAllReachTheScreen) {
    HWND saver = window(0, 0, kW, kH, 1);
    ASSERT_NE(saver, 0u);
    pump();
    for (int frame = 0; frame < 120; ++frame) {
        WinPostMsg(saver, kDrawLine, nullptr, nullptr);
        if (frame % 8 == 0) {
            pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(frame % 16 == 0 ? 17 : 1));
        }
    }
    pump();
    int x = -1, y = -1;
    EXPECT_EQ(differences(&x, &y), 0u) << "first at " << x << "," << y;
    WinDestroyWindow(saver);
}

// A window procedure that draws and then sleeps before returning has what
// it drew on the screen while it sleeps, not only once it returns.
TEST_F(X11Present, DrawingShowsWhileItsProcedureSleeps) {
    HWND saver = window(0, 0, kW, kH, 1);
    ASSERT_NE(saver, 0u);
    int x = -1, y = -1;
    ASSERT_EQ(differences(&x, &y), 0u) << "first at " << x << "," << y;  // nothing left to present
    g_seen = false;
    std::thread watcher([&] {
        // (150, 150) in the window's coordinates; rows count from the top.
        bool red = peer_.eventually([&] { return peer_.pixel(150, kH - 1 - 150) == 0xff0000u; });
        g_seen = red;
    });
    WinPostMsg(saver, kDrawAndSleep, nullptr, nullptr);
    pump();
    watcher.join();
    EXPECT_TRUE(g_seenWhileSleeping);
    WinDestroyWindow(saver);
}

}  // namespace

int main(int argc, char** argv) {
    if (int rc = zpmtest::RunUnderOwnXvfb(argc, argv, "present", kW, kH); rc >= 0) return rc;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
