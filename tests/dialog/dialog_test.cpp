// dialog_test.cpp — dialogs driven by messages and by injected keys and
// clicks: radio groups, the keyboard interface (Esc, Enter, Tab, arrows,
// mnemonics), the modal loop and its owner, the dialog item helpers.
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "dlgfixture.h"
#include "support/waitfor.h"
#include "testdialogs.h"

using namespace dlgtest;

HAB DialogTest::hab_ = 0;
HMQ DialogTest::hmq_ = 0;

namespace {

using Radios = DialogTest;

TEST_F(Radios, ClickPostedAtStartChecksTheMatchingButton) {
    Modeless d(IDD_KEYS, PostingDlgProc);
    ASSERT_TRUE(d.hwnd);
    EXPECT_EQ(Checked(d.hwnd, IDR_A1), 0);
    EXPECT_EQ(Checked(d.hwnd, IDR_A2), 1);
    EXPECT_EQ(Checked(d.hwnd, IDR_A3), 0);
    EXPECT_EQ(Checked(d.hwnd, IDR_B1), 0);
    EXPECT_EQ(Checked(d.hwnd, IDR_B2), 1);
    EXPECT_TRUE(Logged(WM_CONTROL, IDR_A2, BN_CLICKED));
}

TEST_F(Radios, GroupsStayExclusiveUnderClicksAndMessages) {
    Modeless d(IDD_KEYS, PostingDlgProc);
    Click(Item(d.hwnd, IDR_A3));  // a real click
    Pump();
    EXPECT_EQ(Checked(d.hwnd, IDR_A3), 1);
    EXPECT_EQ(Checked(d.hwnd, IDR_A2), 0);
    EXPECT_EQ(Checked(d.hwnd, IDR_B2), 1) << "the other group is untouched";
    EXPECT_TRUE(Logged(WM_CONTROL, IDR_A3, BN_CLICKED));
    WinSendDlgItemMsg(d.hwnd, IDR_A1, BM_CLICK, MPVOID, MPVOID);
    for (USHORT id : {IDR_A1, IDR_A2, IDR_A3}) EXPECT_EQ(Checked(d.hwnd, id), id == IDR_A1 ? 1 : 0) << id;
    WinSendDlgItemMsg(d.hwnd, IDR_B1, BM_CLICK, MPVOID, MPVOID);
    EXPECT_EQ(Checked(d.hwnd, IDR_B2), 0);
    EXPECT_EQ(Checked(d.hwnd, IDR_A1), 1);
}

TEST_F(Radios, ArrowsMoveWithinTheGroupAndCheck) {
    Modeless d(IDD_KEYS, PostingDlgProc);
    WinSetFocus(HWND_DESKTOP, Item(d.hwnd, IDR_A2));
    Key(VK_DOWN);
    Pump();
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), Item(d.hwnd, IDR_A3));
    EXPECT_EQ(Checked(d.hwnd, IDR_A3), 1);
    Key(VK_DOWN);  // wraps inside the group, never into the next one
    Pump();
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), Item(d.hwnd, IDR_A1));
    EXPECT_EQ(Checked(d.hwnd, IDR_A1), 1);
    EXPECT_EQ(Checked(d.hwnd, IDR_A3), 0);
    Key(VK_UP);
    Pump();
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), Item(d.hwnd, IDR_A3));
}

TEST_F(Radios, ButtonsInsideAGroupBoxTakeClicks) {
    // The group box lies above its buttons; clicks go through it.
    Modeless d(IDD_ALL, LoggingDlgProc);
    Click(Item(d.hwnd, 404));
    Pump();
    EXPECT_EQ(Checked(d.hwnd, 404), 1);
    Click(Item(d.hwnd, 403));
    Pump();
    EXPECT_EQ(Checked(d.hwnd, 403), 1);
    EXPECT_EQ(Checked(d.hwnd, 404), 0);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), Item(d.hwnd, 403));
}

using Keyboard = DialogTest;

TEST_F(Keyboard, TabWalksTabStopsInTemplateOrder) {
    Modeless d(IDD_KEYS, PostingDlgProc);
    // The procedure did not set the focus: the first tab stop has it.
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), Item(d.hwnd, IDE_NAME));
    // Radio groups are entered at their checked button; the disabled button is skipped.
    const USHORT order[] = {IDR_A2, IDR_B2, IDC_LOUD, DID_OK, DID_CANCEL, IDE_NAME};
    for (USHORT id : order) {
        Key(VK_TAB);
        Pump();
        EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), Item(d.hwnd, id)) << "expected " << id;
    }
    KeyWith(VK_SHIFT, VK_BACKTAB);
    Pump();
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), Item(d.hwnd, DID_CANCEL));
    KeyWith(VK_SHIFT, VK_BACKTAB);
    Pump();
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), Item(d.hwnd, DID_OK));
}

TEST_F(Keyboard, EscapeCancelsWithCommandTwo) {
    USHORT r = 0;
    WhileModal([&] { r = WinDlgBox(HWND_DESKTOP, 0, LoggingDlgProc, 0, IDD_KEYS, nullptr); },
               [] { Key(VK_ESC, 0x1b); });
    EXPECT_EQ(r, DID_CANCEL);
    EXPECT_TRUE(Logged(WM_COMMAND, DID_CANCEL, CMDSRC_ACCELERATOR));
}

struct EnterCase {
    USHORT focus;  // control with the focus when Enter is pressed, 0 = the dialog
    USHORT result;
};

TEST_F(Keyboard, EnterPressesTheFocusedPushButtonElseTheDefault) {
    const EnterCase cases[] = {
        {IDE_NAME, DID_OK},        // from an entry field: the default button
        {0, DID_OK},               // the dialog itself has the focus
        {IDR_A1, DID_OK},          // a radio button is no push button
        {DID_CANCEL, DID_CANCEL},  // the push button with the focus
    };
    for (const EnterCase& c : cases) {
        SCOPED_TRACE(c.focus);
        Log().clear();
        USHORT r = 0;
        WhileModal([&] { r = WinDlgBox(HWND_DESKTOP, 0, LoggingDlgProc, 0, IDD_KEYS, nullptr); },
                   [&] {
                       HWND dlg = Current();
                       WinSetFocus(HWND_DESKTOP, c.focus ? WinWindowFromID(dlg, c.focus) : dlg);
                       Key(VK_NEWLINE, '\r');
                   });
        EXPECT_EQ(r, c.result);
        EXPECT_TRUE(Logged(WM_COMMAND, c.result, CMDSRC_PUSHBUTTON));
    }
}

TEST_F(Keyboard, MnemonicsClickButtonsAndLabelsFocusTheirField) {
    Modeless d(IDD_KEYS, LoggingDlgProc);
    KeyWith(VK_ALT, 0, 'g');  // Alt+G: "~Gamma"
    Pump();
    EXPECT_EQ(Checked(d.hwnd, IDR_A3), 1);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), Item(d.hwnd, IDR_A3));
    Key(0, 'l');  // a plain letter works while a button has the focus: "~Loud"
    Pump();
    EXPECT_EQ(Checked(d.hwnd, IDC_LOUD), 1);
    KeyWith(VK_ALT, 0, 'n');  // the label "~Name:" gives its entry field the focus
    Pump();
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), Item(d.hwnd, IDE_NAME));
    Key(0, 'l');  // in an entry field a plain letter is text
    Pump();
    EXPECT_EQ(Checked(d.hwnd, IDC_LOUD), 1);
    char buf[8] = {};
    WinQueryDlgItemText(d.hwnd, IDE_NAME, sizeof buf, buf);
    EXPECT_STREQ(buf, "l");
    KeyWith(VK_ALT, 0, 'o');
    Pump();
    EXPECT_TRUE(Logged(WM_COMMAND, DID_OK, CMDSRC_PUSHBUTTON));
}

using Modal = DialogTest;

TEST_F(Modal, OwnerIsDisabledWhileTheDialogRunsAndEnabledAfter) {
    ULONG fcf = FCF_TITLEBAR | FCF_DLGBORDER;
    HWND owner = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &fcf, nullptr, "Owner", 0, 0, 0, nullptr);
    ASSERT_TRUE(owner);
    EXPECT_TRUE(WinIsWindowEnabled(owner));
    BOOL during = TRUE;
    USHORT r = 0;
    WhileModal([&] { r = WinDlgBox(HWND_DESKTOP, owner, LoggingDlgProc, 0, IDD_KEYS, nullptr); },
               [&] {
                   during = WinIsWindowEnabled(owner);
                   Key(VK_ESC, 0x1b);
               });
    EXPECT_FALSE(during);
    EXPECT_EQ(r, DID_CANCEL);
    EXPECT_TRUE(WinIsWindowEnabled(owner));
    WinDestroyWindow(owner);
}

TEST_F(Modal, DialogEndedDuringInitStaysHiddenAndReturnsAtOnce) {
    auto proc = [](HWND h, USHORT msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
        if (msg == WM_INITDLG) {
            WinDismissDlg(h, 42);
            return MRFROMSHORT(TRUE);
        }
        return WinDefDlgProc(h, msg, mp1, mp2);
    };
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, 0, proc, 0, IDD_KEYS, nullptr), 42);
}

TEST_F(Modal, MissingTemplateAndStaleHandlesAreErrors) {
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, 0, LoggingDlgProc, 0, 9999, nullptr), DID_ERROR);
    EXPECT_EQ(WinProcessDlg(0x12345678), DID_ERROR);
    EXPECT_FALSE(WinDismissDlg(0x12345678, 1));
    SHORT v = 7;
    EXPECT_FALSE(WinQueryDlgItemShort(0x12345678, 1, &v, TRUE));
    EXPECT_EQ(v, 7);
    EXPECT_FALSE(WinSetDlgItemText(0x12345678, 1, "x"));
}

TEST_F(Modal, QuitDuringTheDialogEndsItAndReachesTheOuterLoop) {
    USHORT r = 0;
    WhileModal([&] { r = WinDlgBox(HWND_DESKTOP, 0, LoggingDlgProc, 0, IDD_KEYS, nullptr); },
               [] { WinPostMsg(Current(), WM_QUIT, MPVOID, MPVOID); });
    EXPECT_EQ(r, DID_ERROR);
    QMSG q{};
    EXPECT_TRUE(WinPeekMsg(0, &q, 0, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(Modal, TopDialogIsTheInnermostRunningLoop) {
    HWND during = 0;
    ULONG depth = 0;
    USHORT r = 0;
    WhileModal([&] { r = WinDlgBox(HWND_DESKTOP, 0, LoggingDlgProc, 0, IDD_KEYS, nullptr); },
               [&] {
                   during = ZpmTestTopDialog();
                   depth = ZpmTestModalDepth();
                   Key(VK_ESC, 0x1b);
               });
    EXPECT_EQ(during, Current().load());
    EXPECT_EQ(WinQueryWindowUShort(during, QWS_ID), 0) << "gone by now";
    EXPECT_EQ(depth, 1u);
    EXPECT_EQ(ZpmTestTopDialog(), HWND(0));
}

using Placement = DialogTest;

TEST_F(Placement, NoPositionCentresOnTheScreenAndAPositionCountsFromTheOwner) {
    LONG sw = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), sh = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    Modeless centred(IDD_ALL, LoggingDlgProc);  // its template is at 0, 0
    SWP c = PosOf(centred.hwnd);
    EXPECT_NEAR(c.x + c.cx / 2, sw / 2, 1);
    EXPECT_NEAR(c.y + c.cy / 2, sh / 2, 1);

    ULONG fcf = FCF_DLGBORDER;
    HWND owner = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &fcf, nullptr, "", 0, 0, 0, nullptr);
    WinSetWindowPos(owner, 0, 100, 50, 300, 200, SWP_MOVE | SWP_SIZE);
    HWND bare = WinLoadDlg(HWND_DESKTOP, 0, LoggingDlgProc, 0, IDD_KEYS, nullptr);
    HWND owned = WinLoadDlg(HWND_DESKTOP, owner, LoggingDlgProc, 0, IDD_KEYS, nullptr);
    SWP b = PosOf(bare), o = PosOf(owned);
    EXPECT_EQ(o.x - b.x, 100);
    EXPECT_EQ(o.y - b.y, 50);
    EXPECT_GT(b.x, 0);
    WinDestroyWindow(bare);
    WinDestroyWindow(owned);
    WinDestroyWindow(owner);
    Pump();
}

// Two monitors side by side on one screen: a dialog with no place of its
// own sits on the one that holds the pointer, never across their seam,
// whether it has no owner, a hidden one or one as large as the screen (the
// saver's window).  A smaller visible owner still has it centred over
// itself.  Between two monitors, the nearer one takes it; of monitors that
// overlap (one split into two), the smaller.
TEST_F(Placement, ACentredDialogSitsOnTheMonitorWithThePointer) {
    struct Monitor {
        LONG l, r;
    };
    const Monitor left{0, 600}, right{680, 1280};  // a gap between them
    ASSERT_TRUE(ZpmTestRunScriptLine("screen 1280x480 0,0,600,480 680,0,1280,480"));
    ASSERT_TRUE(zpmtest::WaitFor([] { return WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN) == 1280; }));

    ULONG fcf = FCF_DLGBORDER;
    HWND screenSized = WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, nullptr, "", 0, 0, 0, nullptr);
    WinSetWindowPos(screenSized, 0, 0, 0, 1280, 480, SWP_MOVE | SWP_SIZE);
    HWND small = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &fcf, nullptr, "", 0, 0, 0, nullptr);
    WinSetWindowPos(small, 0, 20, 100, 400, 300, SWP_MOVE | SWP_SIZE);
    struct Case {
        const char* what;
        LONG px;
        HWND owner;
        bool showOwner;
        Monitor on;
    } cases[] = {
        {"no owner, pointer on the right", 900, 0, false, right},
        {"no owner, pointer on the left", 100, 0, false, left},
        {"hidden screen-sized owner", 1000, screenSized, false, right},
        {"shown screen-sized owner", 700, screenSized, true, right},
        {"between them, nearer the right", 650, 0, false, right},
        {"between them, nearer the left", 620, 0, false, left},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WinShowWindow(screenSized, c.showOwner);
        ASSERT_TRUE(ZpmTestInjectMotion(c.px, 240));
        ASSERT_TRUE(ZpmTestWaitIdle());
        HWND d = WinLoadDlg(HWND_DESKTOP, c.owner, LoggingDlgProc, 0, IDD_ALL, nullptr);
        SWP p = PosOf(d);
        EXPECT_GE(p.x, c.on.l);
        EXPECT_LE(p.x + p.cx, c.on.r);
        EXPECT_NEAR(p.x + p.cx / 2, (c.on.l + c.on.r) / 2, 1);
        EXPECT_NEAR(p.y + p.cy / 2, 240, 1);
        WinDestroyWindow(d);
    }
    WinShowWindow(screenSized, FALSE);
    // The whole screen as one monitor and split in halves as well.
    ASSERT_TRUE(ZpmTestRunScriptLine("screen 1280x480 0,0,1280,480 0,0,640,480 640,0,1280,480"));
    ASSERT_TRUE(ZpmTestInjectMotion(1000, 240));
    ASSERT_TRUE(ZpmTestWaitIdle());
    HWND half = WinLoadDlg(HWND_DESKTOP, 0, LoggingDlgProc, 0, IDD_ALL, nullptr);
    SWP h = PosOf(half);
    EXPECT_NEAR(h.x + h.cx / 2, 960, 1) << "on the half with the pointer";
    WinDestroyWindow(half);
    HWND over = WinLoadDlg(HWND_DESKTOP, small, LoggingDlgProc, 0, IDD_ALL, nullptr);
    SWP o = PosOf(over);
    EXPECT_NEAR(o.x + o.cx / 2, 20 + 200, 1) << "centred over its owner, not on the pointer's monitor";
    WinDestroyWindow(over);
    WinDestroyWindow(small);
    WinDestroyWindow(screenSized);
    Pump();
}

TEST_F(Placement, TitleBarDragMovesTheDialog) {
    Modeless d(IDD_KEYS, LoggingDlgProc);
    SWP before = PosOf(d.hwnd);
    POINTL grab{before.x + before.cx / 2, before.y + before.cy - 10};  // in the title bar
    ZpmTestInjectMotion(grab.x, grab.y);
    ZpmTestInjectButton(1, TRUE);
    Pump();  // the press has taken the capture before the pointer moves on
    ZpmTestInjectMotion(grab.x + 40, grab.y - 30);
    ZpmTestInjectButton(1, FALSE);
    Pump();
    SWP after = PosOf(d.hwnd);
    EXPECT_EQ(after.x - before.x, 40);
    EXPECT_EQ(after.y - before.y, -30);
}

TEST_F(Placement, FocusGoesBackWhenTheDialogEnds) {
    Modeless outer(IDD_KEYS, LoggingDlgProc);
    HWND back = Item(outer.hwnd, IDC_LOUD);
    WinSetFocus(HWND_DESKTOP, back);
    USHORT r = 0;
    WhileModal([&] { r = WinDlgBox(HWND_DESKTOP, outer.hwnd, LoggingDlgProc, 0, IDD_LISTS, nullptr); },
               [] { Key(VK_ESC, 0x1b); });
    EXPECT_EQ(r, DID_CANCEL);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), back);
    EXPECT_TRUE(WinIsWindowEnabled(outer.hwnd));
}

using Decorations = DialogTest;

TEST_F(Decorations, BorderTitleBarAndFaceFollowTheActiveState) {
    Modeless a(IDD_KEYS, LoggingDlgProc);
    SWP s = PosOf(a.hwnd);
    LONG border = WinQuerySysValue(HWND_DESKTOP, SV_CXDLGFRAME);
    LONG title = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
    // A point of the title bar left of the centred title, and one of the face.
    LONG tx = s.x + border + 4, ty = s.y + s.cy - border - title / 2;
    EXPECT_EQ(ScreenPel(s.x, s.y), 0x000000) << "the dark outline";
    EXPECT_EQ(ScreenPel(s.x + 1, s.y + s.cy - 2), 0xFFFFFF) << "the lit edge";
    EXPECT_EQ(ScreenPel(tx, ty), 0x000080) << "active: dark blue";
    EXPECT_EQ(ScreenPel(s.x + border + 1, s.y + border + 1), 0xCCCCCC) << "the face";
    // Another dialog takes the activation: the first one's title turns grey.
    Modeless b(IDD_LISTS, LoggingDlgProc);
    EXPECT_EQ(ScreenPel(tx, ty), 0x808080);
}

// Spacing inside the controls, read off the screen: ink is any pel that is
// not the face (or, in a well, not white).
constexpr LONG kFace = 0xCCCCCC, kShadowPel = 0x808080;

// The first column from x0 towards x1 (inclusive) in rows [y0, y1) with a pel
// other than `bg`; x1 + step when there is none.
LONG FirstInk(LONG x0, LONG x1, LONG y0, LONG y1, LONG bg) {
    LONG step = x1 >= x0 ? 1 : -1;
    for (LONG x = x0; x != x1 + step; x += step)
        for (LONG y = y0; y < y1; ++y)
            if (ScreenPel(x, y) != bg) return x;
    return x1 + step;
}

TEST_F(Decorations, GroupBoxTitleKeepsTheSameGapToTheLineOnBothSides) {
    Modeless d(IDD_ALL, LoggingDlgProc);
    HWND box = Item(d.hwnd, 402);
    // Blanks at either end, or none, make no difference to the gaps.
    for (const char* title : {" Options ", "Activate Corner ", " Deactivate corner", "Options"}) {
        WinSetWindowText(box, title);
        Pump();
        SWP b = PosOf(box);
        POINTL o{0, 0};
        WinMapWindowPoints(box, HWND_DESKTOP, &o, 1);
        // The top line: the first row from the top that the frame draws in, at the left edge.
        LONG row = o.y + b.cy - 1;
        while (row > o.y && ScreenPel(o.x + 2, row) != kShadowPel) --row;
        ASSERT_GT(row, o.y) << title;
        // Along it: the line, the gap with the title in it, the line again.
        LONG x = o.x + 2;
        while (x < o.x + b.cx && ScreenPel(x, row) == kShadowPel) ++x;
        LONG gapStart = x;
        while (x < o.x + b.cx && ScreenPel(x, row) != kShadowPel) ++x;
        LONG gapEnd = x;  // the first pel of the line after the title
        ASSERT_LT(gapEnd, o.x + b.cx - 2) << title << ": the line resumes after the title";
        LONG fh = FontHeight();
        LONG inkL = FirstInk(gapStart, gapEnd - 1, o.y + b.cy - fh, o.y + b.cy, kFace);
        LONG inkR = FirstInk(gapEnd - 1, gapStart, o.y + b.cy - fh, o.y + b.cy, kFace);
        ASSERT_LT(inkL, gapEnd) << title << ": the title is drawn";
        LONG left = inkL - gapStart, right = gapEnd - 1 - inkR;
        EXPECT_GE(left, 3) << title;
        EXPECT_GE(right, 3) << title;
        EXPECT_LE(std::abs(left - right), 2) << title << ": " << left << " vs " << right;
    }
}

TEST_F(Decorations, RadioMarkAndEntryTextKeepTheirMargins) {
    Modeless d(IDD_ALL, LoggingDlgProc);
    // A radio button's mark stands clear of the button's left edge, so a text
    // that runs up to the button does not touch it.
    SWP r = PosOf(Item(d.hwnd, 403));
    POINTL ro{0, 0};
    WinMapWindowPoints(Item(d.hwnd, 403), HWND_DESKTOP, &ro, 1);
    EXPECT_GE(FirstInk(ro.x, ro.x + r.cx - 1, ro.y, ro.y + r.cy, kFace) - ro.x, 4);
    // An entry field's text starts an inner margin away from its sunken border
    // (2 pels), even for a letter that reaches left of its place.
    HWND e = Item(d.hwnd, 407);
    WinSetWindowText(e, "Wide");
    WinSetFocus(HWND_DESKTOP, Item(d.hwnd, DID_OK));  // no caret in the way
    Pump();
    SWP es = PosOf(e);
    POINTL eo{0, 0};
    WinMapWindowPoints(e, HWND_DESKTOP, &eo, 1);
    LONG ink = FirstInk(eo.x + 2, eo.x + es.cx - 3, eo.y + 2, eo.y + es.cy - 2, 0xFFFFFF);
    EXPECT_GE(ink - (eo.x + 2), 2);
    EXPECT_LT(ink, eo.x + es.cx / 2) << "the text is drawn";
}

TEST_F(Decorations, CentredHeadingsKeepTheirSpacesVisible) {
    Modeless d(IDD_ALL, LoggingDlgProc);
    HWND h = Item(d.hwnd, 401);  // a centred text
    LONG space = 0;
    {
        HPS hps = WinGetPS(HWND_DESKTOP);
        POINTL box[TXTBOX_COUNT] = {};
        GpiQueryTextBox(hps, 1, " ", TXTBOX_COUNT, box);
        space = box[TXTBOX_CONCAT].x - box[TXTBOX_TOPLEFT].x;
        WinReleasePS(hps);
    }
    ASSERT_GT(space, 1);
    struct Heading {
        const char* text;
        int spaces[2];  // the blanks in each of its two gaps
    };
    for (Heading c : {Heading{"** WARNING **", {1, 1}}, Heading{"**  ERROR **", {2, 1}}}) {
        WinSetWindowText(h, c.text);
        Pump();
        SWP s = PosOf(h);
        POINTL o{0, 0};
        WinMapWindowPoints(h, HWND_DESKTOP, &o, 1);
        // Columns with ink, then the runs of blank columns between the first and the last.
        std::vector<bool> ink(size_t(s.cx), false);
        for (LONG x = 0; x < s.cx; ++x)
            for (LONG y = 0; y < s.cy && !ink[size_t(x)]; ++y)
                ink[size_t(x)] = ScreenPel(o.x + x, o.y + y) != kFace;
        auto first = std::find(ink.begin(), ink.end(), true) - ink.begin();
        auto last = ink.rend() - std::find(ink.rbegin(), ink.rend(), true) - 1;
        std::vector<LONG> gaps;
        for (LONG x = LONG(first), run = 0; x <= last; ++x) {
            if (!ink[size_t(x)]) {
                ++run;
            } else {
                if (run > 2) gaps.push_back(run);  // letters stand at most two pels apart
                run = 0;
            }
        }
        ASSERT_EQ(gaps.size(), 2u) << c.text;
        for (int i = 0; i < 2; ++i)
            EXPECT_GE(gaps[size_t(i)], c.spaces[i] * space - 1) << c.text << " gap " << i;
        // Centred on its box, spaces and all.
        EXPECT_LE(std::abs(LONG(first) - (s.cx - 1 - LONG(last))), 3) << c.text;
    }
}

using Items = DialogTest;

struct ShortCase {
    const char* text;
    BOOL fSigned;
    BOOL ok;
    SHORT value;  // the result; 99 = left alone
};

TEST_F(Items, QueryDlgItemShortConvertsOrLeavesTheResultAlone) {
    Modeless d(IDD_KEYS, LoggingDlgProc);
    WinSendDlgItemMsg(d.hwnd, IDE_NAME, EM_SETTEXTLIMIT, MPFROMSHORT(64), MPVOID);
    const ShortCase cases[] = {
        {"123", TRUE, TRUE, 123},  {"123", FALSE, TRUE, 123},  {"-5", TRUE, TRUE, -5},
        {"-5", FALSE, FALSE, 99},  {"abc", TRUE, FALSE, 99},   {"abc", FALSE, FALSE, 99},
        {"  42", FALSE, TRUE, 42}, {"40000", TRUE, FALSE, 99}, {"70000", FALSE, FALSE, 99},
        {"", FALSE, FALSE, 99},
    };
    for (const ShortCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.fSigned ? " signed" : " unsigned"));
        ASSERT_TRUE(WinSetDlgItemText(d.hwnd, IDE_NAME, c.text));
        SHORT v = 99;
        EXPECT_EQ(WinQueryDlgItemShort(d.hwnd, IDE_NAME, &v, c.fSigned), c.ok);
        EXPECT_EQ(v, c.value);
    }
    EXPECT_FALSE(WinQueryDlgItemShort(d.hwnd, 4711, nullptr, FALSE));
}

TEST_F(Items, SetDlgItemShortWritesSignedOrUnsigned) {
    Modeless d(IDD_KEYS, LoggingDlgProc);
    char buf[16];
    WinSetDlgItemShort(d.hwnd, IDE_NAME, USHORT(-5), TRUE);
    WinQueryDlgItemText(d.hwnd, IDE_NAME, sizeof buf, buf);
    EXPECT_STREQ(buf, "-5");
    WinSetDlgItemShort(d.hwnd, IDE_NAME, USHORT(-5), FALSE);
    WinQueryDlgItemText(d.hwnd, IDE_NAME, sizeof buf, buf);
    EXPECT_STREQ(buf, "65531");
    SHORT v = 0;
    EXPECT_TRUE(WinQueryDlgItemShort(d.hwnd, IDE_NAME, &v, FALSE));
    EXPECT_EQ(USHORT(v), 65531);
    EXPECT_EQ(WinQueryDlgItemText(d.hwnd, IDE_NAME, 3, buf), 2u);  // cut to the buffer
    EXPECT_STREQ(buf, "65");
}

}  // namespace
