// Input: the input hook sees every injected event once, with its position;
// routing to the window under the pointer, the capture or the focus; disabled
// windows get nothing; double clicks within time and distance; the script
// language of ZPM_INPUT.
#include "winfixture.h"

using namespace wintest;

namespace {

// One hook call. The position is kept twice, from the QMSG and from WinQueryMsgPos, so a
// comparison fails when the two sources disagree.
struct HookRow {
    HWND hwnd;
    USHORT msg;
    uintptr_t mp1, mp2;
    LONG x, y;        // the QMSG's position
    LONG posX, posY;  // what WinQueryMsgPos says during the call
    bool operator==(const HookRow&) const = default;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of HookRow.
// The stream stays in hex until std::dec, which returns the coordinates to decimal.
void PrintTo(const HookRow& r, std::ostream* os) {
    *os << "{hwnd " << r.hwnd << " msg 0x" << std::hex << r.msg << " mp1 0x" << r.mp1 << " mp2 0x" << r.mp2
        << std::dec << " at " << r.x << "," << r.y << " pos " << r.posX << "," << r.posY << "}";
}

// Held while RecordHook appends and while TakeHookRows swaps, so the rows can be drained even if
// the hook runs on another thread.
std::mutex g_hookMutex;
std::vector<HookRow> g_hookRows;
// 0xffff stands for eating nothing. SetUp restores it, so a test that stops halfway cannot make
// the next one lose messages.
USHORT g_swallow = 0xffff;  // message the hook eats

// The point starts at -1,-1 so that a position query that writes nothing shows up in the row. The
// row is stored before the verdict is returned, so a swallowed message is still counted.
BOOL EXPENTRY RecordHook(HAB hab, PQMSG q, USHORT) {
    POINTL p{-1, -1};
    WinQueryMsgPos(hab, &p);
    std::lock_guard<std::mutex> g(g_hookMutex);
    g_hookRows.push_back({q->hwnd, q->msg, U(q->mp1), U(q->mp2), q->ptl.x, q->ptl.y, p.x, p.y});
    return q->msg == g_swallow;
}

// Swapping leaves the shared vector empty, so a call returns just the events since the previous
// call. Tests also use it to throw away rows from their own setup.
std::vector<HookRow> TakeHookRows() {
    std::lock_guard<std::mutex> g(g_hookMutex);
    std::vector<HookRow> out;
    out.swap(g_hookRows);
    return out;
}

class WinInputTest : public WinTest {
protected:
    void SetUp() override {
        WinTest::SetUp();
        // Tests may narrow the targets to one side. Setting both here and again in TearDown keeps
        // that choice from leaking into another test.
        ZpmTestSetInjectTargets(ZPM_INJECT_HOOKS | ZPM_INJECT_WINDOWS);
        ASSERT_TRUE(WinSetHook(hab_, 0, HK_INPUT, reinterpret_cast<PFN>(RecordHook), 0));
        g_swallow = 0xffff;
        settle();
        // Events that reached the hook while the fixture was being set up are dropped, so the row
        // counts in the tests start from zero.
        TakeHookRows();
    }
    void TearDown() override {
        // Expects the hook to be installed still, so a test that releases it has to install it
        // again before it ends.
        EXPECT_TRUE(WinReleaseHook(hab_, 0, HK_INPUT, reinterpret_cast<PFN>(RecordHook), 0));
        ZpmTestSetInjectTargets(ZPM_INJECT_HOOKS | ZPM_INJECT_WINDOWS);
        WinTest::TearDown();
    }
    // The order matters: first the injected events must have been worked off, then pump can hand
    // the resulting messages to the window procedures. A failed ASSERT here leaves settle alone,
    // not the calling test.
    void settle() {
        ASSERT_TRUE(ZpmTestWaitIdle());
        pump();
    }
};

// Packs x into the low and y into the high 16 bits, as mouse messages carry them in mp1. Going
// through USHORT stops a negative x from spreading its sign into y: Pt(-10, -5) is 0xfffbfff6.
constexpr uintptr_t Pt(int x, int y) { return uintptr_t(USHORT(x)) | uintptr_t(USHORT(y)) << 16; }

TEST_F(WinInputTest, HookSeesEachEventOnceWithItsPosition) {
    ZpmTestInjectMotion(10, 20);
    ZpmTestInjectMotion(10, 20);  // no change: still reported, the hook filters
    ZpmTestInjectButton(1, TRUE);
    ZpmTestInjectButton(1, FALSE);
    ZpmTestInjectMotion(11, 22);
    ZpmTestInjectButton(3, TRUE);
    ZpmTestInjectKey(0, 'a', ZPM_KEY_DOWN);
    ZpmTestInjectKey(0, 'a', ZPM_KEY_REPEAT);
    ZpmTestInjectKey(0, 'a', ZPM_KEY_UP);
    ZpmTestInjectButton(3, FALSE);
    // Waiting without pumping is enough here, because the hook is called without the test running
    // a message loop.
    ASSERT_TRUE(ZpmTestWaitIdle());
    // The low word of mp1 holds the flags, followed by a repeat count of 1 and a scan code of 0.
    // KC_PREVDOWN is absent on the first press and present on both the repeat and the release.
    const uintptr_t down = U(MPFROMSH2CH(KC_CHAR, 1, 0));
    const uintptr_t rep = U(MPFROMSH2CH(KC_CHAR | KC_PREVDOWN, 1, 0));
    const uintptr_t up = U(MPFROMSH2CH(KC_CHAR | KC_KEYUP | KC_PREVDOWN, 1, 0));
    EXPECT_EQ(TakeHookRows(), (std::vector<HookRow>{
                                  {0, WM_MOUSEMOVE, Pt(10, 20), 0, 10, 20, 10, 20},
                                  {0, WM_MOUSEMOVE, Pt(10, 20), 0, 10, 20, 10, 20},
                                  {0, WM_BUTTON1DOWN, Pt(10, 20), 0, 10, 20, 10, 20},
                                  {0, WM_BUTTON1UP, Pt(10, 20), 0, 10, 20, 10, 20},
                                  {0, WM_MOUSEMOVE, Pt(11, 22), 0, 11, 22, 11, 22},
                                  {0, WM_BUTTON3DOWN, Pt(11, 22), 0, 11, 22, 11, 22},
                                  {0, WM_CHAR, down, 'a', 11, 22, 11, 22},
                                  {0, WM_CHAR, rep, 'a', 11, 22, 11, 22},
                                  {0, WM_CHAR, up, 'a', 11, 22, 11, 22},
                                  {0, WM_BUTTON3UP, Pt(11, 22), 0, 11, 22, 11, 22},
                              }));
}

// The origin of w is 100,100, so screen 150,120 becomes 50,20. The child starts at 150,0 inside w,
// which is 250,100 on the screen, so 260,110 becomes 10,10 in the child.
TEST_F(WinInputTest, PointerInputGoesToTheWindowUnderItInWindowCoordinates) {
    HWND w = make(HWND_DESKTOP, 100, 100, 200, 100);
    HWND kid = make(w, 150, 0, 50, 50);
    settle();
    TheLog().take();
    ZpmTestInjectMotion(150, 120);
    ZpmTestInjectButton(2, TRUE);
    ZpmTestInjectButton(2, FALSE);
    ZpmTestInjectMotion(260, 110);  // over the child
    ZpmTestInjectMotion(50, 50);    // over no window of ours
    settle();
    EXPECT_EQ(TheLog().take({WM_MOUSEMOVE, WM_BUTTON2DOWN, WM_BUTTON2UP}),
              (std::vector<Row>{{w, WM_MOUSEMOVE, Pt(50, 20), 0},
                                {w, WM_BUTTON2DOWN, Pt(50, 20), 0},
                                {w, WM_BUTTON2UP, Pt(50, 20), 0},
                                {kid, WM_MOUSEMOVE, Pt(10, 10), 0}}));
    // The hook names the window the event went to.
    std::vector<HookRow> rows = TakeHookRows();
    // One row per injected event: the motion over w, two for the button, the motion over the child
    // at index 3, and at index 4 the motion that hit no window, with handle 0.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].hwnd, w);
    EXPECT_EQ(rows[3].hwnd, kid);
    EXPECT_EQ(rows[4].hwnd, 0u);
}

TEST_F(WinInputTest, MessagePositionAndTimeAreThoseOfTheMessageRetrieved) {
    HWND w = make(HWND_DESKTOP, 0, 0, 100, 100);
    settle();
    ZpmTestInjectMotion(30, 40);
    ZpmTestInjectMotion(60, 70);
    // No pump here: it would dispatch the motions before WinGetMsg could retrieve one, and the
    // test needs them unread in the queue.
    ASSERT_TRUE(ZpmTestWaitIdle());
    QMSG q;
    ASSERT_TRUE(WinGetMsg(hab_, &q, w, WM_MOUSEMOVE, WM_MOUSEMOVE));
    // Motion the program has not read yet is merged: only the latest is left.
    EXPECT_EQ(q.ptl.x, 60);
    POINTL p;
    WinQueryMsgPos(hab_, &p);
    EXPECT_EQ(p.x, 60);
    EXPECT_EQ(p.y, 70);
    EXPECT_EQ(WinQueryMsgTime(hab_), q.time);
    // Finding nothing more proves that the motion to 30,40 was merged away and is not waiting
    // behind the later one.
    EXPECT_FALSE(WinPeekMsg(hab_, &q, w, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_NOREMOVE));
    POINTL ptr;
    ASSERT_TRUE(WinQueryPointerPos(HWND_DESKTOP, &ptr));
    EXPECT_EQ(ptr.x, 60);
    EXPECT_EQ(ptr.y, 70);
}

// The button injections carry no coordinates, so the hook rows show which position the system had
// stored. The warp takes effect at once: the query follows it without any wait.
TEST_F(WinInputTest, SetPointerPosMovesWhereTheNextEventHappens) {
    ASSERT_TRUE(WinSetPointerPos(HWND_DESKTOP, 33, 44));
    POINTL p;
    ASSERT_TRUE(WinQueryPointerPos(HWND_DESKTOP, &p));
    EXPECT_EQ(p.x, 33);
    EXPECT_EQ(p.y, 44);
    ZpmTestInjectButton(1, TRUE);
    ZpmTestInjectButton(1, FALSE);
    ASSERT_TRUE(ZpmTestWaitIdle());
    std::vector<HookRow> rows = TakeHookRows();
    ASSERT_EQ(rows.size(), 2u);  // a warp is not input
    EXPECT_EQ(rows[0].x, 33);
    EXPECT_EQ(rows[0].y, 44);
}

// Window a is a second candidate that must stay silent; the expected rows all name b. The four
// injections make five rows because ZPM_KEY_PRESS is a press and a release.
TEST_F(WinInputTest, KeysGoToTheFocusWithShiftStateFlags) {
    HWND a = make(HWND_DESKTOP, 0, 0, 10, 10);
    HWND b = make(HWND_DESKTOP, 500, 500, 10, 10);
    WinSetFocus(HWND_DESKTOP, b);
    settle();
    TheLog().take();
    ZpmTestInjectKey(VK_SHIFT, 0, ZPM_KEY_DOWN);
    ZpmTestInjectKey(0, 'A', ZPM_KEY_PRESS);
    ZpmTestInjectKey(VK_SHIFT, 0, ZPM_KEY_UP);
    ZpmTestInjectKey(VK_F1, 0, ZPM_KEY_DOWN);
    settle();
    // The flag describes the state after the event: it is set on the press of Shift itself and on
    // both halves of the 'A', and already clear on the release of Shift.
    const USHORT S = KC_SHIFT;
    EXPECT_EQ(
        TheLog().take({WM_CHAR}),
        (std::vector<Row>{
            {b, WM_CHAR, U(MPFROMSH2CH(KC_VIRTUALKEY | S, 1, 0)), U(MPFROM2SHORT(0, VK_SHIFT))},
            {b, WM_CHAR, U(MPFROMSH2CH(KC_CHAR | S, 1, 0)), U(MPFROM2SHORT('A', 0))},
            {b, WM_CHAR, U(MPFROMSH2CH(KC_CHAR | S | KC_KEYUP | KC_PREVDOWN, 1, 0)), U(MPFROM2SHORT('A', 0))},
            {b, WM_CHAR, U(MPFROMSH2CH(KC_VIRTUALKEY | KC_KEYUP | KC_PREVDOWN, 1, 0)),
             U(MPFROM2SHORT(0, VK_SHIFT))},
            {b, WM_CHAR, U(MPFROMSH2CH(KC_VIRTUALKEY, 1, 0)), U(MPFROM2SHORT(0, VK_F1))},
        }));
    // The 0x8000 bit means the key is down. F1 has not been released yet while Shift has, and F1
    // is then let go so that it does not stay held.
    EXPECT_EQ(WinGetKeyState(HWND_DESKTOP, VK_F1) & 0x8000, 0x8000);
    EXPECT_EQ(WinGetKeyState(HWND_DESKTOP, VK_SHIFT) & 0x8000, 0);
    ZpmTestInjectKey(VK_F1, 0, ZPM_KEY_UP);
    (void)a;
}

// Just the parent is disabled, while the child holds the focus and lies under the pointer at
// 10,10. Both routes, pointer and keyboard, must therefore look at the ancestors too.
TEST_F(WinInputTest, DisabledWindowsAndTheirChildrenGetNothingButHooksStillSee) {
    HWND w = make(HWND_DESKTOP, 0, 0, 100, 100);
    HWND kid = make(w, 0, 0, 50, 50);
    WinSetFocus(HWND_DESKTOP, kid);
    WinEnableWindow(w, FALSE);  // as a modal dialog does to its owner
    settle();
    TheLog().take();
    TakeHookRows();
    ZpmTestInjectMotion(10, 10);
    ZpmTestInjectButton(1, TRUE);
    ZpmTestInjectButton(1, FALSE);
    ZpmTestInjectKey(0, 'x', ZPM_KEY_PRESS);
    settle();
    EXPECT_TRUE(TheLog().take({WM_MOUSEMOVE, WM_BUTTON1DOWN, WM_BUTTON1UP, WM_CHAR}).empty());
    // One motion, two button events and two key events, since the key press includes its release.
    EXPECT_EQ(TakeHookRows().size(), 5u);
    // The focus is not set again, so the one WM_CHAR that follows shows that the child kept it
    // while its parent was disabled.
    WinEnableWindow(w, TRUE);
    ZpmTestInjectKey(0, 'y', ZPM_KEY_DOWN);
    settle();
    EXPECT_EQ(TheLog().take({WM_CHAR}).size(), 1u);
}

TEST_F(WinInputTest, CaptureTakesPointerInputFromAnywhere) {
    HWND w = make(HWND_DESKTOP, 100, 100, 50, 50);
    WinSetCapture(HWND_DESKTOP, w);
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP, FALSE), w);
    settle();
    TheLog().take();
    // Relative to the origin of w at 100,100 this is -10,-5, so a captured position may be
    // negative.
    ZpmTestInjectMotion(90, 95);  // outside, left and below
    settle();
    EXPECT_EQ(TheLog().take({WM_MOUSEMOVE}), (std::vector<Row>{{w, WM_MOUSEMOVE, Pt(-10, -5), 0}}));
    // Handle 0 ends the capture. The next motion is still outside w, so w must hear nothing of it.
    WinSetCapture(HWND_DESKTOP, 0);
    ZpmTestInjectMotion(91, 95);
    settle();
    EXPECT_TRUE(TheLog().take({WM_MOUSEMOVE}).empty());
}

TEST_F(WinInputTest, DoubleClickNeedsBothTimeAndDistance) {
    HWND w = make(HWND_DESKTOP, 0, 0, 400, 400);
    const LONG T = WinQuerySysValue(HWND_DESKTOP, SV_DBLCLKTIME);
    const LONG D = WinQuerySysValue(HWND_DESKTOP, SV_CXDBLCLK);
    // Both limits are inclusive: a gap of exactly T or D still pairs, one more does not. The last
    // row moves in the negative direction, so the distance must count without its sign.
    struct Case {
        LONG dt, dx, dy;
        bool dbl;
    } cases[] = {
        {100, 0, 0, true},      {T, 0, 0, true},   {T + 1, 0, 0, false},      {100, D, 0, true},
        {100, D + 1, 0, false}, {100, 0, D, true}, {100, 0, -(D + 1), false},
    };
    // The button times are supplied, so the result does not depend on how fast the test runs.
    // Every round moves t on by 100000, far enough that its first press does not pair with the
    // round before.
    ULONG t = 1000000;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dt " << c.dt << " dx " << c.dx << " dy " << c.dy);
        ZpmTestInjectMotion(200, 200);
        ZpmTestInjectButtonAt(1, TRUE, t);
        ZpmTestInjectButtonAt(1, FALSE, t + 10);
        // Injected even when the offset is 0, so the pairs that count as double clicks also show
        // that a motion between the presses does not break them.
        ZpmTestInjectMotion(200 + c.dx, 200 + c.dy);
        ZpmTestInjectButtonAt(1, TRUE, ULONG(t + c.dt));
        ZpmTestInjectButtonAt(1, FALSE, ULONG(t + c.dt + 10));
        settle();
        std::vector<USHORT> got;
        for (const Row& r : TheLog().take({WM_BUTTON1DOWN, WM_BUTTON1UP, WM_BUTTON1DBLCLK}))
            got.push_back(r.msg);
        EXPECT_EQ(got,
                  (std::vector<USHORT>{WM_BUTTON1DOWN, WM_BUTTON1UP,
                                       USHORT(c.dbl ? WM_BUTTON1DBLCLK : WM_BUTTON1DOWN), WM_BUTTON1UP}));
        t += 100000;
    }
    // Another button or a key in between breaks the pair.
    for (bool key : {false, true}) {
        ZpmTestInjectButtonAt(1, TRUE, t);
        if (key)
            ZpmTestInjectKey(0, 'k', ZPM_KEY_PRESS);
        else
            ZpmTestInjectButtonAt(3, TRUE, t + 5);
        // Same button, same place and just 10 after the first press, so the event in between is
        // the sole reason for this not being a double click.
        ZpmTestInjectButtonAt(1, TRUE, t + 10);
        settle();
        EXPECT_TRUE(TheLog().take({WM_BUTTON1DBLCLK}).empty()) << key;
        t += 100000;
    }
    // A press the hooks alone hear (a driver reporting it twice) is no first click.
    ZpmTestSetInjectTargets(ZPM_INJECT_HOOKS);
    ZpmTestInjectButtonAt(1, TRUE, t);
    ZpmTestSetInjectTargets(ZPM_INJECT_HOOKS | ZPM_INJECT_WINDOWS);
    ZpmTestInjectButtonAt(1, TRUE, t + 10);
    settle();
    // The windows heard one press out of two, and as a plain WM_BUTTON1DOWN. Had the first one
    // counted, this would be a WM_BUTTON1DBLCLK.
    std::vector<Row> only = TheLog().take({WM_BUTTON1DOWN, WM_BUTTON1DBLCLK});
    ASSERT_EQ(only.size(), 1u);
    EXPECT_EQ(only[0].msg, WM_BUTTON1DOWN);
    t += 100000;
    // A third quick press starts a new pair; other buttons pair on their own.
    ZpmTestInjectButtonAt(1, TRUE, t);
    ZpmTestInjectButtonAt(1, TRUE, t + 10);
    ZpmTestInjectButtonAt(1, TRUE, t + 20);
    // Presses of button 1 at t, t+10 and t+20 give down, double click, down, since the double
    // click uses up its first press. Button 2 then starts afresh with a down and doubles 10 later.
    ZpmTestInjectButtonAt(2, TRUE, t + 30);
    ZpmTestInjectButtonAt(2, TRUE, t + 40);
    settle();
    std::vector<USHORT> got;
    for (const Row& r : TheLog().take({WM_BUTTON1DOWN, WM_BUTTON1DBLCLK, WM_BUTTON2DOWN, WM_BUTTON2DBLCLK}))
        got.push_back(r.msg);
    EXPECT_EQ(got, (std::vector<USHORT>{WM_BUTTON1DOWN, WM_BUTTON1DBLCLK, WM_BUTTON1DOWN, WM_BUTTON2DOWN,
                                        WM_BUTTON2DBLCLK}));
    // The hooks see the raw presses.
    size_t downs = 0;
    for (const HookRow& r : TakeHookRows()) downs += r.msg == WM_BUTTON1DOWN;
    // Two presses in each of the 7 cases, 4 from the interrupted pairs, 2 around the press for the
    // hooks alone and 3 quick ones: 23 in all. The rows must not be drained earlier in this test,
    // or the sum falls short.
    EXPECT_EQ(downs, 2 * std::size(cases) + 4 + 2 + 3);
    (void)w;
}

TEST_F(WinInputTest, HookCanSwallowAndInjectionCanTargetOneSide) {
    HWND w = make(HWND_DESKTOP, 0, 0, 100, 100);
    WinSetFocus(HWND_DESKTOP, w);
    settle();
    TheLog().take();
    // A TRUE result from the hook keeps the key from the focus window, yet the hook has its own
    // row of it.
    g_swallow = WM_CHAR;
    ZpmTestInjectKey(0, 'q', ZPM_KEY_DOWN);
    settle();
    EXPECT_TRUE(TheLog().take({WM_CHAR}).empty());
    EXPECT_EQ(TakeHookRows().size(), 1u);
    g_swallow = 0xffff;

    ZpmTestSetInjectTargets(ZPM_INJECT_HOOKS);
    ZpmTestInjectMotion(5, 5);
    settle();
    EXPECT_TRUE(TheLog().take({WM_MOUSEMOVE}).empty());
    EXPECT_EQ(TakeHookRows().size(), 1u);

    // The reverse of the step before: the window gets the motion and the hook is passed over.
    ZpmTestSetInjectTargets(ZPM_INJECT_WINDOWS);
    ZpmTestInjectMotion(6, 6);
    settle();
    EXPECT_EQ(TheLog().take({WM_MOUSEMOVE}).size(), 1u);
    EXPECT_TRUE(TakeHookRows().empty());
}

TEST_F(WinInputTest, ReleasedHooksAreNotCalled) {
    ASSERT_TRUE(WinReleaseHook(hab_, 0, HK_INPUT, reinterpret_cast<PFN>(RecordHook), 0));
    // SetUp installed the hook once, so a second release has nothing to remove and reports
    // failure.
    EXPECT_FALSE(WinReleaseHook(hab_, 0, HK_INPUT, reinterpret_cast<PFN>(RecordHook), 0));
    ZpmTestInjectMotion(7, 7);
    ASSERT_TRUE(ZpmTestWaitIdle());
    EXPECT_TRUE(TakeHookRows().empty());
    ASSERT_TRUE(WinSetHook(hab_, 0, HK_INPUT, reinterpret_cast<PFN>(RecordHook), 0));  // for TearDown
    EXPECT_FALSE(WinSetHook(hab_, 0, HK_INPUT, nullptr, 0));
}

// ---- The script language --------------------------------------------------------

TEST_F(WinInputTest, ScriptLinesBecomeInput) {
    // The lines run in order and share one pointer and key state. A shortcut is four events:
    // modifier down, key down, key up, modifier up. Comments, empty lines and waits are accepted
    // and produce no input.
    struct Case {
        const char* line;
        std::vector<USHORT> msgs;  // what the hook sees
    } cases[] = {
        {"move 40 50", {WM_MOUSEMOVE}},
        {"moverel -5 5", {WM_MOUSEMOVE}},
        {"click 1", {WM_BUTTON1DOWN, WM_BUTTON1UP}},
        {"dblclick 2", {WM_BUTTON2DOWN, WM_BUTTON2UP, WM_BUTTON2DOWN, WM_BUTTON2UP}},
        {"down 3", {WM_BUTTON3DOWN}},
        {"up 3", {WM_BUTTON3UP}},
        {"key Return", {WM_CHAR, WM_CHAR}},
        {"key ctrl+a", {WM_CHAR, WM_CHAR, WM_CHAR, WM_CHAR}},
        {"keydown F12", {WM_CHAR}},
        {"keyup F12", {WM_CHAR}},
        {"  # a comment", {}},
        {"", {}},
        {"wait 1", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_TRUE(ZpmTestRunScriptLine(c.line));
        ASSERT_TRUE(ZpmTestWaitIdle());
        std::vector<USHORT> got;
        for (const HookRow& r : TakeHookRows()) got.push_back(r.msg);
        EXPECT_EQ(got, c.msgs);
    }
    // The move to 40,50 followed by the relative -5,5 ends at 35,55, and no later line moves the
    // pointer.
    POINTL p;
    WinQueryPointerPos(HWND_DESKTOP, &p);
    EXPECT_EQ(p.x, 35);
    EXPECT_EQ(p.y, 55);
}

TEST_F(WinInputTest, ScriptKeyNamesCarryTheirCodesAndModifiers) {
    ASSERT_TRUE(ZpmTestRunScriptLine("key ctrl+a"));
    ASSERT_TRUE(ZpmTestWaitIdle());
    std::vector<HookRow> rows = TakeHookRows();
    ASSERT_EQ(rows.size(), 4u);
    // Row 0 is the press of Ctrl and row 1 the press of the letter. In mp2 the virtual key is the
    // high word and the character the low word; the flags of row 1 must equal exactly KC_CHAR and
    // KC_CTRL, so it is a first press.
    EXPECT_EQ(SHORT2FROMMP(reinterpret_cast<MPARAM>(rows[0].mp2)), VK_CTRL);
    EXPECT_EQ(SHORT1FROMMP(reinterpret_cast<MPARAM>(rows[1].mp1)), KC_CHAR | KC_CTRL);
    EXPECT_EQ(SHORT1FROMMP(reinterpret_cast<MPARAM>(rows[1].mp2)), 'a');
    ASSERT_TRUE(ZpmTestRunScriptLine("key Escape"));
    ASSERT_TRUE(ZpmTestWaitIdle());
    rows = TakeHookRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(SHORT2FROMMP(reinterpret_cast<MPARAM>(rows[0].mp2)), VK_ESC);
}

TEST_F(WinInputTest, BadScriptLinesAreRefusedAndDoNothing) {
    for (const char* line :
         {"jump 1 2", "move 1", "move 1 2 3", "move a b", "down 4", "click", "key NoSuchKey", "key ctrl+",
          "key F13", "wait -1", "wait soon", "quit now", "snapshot"}) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(ZpmTestRunScriptLine(line));
    }
    // Checked once for the whole list: a line that injected something before being refused would
    // leave a row. For instance "key ctrl+" must not press Ctrl before it notices that the key is
    // missing.
    ASSERT_TRUE(ZpmTestWaitIdle());
    EXPECT_TRUE(TakeHookRows().empty());
}

}  // namespace
