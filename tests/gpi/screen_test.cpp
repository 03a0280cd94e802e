// Presentation spaces on the screen: the desktop's, reading and writing the
// whole screen; a window's, clipped to what of the window is visible; and
// copies from memory to the screen and back.  The headless screen is made
// small (ZPM_SCREEN=64x48, set by the build) so every pel can be checked.
#include <gtest/gtest.h>

#include "gpi_fixture.h"

using namespace gpitest;

namespace {

// Draws through presentation spaces on the desktop, on windows and in memory, then reads single
// pels back from the screen. The fixture opens the anchor block, the message queue, the window
// class and a desktop PS in that order, and closes them in reverse. ScreenPel reads through that
// desktop PS in screen coordinates, so it sees what reached the screen whichever PS drew it. The
// black fill in SetUp gives each test a screen where an untouched pel reads 0.
class Screen : public ::testing::Test {
protected:
    void SetUp() override {
        hab_ = WinInitialize(0);
        hmq_ = WinCreateMsgQueue(hab_, 0);
        WinRegisterClass(hab_, "GpiTestWindow", WinDefWindowProc, 0, 0);
        desk_ = WinGetPS(HWND_DESKTOP);
        ASSERT_NE(desk_, 0u);
        RECTL all{0, 0, 64, 48};
        WinFillRect(desk_, &all, CLR_BLACK);
    }
    void TearDown() override {
        WinReleasePS(desk_);
        WinDestroyMsgQueue(hmq_);
        WinTerminate(hab_);
    }
    LONG ScreenPel(LONG x, LONG y) {
        POINTL p{x, y};
        return ZpmQueryPelRGB(desk_, &p);
    }
    HWND Window(LONG x, LONG y, LONG cx, LONG cy) {
        return WinCreateWindow(HWND_DESKTOP, "GpiTestWindow", "", WS_VISIBLE, x, y, cx, cy, 0, HWND_TOP, 0,
                               nullptr, nullptr);
    }
    HAB hab_ = 0;
    HMQ hmq_ = 0;
    HPS desk_ = 0;
};

TEST_F(Screen, DesktopCoversTheWholeScreen) {
    GpiSetColor(desk_, CLR_WHITE);
    // The box overshoots the screen on all four sides, so the corner pels below hold only if it is
    // clipped rather than refused.
    Move(desk_, -10, -10);
    POINTL far{100, 100};
    GpiBox(desk_, DRO_FILL, &far, 0, 0);
    for (POINTL p : {POINTL{0, 0}, POINTL{63, 0}, POINTL{0, 47}, POINTL{63, 47}, POINTL{30, 20}})
        EXPECT_EQ(ScreenPel(p.x, p.y), 0xFFFFFF) << p.x << "," << p.y;
    EXPECT_EQ(ScreenPel(64, 0), -1);
    LONG size[2];
    HDC hdc = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, 0);
    DevQueryCaps(hdc, CAPS_WIDTH, 2, size);
    EXPECT_EQ(size[0], 64);
    EXPECT_EQ(size[1], 48);
    DevCloseDC(hdc);
}

TEST_F(Screen, WindowDrawsInItsOwnCoordinatesClippedToItself) {
    HWND w = Window(10, 8, 20, 12);
    ASSERT_NE(w, 0u);
    HPS hps = WinGetPS(w);
    ASSERT_NE(hps, 0u);
    RECTL r{-5, -5, 100, 100};
    EXPECT_TRUE(WinFillRect(hps, &r, CLR_RED));
    for (LONG y = 0; y < 48; ++y)
        for (LONG x = 0; x < 64; ++x) {
            bool inside = x >= 10 && x < 30 && y >= 8 && y < 20;
            ASSERT_EQ(ScreenPel(x, y), inside ? 0xFF0000 : 0) << x << "," << y;
        }
    GpiSetColor(hps, CLR_GREEN);
    POINTL p{0, 0};
    GpiSetPel(hps, &p);
    EXPECT_EQ(ScreenPel(10, 8), 0x00FF00) << "window (0, 0) is its lower-left corner";
    // GpiQueryPel answers with a colour index, ScreenPel with an RGB value.
    EXPECT_EQ(GpiQueryPel(hps, &p), CLR_GREEN);
    WinReleasePS(hps);
    WinDestroyWindow(w);
}

TEST_F(Screen, CoveringWindowIsNotOverdrawn) {
    HWND below = Window(4, 4, 20, 20);
    HWND above = Window(14, 14, 20, 20);
    ASSERT_NE(above, 0u);
    RECTL blank{0, 0, 64, 48};
    // Filled after both windows exist, so their overlap, x and y from 14 to 23, stays 0 unless
    // `hps` draws there.
    WinFillRect(desk_, &blank, CLR_BLACK);
    HPS hps = WinGetPS(below);
    GpiSetColor(hps, CLR_WHITE);
    Move(hps, 0, 0);
    POINTL c{19, 19};
    GpiBox(hps, DRO_FILL, &c, 0, 0);
    Move(hps, 0, 19);
    POINTL d{19, 0};
    GpiLine(hps, &d);
    EXPECT_EQ(ScreenPel(4, 4), 0xFFFFFF);
    EXPECT_EQ(ScreenPel(13, 23), 0xFFFFFF);
    EXPECT_EQ(ScreenPel(14, 14), 0) << "covered by the window above";
    EXPECT_EQ(ScreenPel(23, 23), 0);
    EXPECT_EQ(ScreenPel(23, 13), 0xFFFFFF);
    WinShowWindow(below, FALSE);
    RECTL marked{4, 4, 5, 5};
    WinFillRect(desk_, &marked, CLR_WHITE);
    // `hps` was obtained while the window was visible, so visibility has to count at drawing time.
    // Otherwise the white pel at (4, 4) would turn blue.
    Move(hps, 0, 0);
    GpiSetColor(hps, CLR_BLUE);
    GpiBox(hps, DRO_FILL, &c, 0, 0);
    EXPECT_EQ(ScreenPel(4, 4), 0xFFFFFF) << "a hidden window's PS draws nothing";
    WinReleasePS(hps);
    EXPECT_FALSE(WinReleasePS(hps));
    WinDestroyWindow(above);
    WinDestroyWindow(below);
    EXPECT_EQ(WinGetPS(below), 0u) << "no PS for a destroyed window";
}

// Pictures go to the screen and come back unchanged, in any direction.
TEST_F(Screen, MemoryToScreenToMemoryRoundTrip) {
    MemPS src(9, 7), back(9, 7);
    // In RGB mode GpiSetColor takes the colour value itself, not an index.
    GpiCreateLogColorTable(src.hps, 0, LCOLF_RGB, 0, 0, nullptr);
    for (LONG y = 0; y < 7; ++y)
        for (LONG x = 0; x < 9; ++x) {
            // Red steps by 0x1C a column, green by 0x23 a row, and blue is x * y: (8, 6) gives
            // 0xE0D230. No part carries into the next, so each pel has its own colour and a
            // shifted or mirrored copy shows.
            GpiSetColor(src.hps, (x * 0x1C0000 + y * 0x2300 + x * y) & 0xFFFFFF);
            POINTL p{x, y};
            GpiSetPel(src.hps, &p);
        }
    POINTL to[] = {{40, 30}, {49, 37}, {0, 0}, {9, 7}};
    ASSERT_EQ(GpiBitBlt(desk_, src.hps, 4, to, ROP_SRCCOPY, BBO_OR), GPI_OK);
    EXPECT_EQ(ScreenPel(40, 30), src.pel(0, 0));
    EXPECT_EQ(ScreenPel(48, 36), src.pel(8, 6));
    HWND w = Window(30, 20, 30, 20);
    HPS win = WinGetPS(w);
    POINTL from[] = {{0, 0}, {9, 7}, {10, 10}, {19, 17}};  // window (10,10) = screen (40,30)
    ASSERT_EQ(GpiBitBlt(back.hps, win, 4, from, ROP_SRCCOPY, BBO_OR), GPI_OK);
    for (LONG y = 0; y < 7; ++y)
        for (LONG x = 0; x < 9; ++x) ASSERT_EQ(back.pel(x, y), src.pel(x, y)) << x << "," << y;
    // Screen to screen through the window, overlapping itself.
    POINTL shift[] = {{12, 10}, {21, 17}, {10, 10}};
    // Three points: the target rectangle, then the source's lower-left corner. Source columns 10
    // to 18 move to 12 to 20; copied from left to right, the last column would read pels already
    // overwritten, which the check at (50, 36) catches.
    GpiBitBlt(win, win, 3, shift, ROP_SRCCOPY, BBO_OR);
    EXPECT_EQ(ScreenPel(42, 30), src.pel(0, 0));
    EXPECT_EQ(ScreenPel(50, 36), src.pel(8, 6));
    WinReleasePS(win);
    WinDestroyWindow(w);
}

}  // namespace
