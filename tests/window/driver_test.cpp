// What the display driver is told: top-level windows shown (after the screen
// under them was captured), moved, retitled, raised, focused, hidden and
// destroyed; and drawing reaching it as presented damage.
#include <chrono>
#include <functional>
#include <sstream>

#include "winfixture.h"

using namespace wintest;

namespace {

std::vector<std::string> DriverLog() {
    char buf[8192];
    ZpmTestTakeDriverLog(buf, sizeof buf);
    std::vector<std::string> lines;
    std::istringstream in(buf);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

std::string H(HWND h) { return std::to_string(h); }

class WinDriverTest : public WinTest {
protected:
    void SetUp() override {
        WinTest::SetUp();
        W = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
        Hs = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
        DriverLog();
    }
    LONG W = 0, Hs = 0;
};

TEST_F(WinDriverTest, TopLevelLifeAsTheDriverSeesIt) {
    ULONG fcf = FCF_TITLEBAR | FCF_BORDER;
    HWND client = 0;
    HWND f = WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, kRecClass, "One", 0, 0, 0, &client);
    HWND other = make(HWND_DESKTOP, 0, 0, 5, 5);
    DriverLog();
    struct Step {
        std::function<void()> act;
        std::vector<std::string> want;
    } steps[] = {
        {[&] { WinSetWindowPos(f, 0, 10, 20, 100, 50, SWP_MOVE | SWP_SIZE); },
         {}},  // hidden: nothing to show
        {[&] { WinShowWindow(f, TRUE); },
         {"capture 10," + std::to_string(Hs - 70) + ",110," + std::to_string(Hs - 20),
          "shown " + H(f) + " 10,20,110,70 titled \"One\""}},
        {[&] { WinSetWindowText(f, "Two"); }, {"changed " + H(f) + " 10,20,110,70 titled \"Two\""}},
        {[&] { WinSetWindowPos(f, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER); }, {"raised " + H(f)}},
        {[&] { WinSetWindowPos(f, 0, 0, 0, 0, 0, SWP_ZORDER); }, {}},  // no place named: stays
        {[&] { WinSetWindowPos(f, HWND_BOTTOM, 0, 0, 0, 0, SWP_ZORDER); },
         {"raised " + H(f), "raised " + H(other)}},  // lowered: re-stack what is above it
        {[&] { WinSetWindowPos(f, other, 0, 0, 0, 0, SWP_ZORDER); }, {}},  // already just below it
        {[&] { WinSetWindowPos(f, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER); }, {"raised " + H(f)}},
        {[&] { WinSetWindowPos(f, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER); }, {}},  // already on top
        {[&] { WinSetWindowPos(f, 0, 0, 0, 0, 0, SWP_MOVE); },
         {"changed " + H(f) + " 0,0,100,50 titled \"Two\""}},
        {[&] { WinSetFocus(HWND_DESKTOP, client); }, {"focused " + H(f)}},
        {[&] { WinShowWindow(f, FALSE); }, {"hidden " + H(f)}},
        {[&] { WinDestroyWindow(f); }, {"destroyed " + H(f)}},
    };
    int i = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(i++);
        s.act();
        EXPECT_EQ(DriverLog(), s.want);
    }
    (void)other;
}

TEST_F(WinDriverTest, AFullScreenWindowSaysSo) {
    HWND client = 0;
    ULONG fcf = FCF_ICON | FCF_TASKLIST;
    HWND f = WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, kRecClass, "", 0, 0, 0, &client);
    made_.push_back(f);
    WinSetWindowPos(f, 0, 0, 0, SHORT(W), SHORT(Hs), SWP_SIZE | SWP_MOVE | SWP_SHOW);
    std::vector<std::string> log = DriverLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "capture 0,0," + std::to_string(W) + "," + std::to_string(Hs));
    EXPECT_EQ(log[1], "shown " + H(f) + " 0,0," + std::to_string(W) + "," + std::to_string(Hs) + " cover");
}

TEST_F(WinDriverTest, DrawingIsPresentedAsDamage) {
    HWND w = make(HWND_DESKTOP, 30, 40, 20, 10);
    pump();
    // Counted before drawing: the presenter runs on its own thread and may
    // present the drawing before this thread looks again.
    ULONG before = ZpmTestPresented(nullptr);
    // Nothing painted the new window, but drawing into it must reach the screen.
    HPS hps = WinGetPS(w);
    RECTL r{0, 0, 20, 10};
    WinFillRect(hps, &r, CLR_RED);
    WinReleasePS(hps);
    RECTL want{30, 40, 50, 50};
    RECTL box{};
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        RECTL b;
        if (ZpmTestPresented(&b) > before) {
            WinUnionRect(0, &box, &box, &b);
            RECTL covered;
            WinUnionRect(0, &covered, &box, &want);
            if (WinEqualRect(0, &covered, &box)) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    RECTL inter;
    ASSERT_TRUE(WinIntersectRect(0, &inter, &box, &want));
    EXPECT_TRUE(WinEqualRect(0, &inter, &want))
        << box.xLeft << "," << box.yBottom << "," << box.xRight << "," << box.yTop;
}

}  // namespace
