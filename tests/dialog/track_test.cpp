// track_test.cpp — moving and sizing dialogs by the system menu, its
// accelerators, the title bar and the sizing border; where the focus goes
// when a dialog takes it.
#include "dlgfixture.h"
#include "testdialogs.h"

using namespace dlgtest;

namespace {

constexpr LONG kStep = 8;  // pels an arrow key moves a frame or an edge

struct Geometry {
    LONG dx, dy, dcx, dcy;  // change of position and size
};

Geometry Change(const SWP& a, const SWP& b) { return {b.x - a.x, b.y - a.y, b.cx - a.cx, b.cy - a.cy}; }

void ExpectChange(const SWP& before, HWND h, Geometry want, const char* what) {
    Geometry got = Change(before, PosOf(h));
    EXPECT_EQ(got.dx, want.dx) << what;
    EXPECT_EQ(got.dy, want.dy) << what;
    EXPECT_EQ(got.dcx, want.dcx) << what;
    EXPECT_EQ(got.dcy, want.dcy) << what;
}

// Playing a list of steps: keys, a key with Alt, or a click on the system
// menu's button.
struct Step {
    enum Kind { KeyPress, AltKey, ClickMenu, Char } kind;
    USHORT code;
};
using Steps = std::vector<Step>;

void Play(HWND dlg, const Steps& steps) {
    for (const Step& s : steps) {
        switch (s.kind) {
            case Step::KeyPress:
                Key(s.code, s.code == VK_ESC ? 0x1b : s.code == VK_NEWLINE ? '\r' : 0);
                break;
            case Step::AltKey:
                KeyWith(VK_ALT, s.code);
                break;
            case Step::ClickMenu:
                Click(WinWindowFromID(dlg, FID_SYSMENU));
                break;
            case Step::Char:
                Key(0, s.code);
                break;
        }
        Pump();
    }
}

const Step kRight{Step::KeyPress, VK_RIGHT}, kLeft{Step::KeyPress, VK_LEFT}, kUp{Step::KeyPress, VK_UP},
    kDown{Step::KeyPress, VK_DOWN}, kEnter{Step::KeyPress, VK_NEWLINE}, kEsc{Step::KeyPress, VK_ESC},
    kAltF7{Step::AltKey, VK_F7}, kAltF8{Step::AltKey, VK_F8}, kAltSpace{Step::AltKey, VK_SPACE},
    kMenuButton{Step::ClickMenu, 0};

struct TrackCase {
    const char* what;
    USHORT dialog;
    Steps steps;
    Geometry want;
};

class KeyboardTrack : public DialogTest, public ::testing::WithParamInterface<TrackCase> {};

TEST_P(KeyboardTrack, MovesOrSizesAndGivesTheKeysBack) {
    const TrackCase& c = GetParam();
    Modeless d(c.dialog, LoggingDlgProc);
    ASSERT_TRUE(d.hwnd);
    HWND focus = WinQueryFocus(HWND_DESKTOP, FALSE);
    ASSERT_TRUE(WinIsChild(focus, d.hwnd));
    SWP before = PosOf(d.hwnd);
    Play(d.hwnd, c.steps);
    ExpectChange(before, d.hwnd, c.want, c.what);
    // Esc and Enter ended the track only: the dialog is open, its control
    // has the keys again and nothing was commanded.
    EXPECT_TRUE(WinIsWindowVisible(d.hwnd)) << c.what;
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), focus) << c.what;
    EXPECT_FALSE(Logged(WM_COMMAND, DID_CANCEL, CMDSRC_ACCELERATOR)) << c.what;
    EXPECT_FALSE(Logged(WM_COMMAND, DID_OK, CMDSRC_PUSHBUTTON)) << c.what;
    // The system-menu button still hangs at the top left of the title bar.
    if (HWND m = WinWindowFromID(d.hwnd, FID_SYSMENU)) {
        SWP mp = PosOf(m), f = PosOf(d.hwnd);
        LONG border =
            WinQuerySysValue(HWND_DESKTOP, c.dialog == IDD_SIZABLE ? SV_CXSIZEBORDER : SV_CXDLGFRAME);
        EXPECT_EQ(mp.y + mp.cy, f.cy - border) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, KeyboardTrack,
    ::testing::Values(
        TrackCase{
            "move_alt_f7", IDD_LISTS, {kAltF7, kRight, kRight, kDown, kEnter}, {2 * kStep, -kStep, 0, 0}},
        TrackCase{"move_escape_puts_back", IDD_LISTS, {kAltF7, kLeft, kUp, kUp, kEsc}, {0, 0, 0, 0}},
        TrackCase{"move_from_menu_by_mnemonic",
                  IDD_LISTS,
                  {kAltSpace, {Step::Char, 'm'}, kRight, kEnter},
                  {kStep, 0, 0, 0}},
        TrackCase{"move_from_menu_by_keys",
                  IDD_LISTS,
                  {kMenuButton, kDown, kEnter, kLeft, kLeft, kEnter},
                  {-2 * kStep, 0, 0, 0}},
        TrackCase{"size_right_and_top",
                  IDD_SIZABLE,
                  {kAltF8, kRight, kRight, kUp, kEnter},
                  {0, 0, 2 * kStep, kStep}},
        TrackCase{"size_left_and_bottom",
                  IDD_SIZABLE,
                  {kAltF8, kLeft, kDown, kLeft, kEnter},
                  {-2 * kStep, -kStep, 2 * kStep, kStep}},
        // The first arrow picks the edge; the opposite arrow then moves it back.
        TrackCase{"size_edge_back_and_forth",
                  IDD_SIZABLE,
                  {kAltF8, kRight, kRight, kLeft, kEnter},
                  {0, 0, kStep, 0}},
        TrackCase{"size_escape_puts_back", IDD_SIZABLE, {kAltF8, kRight, kUp, kEsc}, {0, 0, 0, 0}},
        TrackCase{"size_from_menu",
                  IDD_SIZABLE,
                  {kAltSpace, {Step::Char, 's'}, kDown, kEnter},
                  {0, -kStep, 0, kStep}},
        // A dialog border is not a sizing border: Size is greyed, Alt+F8 does nothing.
        TrackCase{"no_size_without_sizing_border", IDD_LISTS, {kAltF8, kRight}, {0, 0, 0, 0}},
        // Without a system menu there is no Move or Size to ask for.
        TrackCase{"no_move_without_system_menu", IDD_BARE, {kAltF7, kRight}, {0, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.what); });

using Track = DialogTest;

TEST_F(Track, SizeIsOfferedOnlyForASizingBorder) {
    Modeless sizable(IDD_SIZABLE, LoggingDlgProc), fixed(IDD_LISTS, LoggingDlgProc);
    auto valid = [](HWND dlg, USHORT id) {
        return SHORT1FROMMR(WinSendMsg(WinWindowFromID(dlg, FID_SYSMENU), MM_ISITEMVALID,
                                       MPFROM2SHORT(id, FALSE), MPVOID)) != 0;
    };
    EXPECT_TRUE(valid(sizable.hwnd, SC_SIZE));
    EXPECT_TRUE(valid(sizable.hwnd, SC_MOVE));
    EXPECT_FALSE(valid(fixed.hwnd, SC_SIZE));
    EXPECT_TRUE(valid(fixed.hwnd, SC_MOVE));
}

TEST_F(Track, EscapeEndsAMoveThenTheDialog) {
    // Inside a modal loop: the first Esc puts the dialog back, the second cancels it.
    USHORT r = 0;
    SWP during{}, after{};
    WhileModal([&] { r = WinDlgBox(HWND_DESKTOP, 0, LoggingDlgProc, 0, IDD_LISTS, nullptr); },
               [&] {
                   HWND dlg = Current();
                   SWP start = PosOf(dlg);
                   KeyWith(VK_ALT, VK_F7);
                   Key(VK_RIGHT);
                   ZpmTestWaitIdle();
                   during = PosOf(dlg);
                   during.x -= start.x;
                   Key(VK_ESC, 0x1b);
                   ZpmTestWaitIdle();
                   after = PosOf(dlg);
                   after.x -= start.x;
                   EXPECT_TRUE(WinIsWindowVisible(dlg)) << "the first Esc ends only the move";
                   Key(VK_ESC, 0x1b);
               });
    EXPECT_EQ(during.x, kStep);
    EXPECT_EQ(after.x, 0);
    EXPECT_EQ(r, DID_CANCEL);
    int cancels = 0;
    for (const Event& e : Log()) cancels += e.msg == WM_COMMAND && e.id == DID_CANCEL;
    EXPECT_EQ(cancels, 1);
}

struct DragCase {
    const char* what;
    USHORT dialog;
    // Where the press is, from the frame's corners: 0 left/bottom, 1 right/top, 2 the middle.
    int atX, atY;
    LONG insetX, insetY;  // pels inwards from there
    LONG moveX, moveY;
    Geometry want;
};

class Drag : public DialogTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(Drag, FollowsThePointer) {
    const DragCase& c = GetParam();
    Modeless d(c.dialog, LoggingDlgProc);
    SWP before = PosOf(d.hwnd);
    auto along = [](int where, LONG origin, LONG size, LONG inset) {
        return where == 0 ? origin + inset : where == 1 ? origin + size - 1 - inset : origin + size / 2;
    };
    POINTL grab{along(c.atX, before.x, before.cx, c.insetX), along(c.atY, before.y, before.cy, c.insetY)};
    ZpmTestInjectMotion(grab.x, grab.y);
    ZpmTestInjectButton(1, TRUE);
    Pump();
    ZpmTestInjectMotion(grab.x + c.moveX / 2, grab.y + c.moveY / 2);
    Pump();
    ZpmTestInjectMotion(grab.x + c.moveX, grab.y + c.moveY);
    ZpmTestInjectButton(1, FALSE);
    Pump();
    ExpectChange(before, d.hwnd, c.want, c.what);
    // The drag is over: moving the pointer on changes nothing.
    SWP done = PosOf(d.hwnd);
    ZpmTestInjectMotion(grab.x + c.moveX + 30, grab.y + c.moveY + 30);
    Pump();
    ExpectChange(done, d.hwnd, {0, 0, 0, 0}, c.what);
    EXPECT_TRUE(WinIsWindowVisible(d.hwnd));
}

INSTANTIATE_TEST_SUITE_P(
    Table, Drag,
    ::testing::Values(
        DragCase{"title_bar_moves", IDD_SIZABLE, 2, 1, 0, 12, 35, -25, {35, -25, 0, 0}},
        DragCase{"right_edge_sizes_width", IDD_SIZABLE, 1, 2, 1, 0, 25, 10, {0, 0, 25, 0}},
        DragCase{"bottom_edge_sizes_height", IDD_SIZABLE, 2, 0, 0, 1, 10, -20, {0, -20, 0, 20}},
        DragCase{"bottom_right_corner_sizes_both", IDD_SIZABLE, 1, 0, 1, 1, 30, -20, {0, -20, 30, 20}},
        DragCase{"top_left_corner_sizes_both", IDD_SIZABLE, 0, 1, 1, 1, -12, 16, {-12, 0, 12, 16}},
        // A dialog border does not size.
        DragCase{"dialog_border_does_not_size", IDD_LISTS, 1, 2, 1, 0, 25, 0, {0, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(Track, EscapeDuringADragPutsTheFrameBack) {
    Modeless d(IDD_SIZABLE, LoggingDlgProc);
    SWP before = PosOf(d.hwnd);
    POINTL grab{before.x + before.cx - 2, before.y + before.cy / 2};  // the right edge
    ZpmTestInjectMotion(grab.x, grab.y);
    ZpmTestInjectButton(1, TRUE);
    Pump();
    ZpmTestInjectMotion(grab.x + 40, grab.y);
    Pump();
    EXPECT_EQ(PosOf(d.hwnd).cx, before.cx + 40);
    Key(VK_ESC, 0x1b);
    Pump();
    ExpectChange(before, d.hwnd, {0, 0, 0, 0}, "after Esc");
    ZpmTestInjectMotion(grab.x + 80, grab.y);
    ZpmTestInjectButton(1, FALSE);
    Pump();
    ExpectChange(before, d.hwnd, {0, 0, 0, 0}, "the drag is over");
    EXPECT_TRUE(WinIsWindowVisible(d.hwnd)) << "Esc ended the drag, not the dialog";
    EXPECT_FALSE(Logged(WM_COMMAND, DID_CANCEL, CMDSRC_ACCELERATOR));
}

TEST_F(Track, SizeNeverGoesBelowTheDecorations) {
    Modeless d(IDD_SIZABLE, LoggingDlgProc);
    KeyWith(VK_ALT, VK_F8);
    Pump();
    // The first arrow of each axis picks the right and the top edge; the rest pull them in.
    Key(VK_RIGHT);
    for (int i = 0; i < 60; ++i) Key(VK_LEFT);
    Key(VK_UP);
    for (int i = 0; i < 60; ++i) Key(VK_DOWN);
    Key(VK_NEWLINE, '\r');
    Pump();
    SWP s = PosOf(d.hwnd);
    LONG title = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
    EXPECT_GE(s.cx, 3 * title);
    EXPECT_GT(s.cy, title);
    EXPECT_TRUE(WinIsWindowVisible(d.hwnd));
    // The left edge dragged far past the right one stops short of it; the
    // right edge stays where it was.
    ZpmTestInjectMotion(s.x + 1, s.y + s.cy / 2);
    ZpmTestInjectButton(1, TRUE);
    Pump();
    ZpmTestInjectMotion(s.x + 1000, s.y + s.cy / 2);
    ZpmTestInjectButton(1, FALSE);
    Pump();
    SWP t = PosOf(d.hwnd);
    EXPECT_EQ(t.x + t.cx, s.x + s.cx);
    EXPECT_GE(t.cx, 3 * title);
}

using Focus = DialogTest;

TEST_F(Focus, ADialogThatTakesTheFocusHandsItToItsFirstTabStop) {
    // The procedure gives the dialog itself the focus, as the host's do; the
    // entry field gets it, so letters are typed, not taken as mnemonics.
    Modeless d(IDD_KEYS, SelfFocusDlgProc);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), Item(d.hwnd, IDE_NAME));
    Type("gloc");  // "~Gamma", "~Loud", "~OK", "~Cancel"
    Pump();
    EXPECT_EQ(Text(d.hwnd, IDE_NAME), "gloc");
    EXPECT_TRUE(WinIsWindowVisible(d.hwnd));
    for (const Event& e : Log()) EXPECT_NE(e.msg, WM_COMMAND) << "no button was pressed: " << e.id;
    // Given the focus again later, it lands on the first tab stop again.
    WinSetFocus(HWND_DESKTOP, Item(d.hwnd, DID_CANCEL));
    WinSetFocus(HWND_DESKTOP, d.hwnd);
    Pump();
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), Item(d.hwnd, IDE_NAME));
}

TEST_F(Focus, ARadioGroupClickedAtTheStartIsEnteredAtItsCheckedButton) {
    // The procedure posts a click to "~Fixed mode" and gives itself the
    // focus, as the host's option boxes do: the focus goes to the first
    // group, at the button the posted click checked.
    Modeless d(IDD_ALL, [](HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
        if (msg != WM_INITDLG) return LoggingDlgProc(hwnd, msg, mp1, mp2);
        LoggingDlgProc(hwnd, msg, mp1, mp2);
        WinPostMsg(WinWindowFromID(hwnd, 404), BM_CLICK, MPFROMSHORT(TRUE), MPVOID);
        return MRFROMSHORT(WinSetFocus(HWND_DESKTOP, hwnd));
    });
    EXPECT_EQ(Checked(d.hwnd, 404), 1);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), Item(d.hwnd, 404));
}

TEST_F(Focus, TypedTextReachesTheFieldOfAModalDialog) {
    USHORT r = 0;
    std::string typed;
    WhileModal([&] { r = WinDlgBox(HWND_DESKTOP, 0, SelfFocusDlgProc, 0, IDD_SIZABLE, nullptr); },
               [&] {
                   Type("ok");
                   ZpmTestWaitIdle();
                   typed = Text(Current(), IDE_SIZABLE);
                   Key(VK_NEWLINE, '\r');
               });
    EXPECT_EQ(typed, "ok");
    EXPECT_EQ(r, DID_OK);
}

}  // namespace
