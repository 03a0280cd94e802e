// The screen: snapshots are PNGs of the screen; a top-level window that
// paints nothing shows the desktop it covers; hiding one gives the desktop
// picture back and makes the windows below repaint; frames draw their
// decorations.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "support/png.h"
#include "support/waitfor.h"
#include "winfixture.h"

using namespace wintest;
using zpmtest::Picture;

namespace {

std::string TempPng(const char* tag) {
    return testing::TempDir() + "zpm-" + tag + "-" + std::to_string(getpid()) + ".png";
}

// Paints the desktop through its presentation space: a checker board of
// 64-pixel squares in cyan and brown, or one colour.
constexpr int kSquare = 64;
void PaintDesktop(LONG a, LONG b) {
    HPS hps = WinGetPS(HWND_DESKTOP);
    LONG w = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), h = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    for (LONG y = 0; y < h; y += kSquare)
        for (LONG x = 0; x < w; x += kSquare) {
            RECTL r{x, y, x + kSquare, y + kSquare};
            WinFillRect(hps, &r, ((x + y) / kSquare) & 1 ? b : a);
        }
    WinReleasePS(hps);
}

uint32_t Checker(int x, int y) { return ((x / kSquare + y / kSquare) & 1) ? 0x808000u : 0x00FFFFu; }

// The screen as a snapshot shows it.
Picture Shot() {
    std::string path = TempPng("shot");
    Picture p;
    EXPECT_TRUE(ZpmTestSnapshot(path.c_str()));
    EXPECT_TRUE(ReadPng(path, &p));
    std::remove(path.c_str());
    return p;
}

LONG g_fill = CLR_RED;
MRESULT EXPENTRY FillProc(HWND h, USHORT m, MPARAM a, MPARAM b) {
    if (m == WM_PAINT) {
        RECTL r;
        HPS hps = WinBeginPaint(h, 0, nullptr);
        WinQueryWindowRect(h, &r);
        WinFillRect(hps, &r, g_fill);
        WinEndPaint(hps);
        TheLog().add({h, m, 0, 0});
        return nullptr;
    }
    return RecordProc(h, m, a, b);
}

class WinScreenTest : public WinTest {
protected:
    void SetUp() override {
        WinTest::SetUp();
        ASSERT_TRUE(WinRegisterClass(hab_, "Fill", FillProc, 0, 0));
        W = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
        H = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    }
    HWND saver(HWND* client, PCSZ cls) {
        ULONG fcf = FCF_ICON | FCF_TASKLIST;
        HWND f = WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, cls, "", 0, 0, 0, client);
        made_.push_back(f);
        WinSetWindowPos(f, 0, 0, 0, SHORT(W), SHORT(H), SWP_SIZE | SWP_MOVE | SWP_HIDE | SWP_ACTIVATE);
        return f;
    }
    LONG W = 0, H = 0;
};

TEST_F(WinScreenTest, SnapshotIsAPngOfTheScreen) {
    PaintDesktop(CLR_CYAN, CLR_BROWN);
    std::string path = TempPng("snap");
    ASSERT_TRUE(ZpmTestSnapshot(path.c_str()));
    Picture p;
    ASSERT_TRUE(ReadPng(path, &p));
    EXPECT_EQ(p.w, W);
    EXPECT_EQ(p.h, H);
    for (auto [x, y] : {std::pair{0, 0}, {W - 1, H - 1}, {17, 3}, {W / 2 + 70, H / 3}})
        EXPECT_EQ(p.at(int(x), int(y)), Checker(int(x), int(y))) << x << "," << y;
    std::remove(path.c_str());
    EXPECT_FALSE(ZpmTestSnapshot("/nonexistent-dir/x.png"));
}

// A snapshot is the picture presented to the display, and it first presents
// what is still pending: here the lock is held throughout, so the presenter
// thread cannot have shown the square before the snapshot asked.
TEST_F(WinScreenTest, SnapshotPresentsWhatIsStillPending) {
    PaintDesktop(CLR_CYAN, CLR_BROWN);
    Shot();
    ZpmTestHoldSystemLock();
    ZpmTestPresented(nullptr);
    const ULONG before = ZpmTestPresented(nullptr);
    const RECTL square{W / 2 - 20, H / 2 - 20, W / 2 + 20, H / 2 + 20};
    HPS hps = WinGetPS(HWND_DESKTOP);
    WinFillRect(hps, &square, CLR_RED);
    WinReleasePS(hps);
    const Picture p = Shot();
    RECTL box{};
    const ULONG after = ZpmTestPresented(&box);
    ZpmTestReleaseSystemLock();
    EXPECT_EQ(after, before + 1);
    EXPECT_TRUE(WinEqualRect(0, &box, &square))
        << box.xLeft << "," << box.yBottom << "," << box.xRight << "," << box.yTop;
    EXPECT_EQ(p.at(int(W / 2), int(H / 2)), 0xFF0000u);
    EXPECT_EQ(p.at(int(W / 2 + 30), int(H / 2)), Checker(int(W / 2 + 30), int(H / 2)));
}

// A reader that waits for the file to be non-empty must never see half a
// picture: the snapshot appears by rename, over a new inode, and leaves no
// temporary behind; what is not a regular file is left alone.
TEST_F(WinScreenTest, SnapshotAppearsWholeByRename) {
    PaintDesktop(CLR_CYAN, CLR_BROWN);
    std::string dir = testing::TempDir() + "zpm-snapdir-" + std::to_string(getpid());
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    std::string path = dir + "/shot.png";
    {
        FILE* f = std::fopen(path.c_str(), "w");
        ASSERT_TRUE(f);
        std::fputs("old", f);
        std::fclose(f);
    }
    struct stat before, after;
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    ASSERT_TRUE(ZpmTestSnapshot(path.c_str()));
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_NE(before.st_ino, after.st_ino);
    Picture p;
    ASSERT_TRUE(ReadPng(path, &p));
    EXPECT_EQ(p.w, W);
    std::string link = dir + "/link.png", target = dir + "/target";
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    EXPECT_FALSE(ZpmTestSnapshot(link.c_str()));
    struct stat ls;
    EXPECT_NE(stat(target.c_str(), &ls), 0) << "wrote through the link";
    std::remove(link.c_str());
    std::remove(path.c_str());
    EXPECT_EQ(rmdir(dir.c_str()), 0) << "something was left in " << dir;
}

TEST_F(WinScreenTest, HidingAFullScreenWindowGivesTheDesktopPictureBack) {
    PaintDesktop(CLR_CYAN, CLR_BROWN);
    HWND client = 0;
    HWND f = saver(&client, "Fill");
    g_fill = CLR_RED;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        WinShowWindow(f, TRUE);
        pump();
        Picture shown = Shot();
        EXPECT_EQ(shown.at(5, 5), 0xFF0000u);
        EXPECT_EQ(shown.at(int(W) - 1, int(H) - 1), 0xFF0000u);
        WinShowWindow(f, FALSE);
        Picture bare = Shot();
        for (auto [x, y] : {std::pair{5, 5}, {int(W) - 1, int(H) - 1}, {300, 200}, {70, 10}})
            EXPECT_EQ(bare.at(x, y), Checker(x, y)) << x << "," << y;
    }
}

TEST_F(WinScreenTest, AWindowThatPaintsNothingShowsTheDesktopUnderIt) {
    PaintDesktop(CLR_CYAN, CLR_BROWN);
    HWND client = 0;
    HWND f = saver(&client, kRecClass);  // default processing only
    WinShowWindow(f, TRUE);
    pump();
    EXPECT_EQ(Shot().at(40, 100), Checker(40, 100));
    WinShowWindow(f, FALSE);
}

TEST_F(WinScreenTest, WindowsUncoveredByAHiddenOneRepaint) {
    PaintDesktop(CLR_DARKGRAY, CLR_DARKGRAY);
    g_fill = CLR_BLUE;
    HWND below = WinCreateWindow(HWND_DESKTOP, "Fill", "", WS_VISIBLE, 0, 0, 200, 200, 0, HWND_TOP, 0,
                                 nullptr, nullptr);
    made_.push_back(below);
    pump();
    g_fill = CLR_GREEN;
    HWND above = WinCreateWindow(HWND_DESKTOP, "Fill", "", WS_VISIBLE, 100, 100, 200, 200, 0, HWND_TOP, 0,
                                 nullptr, nullptr);
    made_.push_back(above);
    pump();
    Picture p = Shot();
    EXPECT_EQ(p.at(150, 150), 0x00FF00u);
    EXPECT_EQ(p.at(50, 50), 0x0000FFu);
    TheLog().take();
    g_fill = CLR_BLUE;
    WinShowWindow(above, FALSE);
    EXPECT_EQ(Shot().at(250, 250), 0x808080u);  // bare desktop at once
    pump();
    EXPECT_EQ(TheLog().take({WM_PAINT}), (std::vector<Row>{{below, WM_PAINT, 0, 0}}));
    EXPECT_EQ(Shot().at(150, 150), 0x0000FFu);
    // Moving a window repaints where it was, too.
    WinSetWindowPos(below, 0, 300, 0, 0, 0, SWP_MOVE);
    pump();
    p = Shot();
    EXPECT_EQ(p.at(50, 50), 0x808080u);
    EXPECT_EQ(p.at(350, 50), 0x0000FFu);
}

TEST_F(WinScreenTest, FramesDrawTheirDecorationsAroundTheClient) {
    PaintDesktop(CLR_DARKGREEN, CLR_DARKGREEN);
    g_fill = CLR_YELLOW;
    ULONG fcf = FCF_TITLEBAR | FCF_SIZEBORDER | FCF_SYSMENU;
    HWND client = 0;
    HWND f = WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, "Fill", "Frame", 0, 0, 0, &client);
    made_.push_back(f);
    WinSetWindowPos(f, 0, 100, 100, 300, 200, SWP_SIZE | SWP_MOVE | SWP_SHOW);
    pump();
    if (const char* keep = std::getenv("ZPM_KEEP_PNG")) ZpmTestSnapshot(keep);
    Picture p = Shot();
    EXPECT_EQ(p.at(250, 200), 0xFFFF00u);  // client
    EXPECT_NE(p.at(101, 200), 0xFFFF00u);  // border
    EXPECT_NE(p.at(101, 200), 0x008000u);
    EXPECT_NE(p.at(250, 290), 0xFFFF00u);  // title bar
    EXPECT_NE(p.at(250, 290), p.at(101, 200));
    EXPECT_EQ(p.at(99, 200), 0x008000u);  // outside
}

}  // namespace

// The display's screen changes size (a monitor plugged in, xrandr): the
// framebuffer, the desktop and the screen size follow, every top-level
// window is told (a frame passes it on to its client), and the windows are
// painted again where their coordinates, which count from the bottom, now
// lie in the taller or shorter framebuffer.
TEST_F(WinScreenTest, AChangedScreenSizeReachesTheFramebufferTheDesktopAndTheWindows) {
    PaintDesktop(CLR_DARKGRAY, CLR_DARKGRAY);
    g_fill = CLR_BLUE;
    HWND small = WinCreateWindow(HWND_DESKTOP, "Fill", "", WS_VISIBLE, 10, 10, 50, 40, 0, HWND_TOP, 0,
                                 nullptr, nullptr);
    made_.push_back(small);
    HWND client = 0;
    HWND f = saver(&client, kRecClass);
    pump();
    TheLog().take();

    struct Size {
        LONG w, h;
    };
    for (Size s : {Size{W + 160, H - 120}, Size{W - 200, H + 64}, Size{W, H}}) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        ASSERT_TRUE(
            ZpmTestRunScriptLine(("screen " + std::to_string(s.w) + "x" + std::to_string(s.h)).c_str()));
        ASSERT_TRUE(zpmtest::WaitFor([&] { return WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN) == s.w; }));
        EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN), s.h);
        SWP desk{};
        WinQueryWindowPos(HWND_DESKTOP, &desk);
        EXPECT_EQ(desk.cx, s.w);
        EXPECT_EQ(desk.cy, s.h);
        pump();
        std::vector<Row> told = TheLog().take({WM_SYSVALUECHANGED});
        const Row toClient{client, WM_SYSVALUECHANGED, SV_CXSCREEN, SV_CYSCREEN};
        const Row toSmall{small, WM_SYSVALUECHANGED, SV_CXSCREEN, SV_CYSCREEN};
        EXPECT_EQ(std::count(told.begin(), told.end(), toClient), 1) << "the frame passes it to its client";
        EXPECT_EQ(std::count(told.begin(), told.end(), toSmall), 1);

        Picture p = Shot();
        ASSERT_EQ(p.w, s.w);
        ASSERT_EQ(p.h, s.h);
        EXPECT_EQ(p.at(12, 12), 0x0000FFu) << "repainted at its place from the bottom";
        EXPECT_EQ(p.at(58, 48), 0x0000FFu);
        EXPECT_NE(p.at(30, 60), 0x0000FFu) << "nothing of it left above";

        // A window made to cover the new screen (as the saver does) shows on all of it.
        WinSetWindowPos(f, 0, 0, 0, SHORT(s.w), SHORT(s.h), SWP_MOVE | SWP_SIZE | SWP_SHOW);
        g_fill = CLR_RED;
        WinSubclassWindow(client, FillProc);
        WinInvalidateRect(client, nullptr, FALSE);
        pump();
        p = Shot();
        EXPECT_EQ(p.at(0, 0), 0xFF0000u);
        EXPECT_EQ(p.at(int(s.w) - 1, int(s.h) - 1), 0xFF0000u);
        WinShowWindow(f, FALSE);
        WinSubclassWindow(client, RecordProc);
        g_fill = CLR_BLUE;
        pump();
        TheLog().take();
    }
}
