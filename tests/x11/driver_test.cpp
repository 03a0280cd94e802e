// driver_test.cpp — the x11 driver on a private Xvfb, through the Driver
// interface: what it puts on the real screen, what it reads from it, the
// windows it makes, and the input it reports.  Input is real XTEST input
// from xdotool; the screen is read back by a second client.
#include <X11/Xatom.h>

#include <random>
#include <thread>

#include "fixture.h"

namespace {

using namespace zpmtest;
using X11Driver = X11Fixture;

TEST_F(X11Driver, ScreenIsTheXScreen) {
    EXPECT_STREQ(driver_->name(), "x11");
    EXPECT_EQ(driver_->screenWidth(), kW);
    EXPECT_EQ(driver_->screenHeight(), kH);
    // Xvfb is local: shared memory, unless the test runs without it.
    EXPECT_EQ(zpm::x11test::UsesSharedMemory(*driver_), std::getenv("ZPM_X11_NOSHM") == nullptr);
}

TEST_F(X11Driver, PresentPutsTheFramebufferOnTheScreen) {
    driver_->topLevelShown(SaverInfo());
    Surface fb(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            fb.at(x, y) = uint32_t((x * 7) & 0xff) << 16 | uint32_t((y * 3) & 0xff) << 8 | 0x5a;
    Rect all{0, 0, kW, kH};
    driver_->present(&all, 1, fb);
    zpm::x11test::Sync(*driver_);
    int w = 0, h = 0;
    std::vector<uint32_t> shown = peer_.screen(&w, &h);
    ASSERT_EQ(w, kW);
    ASSERT_EQ(h, kH);
    size_t wrong = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) wrong += shown[size_t(y) * kW + size_t(x)] != fb.at(x, y);
    EXPECT_EQ(wrong, 0u);
}

// Only the damaged rectangles travel: the rest of the screen keeps what was
// presented before, whatever the framebuffer holds there now.
struct DamageCase {
    const char* name;
    Rect damage;
    Rect visible;  // what of it reaches the screen
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class PresentDamage : public X11Driver, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(PresentDamage, OnlyDamageReachesTheScreen) {
    const DamageCase& c = GetParam();
    showSaver(0x0000ff);
    Surface fb(kW, kH, 0xff8000);
    driver_->present(&c.damage, 1, fb);
    zpm::x11test::Sync(*driver_);
    struct Probe {
        int x, y;
    };
    std::vector<Probe> probes = {{0, 0}, {kW - 1, kH - 1}, {kW / 2, kH / 2}};
    if (!c.visible.empty()) {
        probes.push_back({c.visible.x0, c.visible.y0});
        probes.push_back({c.visible.x1 - 1, c.visible.y1 - 1});
        probes.push_back({c.visible.x0 - 1, c.visible.y0});
        probes.push_back({c.visible.x1, c.visible.y1 - 1});
        probes.push_back({c.visible.x0, c.visible.y1});
    }
    for (const Probe& p : probes) {
        if (p.x < 0 || p.y < 0 || p.x >= kW || p.y >= kH) continue;
        uint32_t want = c.visible.contains(p.x, p.y) ? 0xff8000 : 0x0000ff;
        EXPECT_EQ(peer_.pixel(p.x, p.y), want) << c.name << " at " << p.x << "," << p.y;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rects, PresentDamage,
    ::testing::Values(DamageCase{"small", {100, 200, 140, 230}, {100, 200, 140, 230}},
                      DamageCase{"one pixel", {500, 300, 501, 301}, {500, 300, 501, 301}},
                      DamageCase{"corner", {0, 0, 16, 16}, {0, 0, 16, 16}},
                      DamageCase{"past the edge", {1000, 740, 1100, 800}, {1000, 740, kW, kH}},
                      DamageCase{"negative origin", {-20, -20, 10, 10}, {0, 0, 10, 10}},
                      DamageCase{"empty", {300, 300, 300, 340}, {}},
                      DamageCase{"off screen", {2000, 2000, 2100, 2100}, {}}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

TEST_F(X11Driver, PresentToADialogShowsItsAreaOfTheFramebuffer) {
    // A dialog at platform (100,100)-(300,250): X rows 518..667.
    driver_->topLevelShown(DialogInfo(kDialog, 0, {100, 100, 300, 250}, "Setup"));
    Surface fb(kW, kH, 0x101010);
    Fill(fb, {100, kH - 250, 300, kH - 100}, 0x00c000);
    Fill(fb, {150, kH - 200, 160, kH - 190}, 0xc00000);
    Rect all{0, 0, kW, kH};
    driver_->present(&all, 1, fb);
    zpm::x11test::Sync(*driver_);
    EXPECT_EQ(peer_.pixel(100, kH - 250), 0x00c000u);
    EXPECT_EQ(peer_.pixel(299, kH - 101), 0x00c000u);
    EXPECT_EQ(peer_.pixel(155, kH - 195), 0xc00000u);
    // Outside every window of ours the screen is the X server's own.
    EXPECT_NE(peer_.pixel(99, kH - 250), 0x101010u);
}

// Frames of many small scattered rectangles, as a frame of lines makes, on
// the saver and on a dialog above it (each X window gets its own parts),
// with now and then a frame of a few that go straight through the socket.
// The screen shows exactly what was staged: drawing that goes on before the
// send must not show.  A dialog moved or hidden between a stage and its
// send gets nothing stale; the next frame presents the screen again, as
// the platform does after a move.
TEST_F(X11Driver, PresentOfScatteredDamageShowsWhatWasStaged) {
    showSaver(0x000000);
    const RECTL dialogAt[] = {{300, 200, 560, 420}, {40, 500, 300, 700}};
    driver_->topLevelShown(DialogInfo(kDialog, 0, dialogAt[0], "Setup"));
    Surface fb(kW, kH, 0x101010);
    const Rect all{0, 0, kW, kH};
    driver_->present(&all, 1, fb);
    std::mt19937 rng(7);
    bool again = false;  // the last frame moved or hid the dialog
    for (int frame = 0; frame < 48; ++frame) {
        std::vector<Rect> rects;
        const int n = again ? 1 : frame % 6 == 5 ? 3 : 300;
        for (int i = 0; i < n; ++i) {
            const int32_t x = int32_t(rng() % kW), y = int32_t(rng() % kH);
            Rect r = again ? all
                           : Rect{x, y, std::min(x + 1 + int32_t(rng() % 7), kW),
                                  std::min(y + 1 + int32_t(rng() % 7), kH)};
            if (!again) Fill(fb, r, uint32_t(rng()) & 0xffffff);
            rects.push_back(r);
        }
        const bool checked = !again;
        again = false;
        driver_->stagePresent(rects.data(), int(rects.size()), fb);
        const Surface staged = fb;
        for (const Rect& r : rects) Fill(fb, r, 0xff00ff);  // drawn after the stage
        if (frame == 16) {
            driver_->topLevelChanged(DialogInfo(kDialog, 0, dialogAt[1], "Setup"));
            again = true;
        } else if (frame == 30) {
            driver_->topLevelHidden(kDialog);
            again = true;
        } else if (frame == 40) {
            driver_->topLevelShown(DialogInfo(kDialog, 0, dialogAt[0], "Setup"));
            again = true;
        }
        driver_->sendPresent();
        fb = staged;
        if (!checked || again) continue;
        zpm::x11test::Sync(*driver_);
        int w = 0, h = 0;
        std::vector<uint32_t> shown = peer_.screen(&w, &h);
        ASSERT_EQ(w, kW);
        size_t wrong = 0;
        int firstX = -1, firstY = -1;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if ((shown[size_t(y) * kW + size_t(x)] & 0xffffff) != staged.at(x, y) && wrong++ == 0) {
                    firstX = x;
                    firstY = y;
                }
        ASSERT_EQ(wrong, 0u) << "frame " << frame << ", first at " << firstX << "," << firstY;
    }
}

TEST_F(X11Driver, HiddenSaverGivesTheDesktopBack) {
    ASSERT_TRUE(SetRoot("#336699"));
    EXPECT_EQ(peer_.waitPixel(10, 10, 0x336699), 0x336699u);
    showSaver(0xff0000);
    EXPECT_EQ(peer_.waitPixel(10, 10, 0xff0000), 0xff0000u);
    EXPECT_EQ(peer_.pixel(kW - 1, kH - 1), 0xff0000u);
    driver_->topLevelHidden(kSaver);
    EXPECT_EQ(peer_.waitPixel(10, 10, 0x336699), 0x336699u);
    EXPECT_EQ(peer_.waitPixel(kW - 1, kH - 1, 0x336699), 0x336699u);
    // Shown again, it shows the framebuffer again.
    driver_->topLevelShown(SaverInfo());
    Surface fb(kW, kH, 0x00ff00);
    Rect all{0, 0, kW, kH};
    driver_->present(&all, 1, fb);
    EXPECT_EQ(peer_.waitPixel(10, 10, 0x00ff00), 0x00ff00u);
}

TEST_F(X11Driver, CaptureCopiesTheRealScreenIntoTheFramebuffer) {
    ASSERT_TRUE(SetRoot("#204080"));
    peer_.openWindow(100, 100, 50, 40, 0x00ff00);
    EXPECT_EQ(peer_.waitPixel(120, 120, 0x00ff00), 0x00ff00u);
    Surface fb(kW, kH, 0xdeadbe);
    driver_->captureScreen({90, 90, 200, 200}, fb);
    EXPECT_EQ(fb.at(95, 95), 0x204080u);
    EXPECT_EQ(fb.at(100, 100), 0x00ff00u);
    EXPECT_EQ(fb.at(149, 139), 0x00ff00u);
    EXPECT_EQ(fb.at(150, 139), 0x204080u);
    EXPECT_EQ(fb.at(199, 199), 0x204080u);
    // Nothing outside the rectangle is touched.
    EXPECT_EQ(fb.at(89, 95), 0xdeadbeu);
    EXPECT_EQ(fb.at(95, 200), 0xdeadbeu);
    // A rectangle partly off the screen is clipped, not a failure.
    driver_->captureScreen({kW - 4, kH - 4, kW + 50, kH + 50}, fb);
    EXPECT_EQ(fb.at(kW - 1, kH - 1), 0x204080u);
}

TEST_F(X11Driver, ExposedAreasComeBackAsEvents) {
    showSaver(0);
    // The map of the saver window exposes all of it.
    auto covered = [&] {
        Rect all;
        for (const Rect& r : exposed_) all = all.unite(r);
        return all == Rect{0, 0, kW, kH};
    };
    WaitFor(
        *driver_, [&](const InputEvent&) { return covered(); }, nullptr, 500);
    for (int i = 0; i < 50 && !covered(); ++i) zpmtest::Drain(*driver_, 50);
    EXPECT_TRUE(covered());
}

TEST_F(X11Driver, SaverIsAnOverrideWindowAboveEverything) {
    showSaver(0x000000);
    Window saver = zpm::x11test::XWindowOf(*driver_, kSaver);
    ASSERT_NE(saver, 0u);
    EXPECT_TRUE(peer_.overrideRedirect(saver));
    EXPECT_TRUE(peer_.eventually([&] { return peer_.stacking().back() == saver; }));
    // Another application's window comes up on top; raising puts the saver back.
    Window other = peer_.openWindow(10, 10, 100, 100, 0x00ff00);
    EXPECT_EQ(peer_.stacking().back(), other);
    driver_->topLevelRaised(kSaver);
    EXPECT_TRUE(peer_.eventually([&] { return peer_.stacking().back() == saver; }));
    // What the other window covered is exposed, and presented again from
    // the framebuffer, as the platform's presenter does with the damage.
    exposed_.clear();
    auto covers = [&] {
        for (const Rect& r : exposed_)
            if (r.contains(10, 10) && r.contains(109, 109)) return true;
        return false;
    };
    for (int i = 0; i < 100 && !covers(); ++i) Drain(*driver_, 20);
    ASSERT_TRUE(covers());
    Surface fb(kW, kH, 0x000080);
    driver_->present(exposed_.data(), int(exposed_.size()), fb);
    EXPECT_EQ(peer_.waitPixel(20, 20, 0x000080), 0x000080u);
}

TEST_F(X11Driver, DialogsAreManagedWindowsWithTitleOwnerAndNoDecorations) {
    driver_->topLevelShown(DialogInfo(kDialog, 0, {100, 200, 500, 500}, "Zeplo Setup"));
    driver_->topLevelShown(DialogInfo(kMsgBox, kDialog, {150, 250, 450, 350}, "Zeplo! fatal error:"));
    Window dlg = zpm::x11test::XWindowOf(*driver_, kDialog);
    Window box = zpm::x11test::XWindowOf(*driver_, kMsgBox);
    ASSERT_NE(dlg, 0u);
    ASSERT_NE(box, 0u);
    zpm::x11test::Sync(*driver_);
    EXPECT_FALSE(peer_.overrideRedirect(dlg));
    EXPECT_EQ(peer_.textProperty(box, "WM_NAME", "STRING"), "Zeplo! fatal error:");
    EXPECT_EQ(peer_.textProperty(box, "_NET_WM_NAME", "UTF8_STRING"), "Zeplo! fatal error:");
    EXPECT_EQ(peer_.longProperty(box, "WM_TRANSIENT_FOR"), std::vector<long>{long(dlg)});
    EXPECT_TRUE(peer_.longProperty(dlg, "WM_TRANSIENT_FOR").empty());
    EXPECT_EQ(peer_.longProperty(dlg, "_MOTIF_WM_HINTS"), (std::vector<long>{2, 0, 0, 0, 0}));
    Atom del = XInternAtom(peer_.display(), "WM_DELETE_WINDOW", False);
    EXPECT_EQ(peer_.longProperty(dlg, "WM_PROTOCOLS"), std::vector<long>{long(del)});
    // The position the platform chose, as a hint and as the window's place.
    std::vector<long> hints = peer_.longProperty(dlg, "WM_NORMAL_HINTS");
    ASSERT_GE(hints.size(), 5u);
    EXPECT_EQ(hints[1], 100);       // x
    EXPECT_EQ(hints[2], kH - 500);  // y of the top edge
    EXPECT_EQ(hints[3], 400);
    EXPECT_EQ(hints[4], 300);
    XWindowAttributes a{};
    XGetWindowAttributes(peer_.display(), dlg, &a);
    EXPECT_EQ(a.x, 100);
    EXPECT_EQ(a.y, kH - 500);
    EXPECT_EQ(a.width, 400);
    EXPECT_EQ(a.height, 300);
    EXPECT_EQ(a.map_state, IsViewable);
}

TEST_F(X11Driver, EveryWindowIsNamedAndClassedEvenWithoutATitle) {
    showSaver(0x000000);
    driver_->topLevelShown(DialogInfo(kDialog, 0, {100, 200, 500, 500}, ""));
    driver_->topLevelShown(DialogInfo(kMsgBox, kDialog, {150, 250, 450, 350}, "Zeplo! fatal error:"));
    zpm::x11test::Sync(*driver_);
    struct Want {
        HWND hwnd;
        const char* name;
    };
    for (Want w : {Want{kSaver, "Zeplo"}, Want{kDialog, "Zeplo"}, Want{kMsgBox, "Zeplo! fatal error:"}}) {
        Window x = zpm::x11test::XWindowOf(*driver_, w.hwnd);
        ASSERT_NE(x, 0u);
        EXPECT_EQ(peer_.textProperty(x, "WM_NAME", "STRING"), w.name) << w.name;
        EXPECT_EQ(peer_.textProperty(x, "_NET_WM_NAME", "UTF8_STRING"), w.name) << w.name;
        EXPECT_EQ(peer_.textProperty(x, "WM_CLASS", "STRING"), std::string("zeplo\0Zeplo\0", 12)) << w.name;
    }
}

TEST_F(X11Driver, RetitleMoveAndHideReachTheXWindow) {
    driver_->topLevelShown(DialogInfo(kDialog, 0, {100, 200, 500, 500}, "Before"));
    driver_->topLevelChanged(DialogInfo(kDialog, 0, {50, 100, 250, 300}, "Caf\xe9"));  // a Latin-1 title
    Window dlg = zpm::x11test::XWindowOf(*driver_, kDialog);
    zpm::x11test::Sync(*driver_);
    EXPECT_EQ(peer_.textProperty(dlg, "WM_NAME", "STRING"), "Caf\xe9");
    EXPECT_EQ(peer_.textProperty(dlg, "_NET_WM_NAME", "UTF8_STRING"), "Caf\xc3\xa9");
    XWindowAttributes a{};
    XGetWindowAttributes(peer_.display(), dlg, &a);
    EXPECT_EQ(a.x, 50);
    EXPECT_EQ(a.y, kH - 300);
    EXPECT_EQ(a.width, 200);
    driver_->topLevelHidden(kDialog);
    EXPECT_TRUE(peer_.eventually([&] {
        XGetWindowAttributes(peer_.display(), dlg, &a);
        return a.map_state == IsUnmapped;
    }));
    driver_->topLevelDestroyed(kDialog);
    EXPECT_EQ(zpm::x11test::XWindowOf(*driver_, kDialog), 0u);
}

TEST_F(X11Driver, WindowManagerCloseBecomesACloseRequest) {
    driver_->topLevelShown(DialogInfo(kDialog, 0, {100, 200, 500, 500}, "Zeplo Setup"));
    Window dlg = zpm::x11test::XWindowOf(*driver_, kDialog);
    // The server must have made the window before another client's message
    // to it: requests of two clients have no order between them.
    zpm::x11test::Sync(*driver_);
    peer_.requestClose(dlg);
    auto ev = WaitFor(*driver_, [](const InputEvent& e) { return e.kind == Kind::CloseRequest; });
    ASSERT_TRUE(ev);
    EXPECT_EQ(ev->window, kDialog);
    EXPECT_FALSE(ev->toHooks);
}

TEST_F(X11Driver, ProtocolErrorsAreLoggedAndTheDriverGoesOn) {
    showSaver(0x000000);
    // Another client destroys our window behind the platform's back.
    XDestroyWindow(peer_.display(), zpm::x11test::XWindowOf(*driver_, kSaver));
    XSync(peer_.display(), False);
    testing::internal::CaptureStderr();
    Surface fb(kW, kH, 0x00ff00);
    Rect all{0, 0, kW, kH};
    driver_->present(&all, 1, fb);
    int32_t x = 0, y = 0;
    EXPECT_TRUE(driver_->queryPointer(&x, &y));  // a round trip brings any error in
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("zeplo: X error:"), std::string::npos) << err;
    driver_->topLevelShown(DialogInfo(kDialog, 0, {0, 0, 100, 100}, "Next"));
    driver_->present(&all, 1, fb);
    EXPECT_EQ(peer_.waitPixel(50, kH - 50, 0x00ff00), 0x00ff00u);
}

TEST_F(X11Driver, WaitEventTimesOutAndWakes) {
    InputEvent ev;
    zpmtest::Drain(*driver_, 100);
    EXPECT_FALSE(driver_->waitEvent(&ev, 50));
    std::thread waker([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        driver_->wake();
    });
    EXPECT_FALSE(driver_->waitEvent(&ev, -1));  // returns only because of the wake
    waker.join();
}

TEST_F(X11Driver, CursorFollowsTheHideLevelWithOneHideOutstanding) {
    struct Step {
        bool visible;
        int outstanding;
    };
    const Step steps[] = {{false, 1}, {false, 1}, {true, 0}, {true, 0}, {false, 1}, {true, 0}};
    EXPECT_EQ(zpm::x11test::CursorHidesOutstanding(*driver_), 0);
    for (const Step& s : steps) {
        driver_->setPointerVisible(s.visible);
        EXPECT_EQ(zpm::x11test::CursorHidesOutstanding(*driver_), s.outstanding);
        EXPECT_EQ(zpm::x11test::CursorHidden(*driver_), !s.visible);
    }
}

TEST_F(X11Driver, BeepLeavesTheUsersBellAlone) {
    XKeyboardState before{}, after{};
    XGetKeyboardControl(peer_.display(), &before);
    driver_->beep(2000, 25);
    driver_->beep(1000, 40);
    XGetKeyboardControl(peer_.display(), &after);
    EXPECT_EQ(after.bell_pitch, before.bell_pitch);
    EXPECT_EQ(after.bell_duration, before.bell_duration);
}

}  // namespace
