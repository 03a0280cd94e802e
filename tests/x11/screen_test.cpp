// The screen as XRandR changes it: a new size reaches the platform as a
// ScreenChanged event and the driver's windows keep their places counted
// from the bottom; the monitors and the desktop's dpi are what the server
// says.  Xvfb can shrink its screen and grow it back to the size it started
// with (xrandr --fb), and lay out monitors on it (xrandr --setmonitor).
#include "fixture.h"  // gtest before Xlib
#include "support/tempdir.h"

namespace zpmtest {
namespace {

class X11Screen : public X11Fixture {
protected:
    // xrandr reports a failure when it cannot fit the output's mode into a
    // smaller screen, though the screen takes the new size: the event says.
    void resize(int w, int h) {
        server_->Run({"xrandr", "--fb", std::to_string(w) + "x" + std::to_string(h)});
    }

    XWindowAttributes geometry(HWND hwnd) {
        XWindowAttributes a{};
        XGetWindowAttributes(peer_.display(), Window(zpm::x11test::XWindowOf(*driver_, hwnd)), &a);
        return a;
    }
};

TEST_F(X11Screen, ANewSizeIsReportedOnceAndWindowsKeepTheirPlaceFromTheBottom) {
    if (!Have("xrandr")) GTEST_SKIP() << "xrandr is not installed";
    showSaver(0x336699);
    driver_->topLevelShown(DialogInfo(kDialog, 0, RECTL{100, 100, 300, 250}, "Dialog"));
    zpm::x11test::Sync(*driver_);
    struct Step {
        int w, h;
    };
    for (Step s : {Step{800, 600}, Step{640, 700}, Step{kW, kH}}) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        resize(s.w, s.h);
        std::vector<InputEvent> seen;
        auto ev = WaitFor(
            *driver_, [](const InputEvent& e) { return e.kind == Kind::ScreenChanged; }, &seen);
        ASSERT_TRUE(ev);
        EXPECT_EQ(ev->area, (Rect{0, 0, s.w, s.h}));
        EXPECT_FALSE(ev->toHooks || ev->toWindows) << "not input";
        EXPECT_EQ(driver_->screenWidth(), s.w);
        EXPECT_EQ(driver_->screenHeight(), s.h);
        for (const InputEvent& e : Drain(*driver_, 200))
            EXPECT_NE(e.kind, Kind::ScreenChanged) << "reported twice";
        XWindowAttributes d = geometry(kDialog);
        EXPECT_EQ(d.x, 100);
        EXPECT_EQ(d.y, s.h - 250) << "the platform's y counts from the bottom";
        EXPECT_EQ(d.width, 200);
        EXPECT_EQ(d.height, 150);
        // What is presented lands where the windows now are.
        Surface fb(s.w, s.h, 0x00ff00);
        Rect all{0, 0, s.w, s.h};
        driver_->present(&all, 1, fb);
        zpm::x11test::Sync(*driver_);
        EXPECT_EQ(peer_.waitPixel(150, s.h - 200, 0x00ff00), 0x00ff00u);
    }
}

TEST_F(X11Screen, MonitorsAreTheServersInPlatformCoordinates) {
    if (!Have("xrandr")) GTEST_SKIP() << "xrandr is not installed";
    // One above the other, so the flip of y shows.
    ASSERT_EQ(server_->Run({"xrandr", "--setmonitor", "Top", "1024/270x300/80+0+0", "none"}), 0);
    ASSERT_EQ(server_->Run({"xrandr", "--setmonitor", "Bottom", "600/160x468/120+200+300", "none"}), 0);
    auto ms = driver_->monitors();  // the output's own may be one more
    auto has = [&](RECTL want) {
        for (const RECTL& m : ms)
            if (m.xLeft == want.xLeft && m.yBottom == want.yBottom && m.xRight == want.xRight &&
                m.yTop == want.yTop)
                return true;
        return false;
    };
    EXPECT_TRUE(has({0, kH - 300, 1024, kH}));
    EXPECT_TRUE(has({200, 0, 800, kH - 300}));
}

TEST_F(X11Screen, TheDpiIsTheDesktopsXftDpi) {
    if (!Have("xrdb")) GTEST_SKIP() << "xrdb is not installed";
    TempDir dir;
    struct Case {
        const char* resources;
        int dpi;
    } cases[] = {
        {"", 96},
        {"Xft.dpi: 192\n", 192},
        {"Xft.antialias: 1\nXft.dpi: 144.4\n", 144},
        {"*dpi: 120\n", 120},
        {"Xft.dpi: lots\n", 96},
        {"Xft.dpi: 5000\n", 96},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resources);
        dir.touch("res", c.resources);
        ASSERT_EQ(server_->Run({"xrdb", "-nocpp", "-load", dir / "res"}), 0);
        auto d = zpm::x11test::OpenDriver();  // reads them when it connects
        ASSERT_TRUE(d);
        EXPECT_EQ(d->dpi(), c.dpi);
    }
}

}  // namespace
}  // namespace zpmtest
