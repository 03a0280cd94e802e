// grab_test.cpp — while the saver shows, the waking key and click reach no
// other application: a focused window of another client (an xev of sorts)
// must never get them, the hooks still see them, a dialog over the saver
// still takes keys, and the other client has its input back after the hide.
#include <algorithm>

#include "fixture.h"  // gtest before Xlib

namespace {

using namespace zpmtest;
using X11DriverGrab = X11Fixture;

bool ForHooks(const InputEvent& e) { return e.toHooks && !e.toWindows; }

// Another application's window under the pointer with the keyboard focus,
// counting the key and button events it is sent.
class Witness {
public:
    explicit Witness(Peer& peer) : dpy_(peer.display()) {
        win_ = peer.openWindow(100, 100, 400, 300, 0x3366cc);
        XSelectInput(dpy_, win_, KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask);
        XSetInputFocus(dpy_, win_, RevertToPointerRoot, CurrentTime);
        XSync(dpy_, False);
    }
    ~Witness() {
        XDestroyWindow(dpy_, win_);
        XSync(dpy_, False);
    }
    // Key and button events received since the last call.
    std::vector<int> take() {
        XSync(dpy_, False);
        std::vector<int> got;
        XEvent e;
        while (XCheckWindowEvent(dpy_, win_,
                                 KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask, &e))
            got.push_back(e.type);
        return got;
    }
    // Whether this client could take the keyboard (given back at once).
    bool canGrabKeyboard() {
        bool ok = XGrabKeyboard(dpy_, win_, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
        if (ok) XUngrabKeyboard(dpy_, CurrentTime);
        XSync(dpy_, False);
        return ok;
    }

private:
    Display* dpy_;
    Window win_ = 0;
};

bool HookSaw(zpm::Driver& d, Kind kind) {
    return WaitFor(d, [&](const InputEvent& e) { return ForHooks(e) && e.kind == kind; }).has_value();
}

TEST_F(X11DriverGrab, TheWakingKeyAndClickReachNoOtherApplication) {
    Witness witness(peer_);
    placePointer(300, 250);
    ASSERT_EQ(RunTool({"xdotool", "key", "a"}), 0);  // the witness works before the saver
    ASSERT_TRUE(peer_.eventually([&] { return !witness.take().empty(); }));

    showSaver(0);
    Drain(*driver_, 50);
    EXPECT_FALSE(witness.canGrabKeyboard()) << "the saver does not hold the keyboard";

    // A whole key and a whole click while it shows: the hooks see them, the
    // witness nothing.
    ASSERT_EQ(RunTool({"xdotool", "key", "Return"}), 0);
    EXPECT_TRUE(HookSaw(*driver_, Kind::KeyUp));
    ASSERT_EQ(RunTool({"xdotool", "click", "1"}), 0);
    EXPECT_TRUE(HookSaw(*driver_, Kind::ButtonUp));
    EXPECT_EQ(witness.take(), std::vector<int>{});

    // The saver hides on the press, as the host does; the release that
    // follows goes nowhere either.
    struct Case {
        const char* down;
        const char* up;
        const char* what;
        Kind seen;
    };
    for (const Case& c : {Case{"keydown", "keyup", "Return", Kind::KeyDown},
                          Case{"mousedown", "mouseup", "1", Kind::ButtonDown}}) {
        showSaver(0);
        Drain(*driver_, 50);
        ASSERT_EQ(RunTool({"xdotool", c.down, c.what}), 0);
        ASSERT_TRUE(HookSaw(*driver_, c.seen)) << c.what;
        driver_->topLevelHidden(kSaver);
        zpm::x11test::Sync(*driver_);
        ASSERT_EQ(RunTool({"xdotool", c.up, c.what}), 0);
        Drain(*driver_, 100);
        EXPECT_EQ(witness.take(), std::vector<int>{}) << c.what;
    }

    // Once all is up the witness has its input back.
    EXPECT_TRUE(peer_.eventually([&] { return witness.canGrabKeyboard(); })) << "the grab outlived the hide";
    ASSERT_EQ(RunTool({"xdotool", "key", "b"}), 0);
    EXPECT_TRUE(peer_.eventually([&] {
        auto got = witness.take();
        return std::count(got.begin(), got.end(), KeyPress) >= 1;
    }));
}

TEST_F(X11DriverGrab, ADialogOverTheSaverStillTakesKeys) {
    Witness witness(peer_);
    placePointer(300, 250);
    showSaver(0);
    driver_->topLevelShown(DialogInfo(kDialog, kSaver, {400, 300, 700, 500}, "Password"));
    driver_->topLevelFocused(kDialog);
    zpm::x11test::Sync(*driver_);
    Drain(*driver_, 50);
    ASSERT_EQ(RunTool({"xdotool", "type", "--delay", "20", "pw"}), 0);
    std::string typed;
    WaitFor(*driver_, [&](const InputEvent& e) {
        if (e.toWindows && e.kind == Kind::KeyDown && e.window == kDialog && e.chr) typed += char(e.chr);
        return typed == "pw";
    });
    EXPECT_EQ(typed, "pw");
    // A click on the dialog goes to the dialog.
    placePointer(500, 768 - 400);
    ASSERT_EQ(RunTool({"xdotool", "click", "1"}), 0);
    auto down =
        WaitFor(*driver_, [](const InputEvent& e) { return e.toWindows && e.kind == Kind::ButtonDown; });
    ASSERT_TRUE(down);
    EXPECT_EQ(down->window, kDialog);
    EXPECT_EQ(witness.take(), std::vector<int>{});
    driver_->topLevelHidden(kDialog);
    driver_->topLevelHidden(kSaver);
}

TEST_F(X11DriverGrab, AnotherClientsGrabIsWaitedOut) {
    Display* other = peer_.display();
    ASSERT_EQ(XGrabKeyboard(other, peer_.root(), False, GrabModeAsync, GrabModeAsync, CurrentTime),
              GrabSuccess);
    XSync(other, False);
    showSaver(0);
    Drain(*driver_, 120);  // retries run on the input thread's timers
    XUngrabKeyboard(other, CurrentTime);
    XSync(other, False);
    Witness witness(peer_);
    EXPECT_TRUE(peer_.eventually([&] {
        Drain(*driver_, 20);
        return !witness.canGrabKeyboard();
    })) << "the saver never took the keyboard once it was free";
    driver_->topLevelHidden(kSaver);
    zpm::x11test::Sync(*driver_);
    EXPECT_TRUE(witness.canGrabKeyboard());
}

}  // namespace
