// input_test.cpp — real input (XTEST through xdotool) as the driver reports
// it: to our own windows, and to the hooks for the whole display.
#include <algorithm>

#include "fixture.h"

namespace {

using namespace zpmtest;
using X11DriverInput = X11Fixture;

// The two predicates exclude each other: an event flagged for both targets, or for neither,
// satisfies neither of them. A test that waits with one therefore also checks that the driver
// reports window input and hook input as separate events.
bool ForWindows(const InputEvent& e) { return e.toWindows && !e.toHooks; }
bool ForHooks(const InputEvent& e) { return e.toHooks && !e.toWindows; }

// Platform y of an X row.
int32_t Up(int row) { return kH - 1 - row; }

// The relative move of 5, 7 from column 100, row 200 ends at column 105, row 207, which is
// platform y 767 - 207 = 560.
TEST_F(X11DriverInput, PointerAndButtonsOnTheSaverWindow) {
    showSaver(0);
    placePointer(100, 200);
    ASSERT_EQ(RunTool({"xdotool", "mousemove_relative", "--sync", "5", "7"}), 0);
    // Matching on x as well as on the kind passes over any motion left from an earlier position.
    auto motion = WaitFor(
        *driver_, [](const InputEvent& e) { return ForWindows(e) && e.kind == Kind::Motion && e.x == 105; });
    ASSERT_TRUE(motion);
    EXPECT_EQ(motion->window, kSaver);
    EXPECT_EQ(motion->x, 105);
    EXPECT_EQ(motion->y, Up(207));

    struct ButtonCase {
        const char* xbutton;
        uint8_t button;
    };
    // X numbers the middle button 2 and the right one 3, while the driver's events have them the
    // other way round, so X button 3 must arrive as 2 and X button 2 as 3.
    for (const ButtonCase& c : {ButtonCase{"1", 1}, ButtonCase{"3", 2}, ButtonCase{"2", 3}}) {
        ASSERT_EQ(RunTool({"xdotool", "click", c.xbutton}), 0);
        std::vector<InputEvent> seen;
        // The wait is for the release, which ends the click; the press came earlier and is then
        // looked up among the events collected on the way.
        auto up = WaitFor(
            *driver_, [](const InputEvent& e) { return ForWindows(e) && e.kind == Kind::ButtonUp; }, &seen);
        ASSERT_TRUE(up) << c.xbutton;
        auto down = std::find_if(seen.begin(), seen.end(), [](const InputEvent& e) {
            return ForWindows(e) && e.kind == Kind::ButtonDown;
        });
        // The iterator is checked before the lines below dereference it; the ASSERT leaves the
        // test if no press was collected.
        ASSERT_NE(down, seen.end());
        EXPECT_EQ(down->button, c.button) << "X button " << c.xbutton;
        EXPECT_EQ(up->button, c.button);
        EXPECT_EQ(down->window, kSaver);
        EXPECT_EQ(down->x, 105);
        EXPECT_EQ(down->y, Up(207));
    }
}

TEST_F(X11DriverInput, KeysOnTheFocusedWindowCarryCharacterAndVirtualKey) {
    showSaver(0);
    // Keys go by focus, so the saver must have it before its window can be expected to receive
    // any.
    driver_->topLevelFocused(kSaver);
    placePointer(10, 10);
    struct KeyCase {
        const char* keys;
        uint16_t chr;
        uint16_t vkey;
    };
    // Each row gives the xdotool key, the character and the virtual key, with 0 for none. Plain
    // characters have no virtual key, and F5, Left and shift+Tab have no character. Ctrl+c yields
    // the control code 3, the low five bits of 'c' (0x63). Return and KP_Enter share character 13
    // and differ only in the virtual key.
    const KeyCase cases[] = {
        {"a", 'a', 0},          {"shift+a", 'A', 0},          {"1", '1', 0},
        {"Escape", 27, VK_ESC}, {"Return", 13, VK_NEWLINE},   {"space", ' ', VK_SPACE},
        {"F5", 0, VK_F5},       {"shift+Tab", 0, VK_BACKTAB}, {"Left", 0, VK_LEFT},
        {"ctrl+c", 3, 0},       {"KP_Enter", 13, VK_ENTER},   {"Delete", 127, VK_DELETE},
    };
    for (const KeyCase& c : cases) {
        ASSERT_EQ(RunTool({"xdotool", "key", c.keys}), 0);
        std::vector<InputEvent> seen;
        // The last key of a combination is released first of the keys that
        // carry no modifier; find its press.
        auto down = WaitFor(
            *driver_,
            [&](const InputEvent& e) {
                // For "shift+a" the Shift press arrives first, with a virtual key of its own;
                // leaving out VK_SHIFT and VK_CTRL makes the wait end at the 'A' press instead.
                return ForWindows(e) && e.kind == Kind::KeyDown && e.vkey != VK_SHIFT && e.vkey != VK_CTRL;
            },
            &seen);
        ASSERT_TRUE(down) << c.keys;
        EXPECT_EQ(down->window, kSaver) << c.keys;
        EXPECT_EQ(down->chr, c.chr) << c.keys;
        EXPECT_EQ(down->vkey, c.vkey) << c.keys;
        EXPECT_NE(down->scancode, 0) << c.keys;
        // Takes up what is left of this key, such as its releases, so that the next round starts
        // from an empty queue.
        zpmtest::Drain(*driver_, 50);
    }
}

TEST_F(X11DriverInput, InputOverAnotherApplicationReachesOnlyTheHooks) {
    peer_.openWindow(300, 200, 300, 300, 0x00ff00);
    // The other client's window takes the focus, so that the 'b' typed below belongs to it and not
    // to a window of the driver's.
    XSetInputFocus(peer_.display(), peer_.stacking().back(), RevertToPointerRoot, CurrentTime);
    // xdotool connects to the server as a client of its own, and requests on different connections
    // have no fixed order. XSync waits until the server has handled the focus change before any
    // input is sent.
    XSync(peer_.display(), False);
    placePointer(400, 300);

    // All four waits below add to this one vector, so the loop at the end also judges events that
    // a wait passed over, not just the ones it returned.
    std::vector<InputEvent> seen;
    ASSERT_EQ(RunTool({"xdotool", "mousemove_relative", "--sync", "3", "0"}), 0);
    auto motion = WaitFor(
        *driver_, [](const InputEvent& e) { return e.kind == Kind::Motion && e.x == 403; }, &seen);
    ASSERT_TRUE(motion);
    EXPECT_EQ(motion->y, Up(300));

    ASSERT_EQ(RunTool({"xdotool", "click", "1"}), 0);
    auto down = WaitFor(
        *driver_, [](const InputEvent& e) { return e.kind == Kind::ButtonDown; }, &seen);
    ASSERT_TRUE(down);
    EXPECT_EQ(down->button, 1);
    EXPECT_EQ(down->x, 403);
    EXPECT_EQ(down->y, Up(300));

    ASSERT_EQ(RunTool({"xdotool", "key", "b"}), 0);
    auto key = WaitFor(
        *driver_, [](const InputEvent& e) { return e.kind == Kind::KeyDown; }, &seen);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->chr, 'b');
    auto keyUp = WaitFor(
        *driver_, [](const InputEvent& e) { return e.kind == Kind::KeyUp; }, &seen);
    ASSERT_TRUE(keyUp);

    // Neither the flags nor the window may point to one of our windows: window stays 0 for input
    // that falls on another application.
    for (const InputEvent& e : seen) {
        EXPECT_TRUE(ForHooks(e)) << "event of kind " << int(e.kind) << " went to a window";
        EXPECT_EQ(e.window, 0u);
    }
}

TEST_F(X11DriverInput, MotionBurstEndsAtTheFinalPosition) {
    placePointer(200, 200);
    // A single xdotool process runs all 40 moves, with no new process between them. They add up to
    // 80 columns and 40 rows, so the pointer goes from 200, 200 to column 280, row 240. The test
    // doesn't ask for 40 motions, only that the last position arrives.
    std::vector<std::string> burst = {"xdotool"};
    for (int i = 0; i < 40; ++i) burst.insert(burst.end(), {"mousemove_relative", "--sync", "2", "1"});
    ASSERT_EQ(RunTool(burst), 0);
    std::vector<InputEvent> seen;
    auto last = WaitFor(
        *driver_, [](const InputEvent& e) { return ForHooks(e) && e.kind == Kind::Motion && e.x == 280; },
        &seen);
    ASSERT_TRUE(last) << "the final position never reached the hooks";
    EXPECT_EQ(last->y, Up(240));
    // A further motion at x 280 is allowed, but one with an older x would leave the hooks with an
    // outdated position.
    for (const InputEvent& e : zpmtest::Drain(*driver_, 100)) {
        if (ForHooks(e) && e.kind == Kind::Motion) {
            EXPECT_EQ(e.x, 280) << "motion after the final position";
        }
    }
}

TEST_F(X11DriverInput, WarpReachesNoHookButMovesThePointer) {
    placePointer(50, 50);
    // setPointerPos and queryPointer both use platform coordinates, so y 400 reads back unchanged.
    // MovePointer below takes an X row instead, and its row 20 reads back as 767 - 20 = 747.
    driver_->setPointerPos(300, 400);
    int32_t x = 0, y = 0;
    ASSERT_TRUE(driver_->queryPointer(&x, &y));
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 400);
    for (const InputEvent& e : zpmtest::Drain(*driver_, 300))
        EXPECT_FALSE(e.toHooks) << "a warp reached the hooks";
    // A program's warp with xdotool is no input either.
    ASSERT_TRUE(MovePointer(10, 20));
    // Asked straight after the warp, with no events drained in between, so the answer must already
    // be the new position.
    ASSERT_TRUE(driver_->queryPointer(&x, &y));
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, Up(20));
}

TEST_F(X11DriverInput, HeldKeyRepeatsForTheHooksUntilReleased) {
    placePointer(10, 10);
    ASSERT_EQ(RunTool({"xdotool", "keydown", "x"}), 0);
    std::vector<InputEvent> seen;
    int repeats = 0;
    // The counter is raised last in the && chain, so only key repeats meant for the hooks count,
    // and the wait ends at the second one. Moving the increment forward would count other events
    // too.
    auto second = WaitFor(
        *driver_,
        [&](const InputEvent& e) { return ForHooks(e) && e.kind == Kind::KeyRepeat && ++repeats == 2; },
        &seen);
    // The key is released before the result is asserted. The X server is shared by the whole
    // suite, and a failed ASSERT returns at once, which would leave the key held down for the
    // tests that follow.
    ASSERT_EQ(RunTool({"xdotool", "keyup", "x"}), 0);
    ASSERT_TRUE(second) << "no repeats while the key was held";
    EXPECT_EQ(second->chr, 'x');
    // The first hook event of the sequence must be the press, so a repeat can't come ahead of its
    // KeyDown.
    auto first = std::find_if(seen.begin(), seen.end(), [](const InputEvent& e) { return ForHooks(e); });
    ASSERT_NE(first, seen.end());
    EXPECT_EQ(first->kind, Kind::KeyDown);
    auto up = WaitFor(*driver_, [](const InputEvent& e) { return ForHooks(e) && e.kind == Kind::KeyUp; });
    ASSERT_TRUE(up);
    for (const InputEvent& e : zpmtest::Drain(*driver_, 300))
        EXPECT_NE(e.kind, Kind::KeyRepeat) << "a repeat after the release";
}

// Bit 0x8000 tells whether a key is held, and bit 1 whether a lock key is switched on. No events
// are awaited here, so keyState has to be right as soon as xdotool returns.
TEST_F(X11DriverInput, KeyStateFollowsTheRealKeyboard) {
    struct StateCase {
        const char* key;
        uint16_t vkey;
    };
    for (const StateCase& c : {StateCase{"shift", VK_SHIFT}, StateCase{"ctrl", VK_CTRL},
                               StateCase{"alt", VK_ALT}, StateCase{"F3", VK_F3}}) {
        EXPECT_EQ(driver_->keyState(c.vkey) & 0x8000, 0) << c.key;
        ASSERT_EQ(RunTool({"xdotool", "keydown", c.key}), 0);
        EXPECT_NE(driver_->keyState(c.vkey) & 0x8000, 0) << c.key;
        ASSERT_EQ(RunTool({"xdotool", "keyup", c.key}), 0);
        EXPECT_EQ(driver_->keyState(c.vkey) & 0x8000, 0) << c.key;
    }
    // The lock's starting state is read, not assumed. The first tap must flip the bit and the
    // second bring it back, which also leaves Caps Lock as it was found for later tests on this
    // server.
    int before = driver_->keyState(VK_CAPSLOCK) & 1;
    ASSERT_EQ(RunTool({"xdotool", "key", "Caps_Lock"}), 0);
    EXPECT_NE(driver_->keyState(VK_CAPSLOCK) & 1, before);
    ASSERT_EQ(RunTool({"xdotool", "key", "Caps_Lock"}), 0);
    EXPECT_EQ(driver_->keyState(VK_CAPSLOCK) & 1, before);
}

// X button 3 is the platform's button 2, as in the click test's table; VK_BUTTON1 must stay up
// meanwhile.
TEST_F(X11DriverInput, ButtonStateFollowsTheRealPointer) {
    ASSERT_EQ(RunTool({"xdotool", "mousedown", "3"}), 0);
    EXPECT_NE(driver_->keyState(VK_BUTTON2) & 0x8000, 0);
    EXPECT_EQ(driver_->keyState(VK_BUTTON1) & 0x8000, 0);
    ASSERT_EQ(RunTool({"xdotool", "mouseup", "3"}), 0);
    EXPECT_EQ(driver_->keyState(VK_BUTTON2) & 0x8000, 0);
}

}  // namespace

namespace {

using namespace zpmtest;
using X11DriverFocus = X11Fixture;

TEST_F(X11DriverFocus, TheSaverGivesTheKeyboardBackWhenItHides) {
    Window app = peer_.openWindow(100, 100, 200, 200, 0x00ff00);
    XSetInputFocus(peer_.display(), app, RevertToPointerRoot, CurrentTime);
    XSync(peer_.display(), False);
    // Asks the server over the peer's connection, so the answer is the real focus and not what the
    // driver believes it to be.
    auto focus = [&] {
        Window w = 0;
        int revert = 0;
        XGetInputFocus(peer_.display(), &w, &revert);
        return w;
    };
    ASSERT_EQ(focus(), app);
    showSaver(0);
    driver_->topLevelFocused(kSaver);
    // The peer looks through a different connection, so the driver is synced first; otherwise the
    // peer could ask before the focus change took effect.
    zpm::x11test::Sync(*driver_);
    EXPECT_EQ(focus(), zpm::x11test::XWindowOf(*driver_, kSaver));
    driver_->topLevelHidden(kSaver);
    zpm::x11test::Sync(*driver_);
    EXPECT_EQ(focus(), app);

    // An application window that went away meanwhile is not an error.
    showSaver(0);
    driver_->topLevelFocused(kSaver);
    zpm::x11test::Sync(*driver_);
    // The window that held the focus before the saver is destroyed while the saver is up, so
    // giving the focus back on hide would name a window that no longer exists.
    XDestroyWindow(peer_.display(), app);
    XSync(peer_.display(), False);
    // Capturing starts only after the window is gone, so the text checked covers the hide and its
    // sync alone. Xlib's default error handler reports on stderr, where a BadWindow would show up.
    testing::internal::CaptureStderr();
    driver_->topLevelHidden(kSaver);
    zpm::x11test::Sync(*driver_);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace

namespace {

using namespace zpmtest;

// Without a window manager the driver gives a dialog the keyboard itself,
// whether the platform focuses it before or after showing it.
class X11DialogFocus : public X11Fixture, public ::testing::WithParamInterface<bool> {};

TEST_P(X11DialogFocus, TheFocusedDialogGetsTheKeyboard) {
    bool focusFirst = GetParam();
    // In this order the driver is told of the focus for a window it hasn't been shown yet, and
    // must still apply it once the dialog appears.
    if (focusFirst) driver_->topLevelFocused(kDialog);
    driver_->topLevelShown(DialogInfo(kDialog, 0, {100, 100, 400, 300}, "Zeplo Setup"));
    if (!focusFirst) driver_->topLevelFocused(kDialog);
    zpm::x11test::Sync(*driver_);
    Window w = 0;
    int revert = 0;
    XGetInputFocus(peer_.display(), &w, &revert);
    EXPECT_EQ(w, zpm::x11test::XWindowOf(*driver_, kDialog));

    // Column 5 lies to the left of the dialog, which spans 100 to 400.
    placePointer(5, 5);  // keys follow the focus, not the pointer
    ASSERT_EQ(RunTool({"xdotool", "key", "z"}), 0);
    auto key = WaitFor(*driver_, [](const InputEvent& e) { return e.toWindows && e.kind == Kind::KeyDown; });
    ASSERT_TRUE(key);
    EXPECT_EQ(key->window, kDialog);
    EXPECT_EQ(key->chr, 'z');
}

// The generator returns the suffix of each test's name, so a failure tells which order broke
// instead of giving just an index.
INSTANTIATE_TEST_SUITE_P(Order, X11DialogFocus, ::testing::Values(true, false), [](const auto& info) {
    return info.param ? "FocusedBeforeShown" : "FocusedAfterShown";
});

}  // namespace

namespace {

// The shift flags ride with each pointer event, read from the same reply as
// its position; the pointer position answers at once after a motion, however
// it is kept.
TEST_F(X11DriverInput, PointerEventsCarryTheShiftFlagsAndThePositionIsCurrent) {
    showSaver(0);
    placePointer(100, 200);
    int32_t x = 0, y = 0;
    ASSERT_TRUE(driver_->queryPointer(&x, &y));
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, Up(200));
    ASSERT_EQ(RunTool({"xdotool", "keydown", "shift", "keydown", "ctrl"}), 0);
    ASSERT_EQ(RunTool({"xdotool", "mousemove_relative", "--sync", "4", "0"}), 0);
    // The position is queried before any WaitFor takes up the motion, so it can't depend on the
    // test having read that event: 100 + 4 = 104.
    ASSERT_TRUE(driver_->queryPointer(&x, &y));
    EXPECT_EQ(x, 104);
    // One motion is reported twice, once for the window and once for the hooks, and both events
    // must carry exactly Shift and Ctrl.
    for (bool hooks : {false, true}) {
        auto motion = WaitFor(*driver_, [hooks](const InputEvent& e) {
            return (hooks ? ForHooks(e) : ForWindows(e)) && e.kind == Kind::Motion && e.x == 104;
        });
        ASSERT_TRUE(motion) << hooks;
        EXPECT_EQ(motion->shifts, KC_SHIFT | KC_CTRL) << hooks;
    }
    ASSERT_EQ(RunTool({"xdotool", "keyup", "ctrl", "keyup", "shift"}), 0);
    ASSERT_EQ(RunTool({"xdotool", "mousemove_relative", "--sync", "3", "0"}), 0);
    ASSERT_TRUE(driver_->queryPointer(&x, &y));
    EXPECT_EQ(x, 107);
    auto plain = WaitFor(
        *driver_, [](const InputEvent& e) { return ForHooks(e) && e.kind == Kind::Motion && e.x == 107; });
    ASSERT_TRUE(plain);
    // Exactly 0 is wanted, meaning that no shift key was down; a negative value would mean that
    // the event carries no flags at all.
    EXPECT_EQ(plain->shifts, 0);
    driver_->setPointerPos(20, 30);
    ASSERT_TRUE(driver_->queryPointer(&x, &y));
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 30);
}

// Over the bare desktop the server hands the motion's position to the
// root along with the raw event: each motion the hooks see is where the
// pointer went, with the shift flags of the moment and no window of ours.
TEST_F(X11DriverInput, MotionsOverTheDesktopReachTheHooksWhereThePointerWent) {
    placePointer(300, 300);
    ASSERT_EQ(RunTool({"xdotool", "keydown", "shift"}), 0);
    struct Step {
        const char* dx;
        const char* dy;
        int x, row;
    };
    // The steps add up, each starting where the last one ended: 300 + 5 = 305, then row 300 - 7 =
    // 293, then 305 - 12 = 293 and 293 + 9 = 302. Reordering them would make the expected
    // positions wrong.
    for (const Step& s : {Step{"5", "0", 305, 300}, Step{"0", "-7", 305, 293}, Step{"-12", "9", 293, 302}}) {
        // The "--" ends the options, so that "-7" and "-12" are read as distances.
        ASSERT_EQ(RunTool({"xdotool", "mousemove_relative", "--sync", "--", s.dx, s.dy}), 0);
        auto motion = WaitFor(*driver_, [&](const InputEvent& e) {
            return ForHooks(e) && e.kind == Kind::Motion && e.x == s.x && e.y == Up(s.row);
        });
        ASSERT_TRUE(motion) << s.dx << "," << s.dy;
        EXPECT_EQ(motion->shifts, KC_SHIFT);
        EXPECT_EQ(motion->window, HWND(0));
    }
    ASSERT_EQ(RunTool({"xdotool", "keyup", "shift"}), 0);
    ASSERT_EQ(RunTool({"xdotool", "mousemove_relative", "--sync", "1", "0"}), 0);
    // The last step left the pointer at column 293, so one more to the right is 294.
    auto plain = WaitFor(
        *driver_, [](const InputEvent& e) { return ForHooks(e) && e.kind == Kind::Motion && e.x == 294; });
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->shifts, 0);
}

// The shift flags the platform routes an event with: its own, or else the
// keyboard's when it is routed.
int16_t RoutedShifts(zpm::Driver& d, const InputEvent& e) {
    // A negative value marks an event without flags of its own. The fallback below reads the
    // keyboard at the time of the call, so it can differ from the state when the event happened.
    if (e.shifts >= 0) return e.shifts;
    return int16_t(((d.keyState(VK_SHIFT) & 0x8000) ? KC_SHIFT : 0) |
                   ((d.keyState(VK_CTRL) & 0x8000) ? KC_CTRL : 0) |
                   ((d.keyState(VK_ALT) & 0x8000) ? KC_ALT : 0));
}

// A key carries the shift keys as they were with it: by the time the
// platform routes a quick Alt+R on a busy machine, Alt is up again.  The
// driver reads nothing until WaitFor, so here it always is.
TEST_F(X11DriverInput, KeysCarryTheShiftFlagsOfTheirOwnTime) {
    showSaver(0);
    driver_->topLevelFocused(kSaver);
    placePointer(10, 10);
    // Both combinations finish in this one run, so Alt, Ctrl and Shift are all up when the first
    // event is read. Flags taken from the keyboard at that point would be 0 and fail the
    // comparison.
    ASSERT_EQ(RunTool({"xdotool", "key", "alt+r", "ctrl+shift+s"}), 0);
    struct Want {
        uint16_t chr;
        int16_t shifts;
    };
    // A chr of 0 accepts any character, so that entry has to come second; placed first, it would
    // match the 'r' press. Requiring vkey 0 passes over the presses of the shift keys themselves.
    for (const Want& w : {Want{'r', KC_ALT}, Want{0, KC_CTRL | KC_SHIFT}}) {
        auto down = WaitFor(*driver_, [&](const InputEvent& e) {
            return ForWindows(e) && e.kind == Kind::KeyDown && e.vkey == 0 && (w.chr == 0 || e.chr == w.chr);
        });
        ASSERT_TRUE(down) << w.chr;
        EXPECT_EQ(RoutedShifts(*driver_, *down), w.shifts) << w.chr;
    }
    // A shift key's own press counts, its release no longer.
    ASSERT_EQ(RunTool({"xdotool", "key", "alt"}), 0);
    // The press is awaited before the release, in the order they happen; the press must give
    // KC_ALT and the release 0.
    for (Kind k : {Kind::KeyDown, Kind::KeyUp}) {
        auto alt = WaitFor(
            *driver_, [&](const InputEvent& e) { return ForWindows(e) && e.kind == k && e.vkey == VK_ALT; });
        ASSERT_TRUE(alt);
        EXPECT_EQ(RoutedShifts(*driver_, *alt), k == Kind::KeyDown ? KC_ALT : 0);
    }
}

}  // namespace
