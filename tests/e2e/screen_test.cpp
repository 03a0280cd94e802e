// Whole-program tests of the screen: changing under a running zeplo (XRandR
// on a private Xvfb), the saver window covers the new screen exactly and
// the corners are the new screen's; a dialog opens on the monitor that
// holds the pointer; at twice the dpi (Xft.dpi, or headless) the dialogs
// are twice as large.  Xvfb's screen can shrink and grow back up to the
// size it started with.
// clang-format off
#include <gtest/gtest.h>  // before Xlib, whose macros (None, Bool) it trips on
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// clang-format on
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "../host/runner.h"
#include "isolation.h"
#include "support/png.h"
#include "xserver.h"

using namespace hosttest;

namespace {

constexpr uint32_t kRoot = 0x204060;

// One of zeplo's X windows as another client sees it.
struct Seen {
    int x = 0, y = 0, w = 0, h = 0;
    bool mapped = false;
};

class ScreenChange : public ::testing::Test {
protected:
    std::unique_ptr<e2e::XServer> x;
    TempDir dir;
    Profile profile;
    std::unique_ptr<Zeplo> zeplo;

    void SetUp() override {
        RestorePointerLevel();
        for (const char* tool : {"Xvfb", "xdotool", "xsetroot", "xrandr"})
            if (!e2e::Have(tool)) GTEST_SKIP() << tool << " is not installed";
        if (std::getenv("ZPM_BIN_DIR") == nullptr) GTEST_SKIP() << "zeplo is not built";
        profile.setModules({"ZEPQIX"}, 1);
    }

    void TearDown() override {
        stop();
        x.reset();
        shm_unlink(HookSegment().c_str());
        shm_unlink(Isolated("/zeplo-e2e-pointer-").c_str());
    }

    void startServer(int w, int h) {
        x = std::make_unique<e2e::XServer>(w, h);
        ASSERT_TRUE(x->ok()) << "Xvfb did not start";
        ASSERT_EQ(x->Run({"xsetroot", "-solid", "#204060"}), 0);
    }

    std::string HookSegment() const { return "/zeplo-e2e-hook-" + std::to_string(getpid()); }

    void start(const std::vector<std::string>& args) {
        WriteFile(dir.file("user.ini"), profile.text());
        zeplo = std::make_unique<Zeplo>(
            args,
            std::map<std::string, std::string>{
                {"USER_INI", dir.file("user.ini")},
                {"LIBPATH", std::getenv("ZPM_DLL_DIR") ? std::getenv("ZPM_DLL_DIR") : ""},
                {"ZPM_DRIVER", "x11"},
                {"DISPLAY", x->display()},
                {"ZPM_MSGBOX", "stderr"},
                {"ZEPHOOK_SHM", HookSegment()},
            },
            dir.file("stderr.txt"));
    }

    void stop() {
        if (zeplo) zeplo->signal(SIGTERM), zeplo->wait(std::chrono::seconds(20));
        zeplo.reset();
    }

    // xrandr may report that the output's mode no longer fits, though the
    // screen takes the new size; what counts is the size a new client sees.
    void resize(int w, int h) {
        x->Run({"xrandr", "--fb", std::to_string(w) + "x" + std::to_string(h)});
        ASSERT_TRUE(WaitFor([&] { return screenSize() == std::pair{w, h}; }, std::chrono::seconds(10)));
    }

    std::pair<int, int> screenSize() const {
        Display* d = XOpenDisplay(x->display().c_str());
        if (!d) return {0, 0};
        std::pair<int, int> s{DisplayWidth(d, 0), DisplayHeight(d, 0)};
        XCloseDisplay(d);
        return s;
    }

    // zeplo's override-redirect window (the saver) or its managed one (a
    // dialog), by WM_CLASS.
    std::optional<Seen> find(bool saver) const {
        Display* d = XOpenDisplay(x->display().c_str());
        if (!d) return std::nullopt;
        std::optional<Seen> out;
        Window root = 0, parent = 0, *kids = nullptr;
        unsigned n = 0;
        if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &kids, &n)) {
            for (unsigned i = 0; i < n && !out; ++i) {
                XClassHint cls{};
                if (!XGetClassHint(d, kids[i], &cls)) continue;
                bool ours = cls.res_name && std::string(cls.res_name) == "zeplo";
                XFree(cls.res_name);
                XFree(cls.res_class);
                XWindowAttributes a{};
                if (!ours || !XGetWindowAttributes(d, kids[i], &a) || bool(a.override_redirect) != saver)
                    continue;
                if (!saver && a.map_state != IsViewable) continue;
                out = Seen{a.x, a.y, a.width, a.height, a.map_state == IsViewable};
            }
            XFree(kids);
        }
        XCloseDisplay(d);
        return out;
    }

    // The saver shows over exactly the whole screen, and nothing of the
    // root is left uncovered.
    bool coversExactly(int w, int h) const {
        auto s = find(true);
        if (!s || !s->mapped || s->x != 0 || s->y != 0 || s->w != w || s->h != h) return false;
        for (uint32_t p : x->Screen())
            if (p == kRoot) return false;
        return true;
    }
    bool hidden() const {
        auto s = find(true);
        return s && !s->mapped;
    }

    // A warp (absolute placement) is no input; the saver notices the
    // corners through input, so the pointer is moved there for real.
    void place(int px, int py) { x->Run({"xdotool", "mousemove", std::to_string(px), std::to_string(py)}); }
    void moveTo(int px, int py) {
        place(px - 1, py - 1);
        ASSERT_EQ(x->Run({"xdotool", "mousemove_relative", "--", "1", "1"}), 0);
    }
    void moveIntoBottomRight(int w, int h) {
        place(w - 30, h - 30);
        ASSERT_EQ(x->Run({"xdotool", "mousemove_relative", "--", "200", "200"}), 0);  // the edges stop it
    }
    void nudge() { ASSERT_EQ(x->Run({"xdotool", "mousemove_relative", "--", "-40", "-40"}), 0); }
    std::string err() const { return zeplo ? zeplo->err() : ""; }
};

TEST_F(ScreenChange, TheSaverCoversTheNewScreenAndItsCornersAreTheNewOnes) {
    startServer(1280, 960);
    resize(640, 480);
    profile.set("ACTIVATECORNER", {2});  // bottom right: it moves with both sizes
    profile.set("NEVERCORNER", {1});
    start({"/N", "/T30"});
    const auto s = std::chrono::seconds(15);

    moveIntoBottomRight(640, 480);
    ASSERT_TRUE(WaitFor([&] { return coversExactly(640, 480); }, s)) << "the corner at start\n" << err();
    nudge();
    ASSERT_TRUE(WaitFor([&] { return hidden(); }, s));

    // Grown while hidden: the new corner shows it over the whole new screen.
    resize(1024, 768);
    moveIntoBottomRight(1024, 768);
    ASSERT_TRUE(WaitFor([&] { return coversExactly(1024, 768); }, s)) << "the corner after growing\n"
                                                                      << err();
    nudge();
    ASSERT_TRUE(WaitFor([&] { return hidden(); }, s));
    // The old corner is an ordinary place now.
    moveTo(639, 479);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_TRUE(hidden()) << "the old corner still activates";

    // Shrunk while shown: the server keeps the pointer on the screen, in
    // what is now its corner, and the saver follows the screen.
    moveIntoBottomRight(1024, 768);
    ASSERT_TRUE(WaitFor([&] { return coversExactly(1024, 768); }, s));
    resize(800, 600);
    EXPECT_TRUE(WaitFor([&] { return coversExactly(800, 600); }, s)) << "shown while shrinking\n" << err();
}

TEST_F(ScreenChange, TheMainDialogOpensOnTheMonitorWithThePointer) {
    startServer(1280, 480);
    ASSERT_EQ(x->Run({"xrandr", "--setmonitor", "Left", "640/170x480/130+0+0", "none"}), 0);
    ASSERT_EQ(x->Run({"xrandr", "--setmonitor", "Right", "640/170x480/130+640+0", "none"}), 0);
    struct Case {
        int px, left, right;
    };
    for (Case c : {Case{1000, 640, 1280}, Case{200, 0, 640}}) {
        SCOPED_TRACE(c.px);
        place(c.px, 240);
        start({"/T30"});
        std::optional<Seen> d;
        ASSERT_TRUE(WaitFor([&] { return (d = find(false)).has_value(); }, std::chrono::seconds(15)))
            << err();
        EXPECT_GE(d->x, c.left);
        EXPECT_LE(d->x + d->w, c.right);
        EXPECT_NEAR(d->x + d->w / 2, (c.left + c.right) / 2, 1);
        stop();
    }
}

// On X the dpi is the desktop's Xft.dpi: with 192 the main dialog is about
// twice the size it has without one.
TEST_F(ScreenChange, TheDialogsFollowTheDesktopsXftDpi) {
    if (!e2e::Have("xrdb")) GTEST_SKIP() << "xrdb is not installed";
    startServer(2560, 1440);
    std::pair<int, int> size[2];
    for (int i = 0; i < 2; ++i) {
        dir.touch("res", i == 0 ? "" : "Xft.dpi: 192\n");
        ASSERT_EQ(x->Run({"xrdb", "-nocpp", "-load", dir.file("res")}), 0);
        start({"/T30"});
        std::optional<Seen> d;
        ASSERT_TRUE(WaitFor([&] { return (d = find(false)).has_value(); }, std::chrono::seconds(15)))
            << err();
        size[i] = {d->w, d->h};
        stop();
    }
    EXPECT_NEAR(double(size[1].first) / size[0].first, 2.0, 0.3) << size[0].first << " -> " << size[1].first;
    EXPECT_NEAR(double(size[1].second) / size[0].second, 2.0, 0.3)
        << size[0].second << " -> " << size[1].second;
}

// The box of what is not the black headless desktop.
struct Box {
    int l = 1 << 30, t = 1 << 30, r = -1, b = -1;
    int w() const { return r - l + 1; }
    int h() const { return b - t + 1; }
};
Box Drawn(const zpmtest::Picture& p) {
    Box box;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x)
            if (p.row(x, y) != 0) {
                box.l = std::min(box.l, x);
                box.r = std::max(box.r, x);
                box.t = std::min(box.t, y);
                box.b = std::max(box.b, y);
            }
    return box;
}

// The main dialog as the headless screen shows it at a dpi.
Box MainDialogAt(const char* screen, TempDir& dir) {
    std::string shot = dir.file(std::string("main-") + screen + ".png");
    WriteFile(dir.file("in.txt"), "wait 300\nsnapshot " + shot + "\nkey alt+c\n");
    Profile profile;
    profile.setModules({"ZEPQIX"}, 1);
    WriteFile(dir.file("user.ini"), profile.text());
    Zeplo z({"/T30"},
            {{"USER_INI", dir.file("user.ini")},
             {"LIBPATH", std::getenv("ZPM_DLL_DIR") ? std::getenv("ZPM_DLL_DIR") : ""},
             {"ZPM_DRIVER", "headless"},
             {"DISPLAY", ""},
             {"ZPM_SCREEN", screen},
             {"ZPM_INPUT", dir.file("in.txt")},
             {"ZPM_MSGBOX", "stderr"}},
            dir.file("stderr.txt"));
    Exit e = z.wait();
    EXPECT_TRUE(e.exited && e.code == 0) << z.err();
    zpmtest::Picture p;
    EXPECT_TRUE(zpmtest::ReadPng(shot, &p)) << z.err();
    return Drawn(p);
}

// The system font follows the dpi, and the dialogs, laid out in units of
// it, grow with it: at 192 dpi the main dialog is twice as large as at 96.
TEST(ScreenDpi, DialogsAtTwiceTheDpiAreTwiceAsLarge) {
    if (std::getenv("ZPM_BIN_DIR") == nullptr) GTEST_SKIP() << "zeplo is not built";
    RestorePointerLevel();
    TempDir dir;
    Box at96 = MainDialogAt("1280x960@96", dir), at192 = MainDialogAt("2560x1920@192", dir);
    ASSERT_GT(at96.w(), 100);
    ASSERT_GT(at96.h(), 50);
    // Not exactly twice: the font's average width and line height are whole
    // pels at each size (7 → 15, 17 → 32 or so).
    EXPECT_NEAR(double(at192.w()) / at96.w(), 2.0, 0.3) << at96.w() << " -> " << at192.w();
    EXPECT_NEAR(double(at192.h()) / at96.h(), 2.0, 0.3) << at96.h() << " -> " << at192.h();
    EXPECT_NEAR(at192.l + at192.w() / 2, 1280, 2) << "still centred";
}

}  // namespace
