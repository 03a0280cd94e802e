// Message order and routing: post against send, frame forwarding, the end
// of a message loop, bounded queues, filters, paint and timer generation,
// broadcast, destruction, and sends between threads.
#include <atomic>

#include "winfixture.h"

using namespace wintest;

namespace {

// Numbers above WM_USER do not collide with system messages, so the log filters pick out just what
// a test sent. The recording procedure answers U1 with twice its mp1, which is how tests see that
// a reply came back.
constexpr USHORT U1 = WM_USER + 1, U2 = WM_USER + 2, U3 = WM_USER + 3;

TEST_F(WinTest, SendIsImmediatePostWaitsForTheLoop) {
    HWND w = make(HWND_DESKTOP, 0, 0, 10, 10, 0);
    EXPECT_TRUE(WinPostMsg(w, U2, MPFROMLONG(1), MPFROMLONG(2)));
    EXPECT_EQ(LONGFROMMR(WinSendMsg(w, U1, MPFROMLONG(21), nullptr)), 42u);
    EXPECT_TRUE(WinPostMsg(w, U3, MPFROMLONG(3), nullptr));
    // Read before any pump: the send of 21 has run and answered 42, although U2 was posted
    // earlier. The two posts appear after the pump, in the order they were made.
    std::vector<Row> sent = TheLog().take({U1, U2, U3});
    ASSERT_EQ(sent, (std::vector<Row>{{w, U1, 21, 0}}));
    pump();
    EXPECT_EQ(TheLog().take({U1, U2, U3}), (std::vector<Row>{{w, U2, 1, 2}, {w, U3, 3, 0}}));
}

// The client alone has the recording class, so a forwarded message shows up under the client's
// handle and one the frame keeps leaves no row.
TEST_F(WinTest, FrameForwardsCloseCommandAndUserMessagesToItsClient) {
    ULONG fcf = FCF_TITLEBAR | FCF_SIZEBORDER;
    HWND client = 0;
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, kRecClass, "t", 0, 0, 0, &client);
    ASSERT_NE(frame, 0u);
    made_.push_back(frame);
    ASSERT_EQ(WinWindowFromID(frame, FID_CLIENT), client);
    TheLog().take();
    // The forwarded range begins at WM_USER itself and is tried up to 0x7fff. WM_CLOSE and
    // WM_COMMAND are passed on although they lie below it; WM_CONTROL, WM_CHAR and WM_NULL stay
    // with the frame.
    struct Case {
        USHORT msg;
        uintptr_t mp1, mp2;
        bool forwarded;
    } cases[] = {
        {WM_CLOSE, 0, 0, true},       {WM_COMMAND, 5, 1, true}, {WM_USER, 0, 0, true},
        {WM_USER + 7, 1, 2, true},    {0x7fff, 9, 9, true},     {WM_CONTROL, 1, 1, false},
        {WM_CHAR, 0x41, 0x41, false}, {WM_NULL, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.msg);
        EXPECT_TRUE(WinPostMsg(frame, c.msg, MPFROMLONG(c.mp1), MPFROMLONG(c.mp2)));
        pump();
        std::vector<Row> seen = TheLog().take({c.msg});
        std::vector<Row> want;
        if (c.forwarded) want.push_back({client, c.msg, c.mp1, c.mp2});
        EXPECT_EQ(seen, want);
    }
}

TEST_F(WinTest, QuitEndsTheLoopAndLeavesLaterMessagesQueued) {
    HWND w = make(HWND_DESKTOP, 0, 0, 10, 10, 0);
    WinPostMsg(w, U1, MPFROMLONG(1), nullptr);
    WinPostMsg(w, WM_QUIT, nullptr, nullptr);
    WinPostMsg(w, U2, nullptr, nullptr);
    QMSG q;
    int loops = 0;
    // WinGetMsg returns FALSE for WM_QUIT but still fills q, so U1 is dispatched in the one pass
    // and q ends up holding the quit.
    while (WinGetMsg(hab_, &q, 0, 0, 0)) {
        WinDispatchMsg(hab_, &q);
        ++loops;
    }
    EXPECT_EQ(loops, 1);
    EXPECT_EQ(q.msg, WM_QUIT);
    EXPECT_EQ(TheLog().take({U1, U2}), (std::vector<Row>{{w, U1, 1, 0}}));
    // U2 was posted after the quit and is still there: leaving the loop does not empty the queue.
    EXPECT_TRUE(WinPeekMsg(hab_, &q, 0, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(q.msg, U2);
}

TEST_F(WinTest, DefaultCloseProcessingPostsQuit) {
    ULONG fcf = 0;
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, nullptr, "", 0, 0, 0, nullptr);
    ASSERT_NE(frame, 0u);
    made_.push_back(frame);
    WinPostMsg(frame, WM_CLOSE, nullptr, nullptr);  // no client: the frame's default
    QMSG q;
    // The first call returns a message to dispatch, and the frame's handling of the close posts
    // the quit. The second call then returns FALSE; with no quit posted it would wait instead.
    ASSERT_TRUE(WinGetMsg(hab_, &q, 0, 0, 0));
    WinDispatchMsg(hab_, &q);
    EXPECT_FALSE(WinGetMsg(hab_, &q, 0, 0, 0));
    EXPECT_EQ(q.msg, WM_QUIT);
}

// Runs the fixture with room for three posted messages, few enough for a test to fill.
class WinSmallQueue : public WinTest {
    SHORT queueSize() override { return 3; }
};

TEST_F(WinSmallQueue, FullQueueRefusesAPostAndLosesNothing) {
    HWND w = make(HWND_DESKTOP, 0, 0, 10, 10, 0);
    EXPECT_TRUE(WinPostMsg(w, U1, MPFROMLONG(1), nullptr));
    EXPECT_TRUE(WinPostMsg(w, U1, MPFROMLONG(2), nullptr));
    EXPECT_TRUE(WinPostMsg(w, U1, MPFROMLONG(3), nullptr));
    EXPECT_FALSE(WinPostMsg(w, U1, MPFROMLONG(4), nullptr));
    // Posting to the queue directly falls under the same limit as posting to a window.
    EXPECT_FALSE(WinPostQueueMsg(hmq_, U2, nullptr, nullptr));
    QMSG q;
    // Taking message 1 out without dispatching it frees one place, which 5 fills. The queue then
    // holds 2, 3 and 5 and is full again when the quit is posted.
    ASSERT_TRUE(WinGetMsg(hab_, &q, 0, 0, 0));
    EXPECT_EQ(LONGFROMMP(q.mp1), 1u);
    EXPECT_TRUE(WinPostMsg(w, U1, MPFROMLONG(5), nullptr));  // room again
    EXPECT_TRUE(WinPostMsg(w, WM_QUIT, nullptr, nullptr));   // a quit is never refused
    while (WinGetMsg(hab_, &q, 0, 0, 0)) WinDispatchMsg(hab_, &q);
    // Message 1 was retrieved but not dispatched and 4 was refused, so the procedure saw 2, 3 and
    // 5, in order.
    EXPECT_EQ(TheLog().take({U1}), (std::vector<Row>{{w, U1, 2, 0}, {w, U1, 3, 0}, {w, U1, 5, 0}}));
}

TEST_F(WinTest, StaleAndBogusHandlesAreErrorsNotCrashes) {
    HWND w = make(HWND_DESKTOP, 0, 0, 10, 10, 0);
    HWND child = make(w, 0, 0, 5, 5, 0);
    ASSERT_TRUE(WinDestroyWindow(w));
    // Both windows went with the destroy call, so they are dropped from the fixture's list.
    made_.clear();
    // Four kinds of bad handle: a destroyed window, a child that died with its parent, a number
    // that was not handed out, and HWND_TOP, which is a z-order constant and no window.
    for (HWND h : {w, child, HWND(0xdeadbeef), HWND(HWND_TOP)}) {
        SCOPED_TRACE(h);
        EXPECT_FALSE(WinIsWindow(hab_, h));
        EXPECT_FALSE(WinPostMsg(h, U1, nullptr, nullptr));
        // A live recording window would answer 2 here, so a null result also shows that no
        // procedure ran.
        EXPECT_EQ(WinSendMsg(h, U1, MPFROMLONG(1), nullptr), nullptr);
        SWP swp;
        EXPECT_FALSE(WinQueryWindowPos(h, &swp));
        EXPECT_FALSE(WinSetWindowPos(h, 0, 1, 1, 1, 1, SWP_MOVE | SWP_SIZE));
        EXPECT_FALSE(WinDestroyWindow(h));
        EXPECT_EQ(WinQueryWindow(h, QW_PARENT, FALSE), 0u);
    }
    EXPECT_FALSE(WinPostQueueMsg(0x12345, U1, nullptr, nullptr));
}

TEST_F(WinTest, DestroyTellsTheWindowBeforeItsChildrenAndInvalidatesAll) {
    HWND top = make(HWND_DESKTOP, 0, 0, 50, 50, 0);
    HWND a = make(top, 0, 0, 10, 10, 0);
    HWND b = make(a, 0, 0, 5, 5, 0);
    // Drops the messages of creation, so that the next take shows what the destruction caused.
    TheLog().take();
    ASSERT_TRUE(WinDestroyWindow(top));
    made_.clear();
    // A parent hears WM_DESTROY before its child, down the whole chain, and afterwards none of the
    // three handles is valid.
    EXPECT_EQ(TheLog().take({WM_DESTROY}),
              (std::vector<Row>{{top, WM_DESTROY, 0, 0}, {a, WM_DESTROY, 0, 0}, {b, WM_DESTROY, 0, 0}}));
    for (HWND h : {top, a, b}) EXPECT_FALSE(WinIsWindow(hab_, h));
}

TEST_F(WinTest, PeekFiltersByWindowAndRange) {
    HWND w1 = make(HWND_DESKTOP, 0, 0, 10, 10, 0);
    HWND w2 = make(HWND_DESKTOP, 0, 0, 10, 10, 0);
    HWND kid = make(w2, 0, 0, 5, 5, 0);
    WinPostMsg(w1, U1, nullptr, nullptr);
    WinPostMsg(kid, U2, nullptr, nullptr);
    WinPostMsg(w2, U3, nullptr, nullptr);
    WinPostMsg(w1, WM_NULL, nullptr, nullptr);
    // A wantHwnd of 0 means that no message may match. In the reversed range both the U3 for w2
    // and the WM_NULL for w1 qualify, and U3 wins because it was posted first.
    struct Case {
        HWND filter;
        USHORT first, last;
        HWND wantHwnd;
        USHORT wantMsg;
    } cases[] = {
        {0, 0, 0, w1, U1},         // no filter: oldest
        {w2, 0, 0, kid, U2},       // a window and its descendants
        {0, U3, U3, w2, U3},       // one message
        {0, U2, U3, kid, U2},      // a range
        {0, U3, WM_NULL, w2, U3},  // reversed range wraps: >= U3 or <= 0
        {kid, U3, U3, 0, 0},       // nothing matches
    };
    for (const Case& c : cases) {
        QMSG q{};
        // PM_NOREMOVE leaves the four messages in place, so each row of the table is tried against
        // the same queue.
        BOOL got = WinPeekMsg(hab_, &q, c.filter, c.first, c.last, PM_NOREMOVE);
        EXPECT_EQ(got, c.wantHwnd ? TRUE : FALSE);
        if (got) {
            EXPECT_EQ(q.hwnd, c.wantHwnd);
            EXPECT_EQ(q.msg, c.wantMsg);
        }
    }
}

TEST_F(WinTest, PaintComesAfterPostedMessagesAndDefaultProcessingValidates) {
    HWND w = make(HWND_DESKTOP, 0, 0, 20, 20, WS_VISIBLE);
    pump();  // the paint for being shown
    TheLog().take();
    RECTL r{2, 2, 5, 5};
    WinInvalidateRect(w, &r, FALSE);
    WinPostMsg(w, U1, nullptr, nullptr);
    QMSG q;
    // The invalidation came first and the post second, yet U1 is returned first: WM_PAINT is
    // produced when no posted message is waiting.
    ASSERT_TRUE(WinGetMsg(hab_, &q, 0, 0, 0));
    EXPECT_EQ(q.msg, U1);
    ASSERT_TRUE(WinGetMsg(hab_, &q, 0, 0, 0));
    EXPECT_EQ(q.msg, WM_PAINT);
    EXPECT_EQ(q.hwnd, w);
    // The default processing has to clear the update region. If it stayed, the peek that follows
    // would find another WM_PAINT.
    WinDispatchMsg(hab_, &q);
    EXPECT_FALSE(WinPeekMsg(hab_, &q, 0, 0, 0, PM_NOREMOVE));
}

TEST_F(WinTest, HiddenWindowsAreNotPainted) {
    HWND w = make(HWND_DESKTOP, 0, 0, 20, 20, 0);
    // The hidden window has an update region but gets no paint message until it is shown. The
    // peeks ask for WM_PAINT alone, so other messages from showing the window do not matter.
    WinInvalidateRect(w, nullptr, FALSE);
    QMSG q;
    EXPECT_FALSE(WinPeekMsg(hab_, &q, 0, WM_PAINT, WM_PAINT, PM_NOREMOVE));
    WinShowWindow(w, TRUE);
    ASSERT_TRUE(WinPeekMsg(hab_, &q, 0, WM_PAINT, WM_PAINT, PM_NOREMOVE));
    EXPECT_EQ(q.hwnd, w);
}

TEST_F(WinTest, BeginPaintReportsTheUpdateBoxAndValidates) {
    HWND w = make(HWND_DESKTOP, 0, 0, 40, 40, WS_VISIBLE);
    pump();
    // The members are left, bottom, right, top. The box reported is the smallest around both
    // rectangles: left 1 and bottom 2 from a, right 12 and top 20 from b, with the gap between
    // them included.
    RECTL a{1, 2, 5, 6}, b{10, 10, 12, 20};
    WinInvalidateRect(w, &a, FALSE);
    WinInvalidateRect(w, &b, FALSE);
    RECTL got{};
    HPS hps = WinBeginPaint(w, 0, &got);
    WinEndPaint(hps);
    EXPECT_EQ(got.xLeft, 1);
    EXPECT_EQ(got.yBottom, 2);
    EXPECT_EQ(got.xRight, 12);
    EXPECT_EQ(got.yTop, 20);
    QMSG q;
    // The begin and end pair alone has validated the window; no message was dispatched for it.
    EXPECT_FALSE(WinPeekMsg(hab_, &q, 0, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

TEST_F(WinTest, UpdateWindowPaintsNowAndHeldUpdatesWaitForReenabling) {
    HWND w = make(HWND_DESKTOP, 0, 0, 20, 20, WS_VISIBLE);
    HWND kid = make(w, 0, 0, 5, 5, WS_VISIBLE);
    pump();
    TheLog().take();
    WinInvalidateRect(w, nullptr, TRUE);
    ASSERT_TRUE(WinUpdateWindow(w));  // no loop needed
    // The log is read without a pump in between, so both procedures ran inside WinUpdateWindow,
    // the parent before its child.
    EXPECT_EQ(TheLog().take({WM_PAINT}), (std::vector<Row>{{w, WM_PAINT, 0, 0}, {kid, WM_PAINT, 0, 0}}));
    QMSG q;
    EXPECT_FALSE(WinPeekMsg(hab_, &q, 0, WM_PAINT, WM_PAINT, PM_NOREMOVE));

    ASSERT_TRUE(WinEnableWindowUpdate(w, FALSE));
    WinInvalidateRect(w, nullptr, FALSE);
    // While updates are held the invalid area is remembered but not reported. Enabling them again
    // brings the paint without a second invalidation.
    EXPECT_FALSE(WinPeekMsg(hab_, &q, w, WM_PAINT, WM_PAINT, PM_NOREMOVE));
    ASSERT_TRUE(WinEnableWindowUpdate(w, TRUE));
    ASSERT_TRUE(WinPeekMsg(hab_, &q, w, WM_PAINT, WM_PAINT, PM_NOREMOVE));
    EXPECT_EQ(q.hwnd, w);
}

TEST_F(WinTest, InvalidatingAParentReachesChildrenUnlessItClipsThem) {
    // The includeChildren flag decides when the parent has WS_CLIPCHILDREN. Without that style the
    // child is painted even though the flag is FALSE.
    struct Case {
        ULONG parentStyle;
        BOOL includeChildren;
        bool childPainted;
    } cases[] = {
        {WS_VISIBLE, FALSE, true},
        {WS_VISIBLE | WS_CLIPCHILDREN, FALSE, false},
        {WS_VISIBLE | WS_CLIPCHILDREN, TRUE, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.parentStyle << " " << c.includeChildren);
        HWND p = make(HWND_DESKTOP, 0, 0, 20, 20, c.parentStyle);
        HWND kid = make(p, 0, 0, 5, 5, WS_VISIBLE);
        // Works off the paints for being shown, so the rows compared below come from the one
        // invalidation.
        pump();
        TheLog().take();
        WinInvalidateRect(p, nullptr, c.includeChildren);
        pump();
        std::vector<Row> want{{p, WM_PAINT, 0, 0}};
        if (c.childPainted) want.push_back({kid, WM_PAINT, 0, 0});
        EXPECT_EQ(TheLog().take({WM_PAINT}), want);  // parents first
    }
}

TEST_F(WinTest, TimerPostsTimerMessagesUntilStopped) {
    HWND w = make(HWND_DESKTOP, 0, 0, 10, 10, 0);
    ASSERT_EQ(WinStartTimer(hab_, w, 7, 5), 7);
    QMSG q;
    for (int i = 0; i < 3; ++i) {
        // Nothing else is posted, so the call waits until the timer with id 7 is due, three times
        // over.
        ASSERT_TRUE(WinGetMsg(hab_, &q, 0, 0, 0));
        EXPECT_EQ(q.msg, WM_TIMER);
        EXPECT_EQ(q.hwnd, w);
        EXPECT_EQ(SHORT1FROMMP(q.mp1), 7);
    }
    EXPECT_TRUE(WinStopTimer(hab_, w, 7));
    EXPECT_FALSE(WinStopTimer(hab_, w, 7));
    // With the timer stopped, WinGetMsg needs something to return. The filtered peek afterwards
    // catches a timer message that was still pending.
    WinPostMsg(w, U1, nullptr, nullptr);
    ASSERT_TRUE(WinGetMsg(hab_, &q, 0, 0, 0));
    EXPECT_EQ(q.msg, U1);
    EXPECT_FALSE(WinPeekMsg(hab_, &q, 0, WM_TIMER, WM_TIMER, PM_NOREMOVE));
}

TEST_F(WinTest, BroadcastReachesChildrenOrAllDescendants) {
    HWND top = make(HWND_DESKTOP, 0, 0, 50, 50, 0);
    HWND a = make(top, 0, 0, 10, 10, 0);
    HWND b = make(top, 0, 0, 10, 10, 0);
    HWND aa = make(a, 0, 0, 5, 5, 0);
    // A newly made sibling is on top, so b comes before a. The grandchild aa follows once both
    // children are done, and only with BMSG_DESCENDANTS.
    struct Case {
        USHORT flags;
        std::vector<HWND> reached;  // z-order, breadth first
    } cases[] = {
        {BMSG_POST, {b, a}},
        {BMSG_POST | BMSG_DESCENDANTS, {b, a, aa}},
        {BMSG_SEND | BMSG_DESCENDANTS, {b, a, aa}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        TheLog().take();
        EXPECT_TRUE(WinBroadcastMsg(top, U2, MPFROMLONG(9), nullptr, c.flags));
        // For a send the number of rows is checked before the pump, which shows that the calls had
        // already happened. The order is compared for posts alone.
        if (c.flags & BMSG_SEND) {
            EXPECT_EQ(TheLog().take({U2}).size(), c.reached.size());  // before any loop
        }
        pump();
        std::vector<Row> want;
        for (HWND h : c.reached) want.push_back({h, U2, 9, 0});
        if (!(c.flags & BMSG_SEND)) {
            EXPECT_EQ(TheLog().take({U2}), want);
        }
    }
}

TEST_F(WinTest, CreateDeliversControlDataAndARefusalFails) {
    // Static because a lambda that is to serve as a window procedure cannot capture anything.
    static void* seen = nullptr;
    auto proc = [](HWND h, USHORT m, MPARAM mp1, MPARAM mp2) -> MRESULT {
        if (m == WM_CREATE) {
            seen = mp1;
            // A nonzero answer to WM_CREATE refuses the window. The comparison yields 1 when there
            // is no control data, and the create call then returns 0.
            return MRFROMSHORT(mp1 == nullptr);  // refuse without data
        }
        return WinDefWindowProc(h, m, mp1, mp2);
    };
    ASSERT_TRUE(WinRegisterClass(hab_, "Picky", proc, 0, 0));
    int data = 5;
    HWND ok = WinCreateWindow(HWND_DESKTOP, "Picky", "", 0, 0, 0, 1, 1, 0, HWND_TOP, 0, &data, nullptr);
    EXPECT_NE(ok, 0u);
    EXPECT_EQ(seen, &data);
    HWND refused =
        WinCreateWindow(HWND_DESKTOP, "Picky", "", 0, 0, 0, 1, 1, 0, HWND_TOP, 0, nullptr, nullptr);
    EXPECT_EQ(refused, 0u);
    EXPECT_EQ(
        WinCreateWindow(HWND_DESKTOP, "NoSuchClass", "", 0, 0, 0, 1, 1, 0, HWND_TOP, 0, nullptr, nullptr),
        0u);
    WinDestroyWindow(ok);
}

TEST_F(WinTest, WindowTextGoesThroughSetWindowParams) {
    HWND w = make(HWND_DESKTOP, 0, 0, 10, 10, 0);
    TheLog().take();
    EXPECT_TRUE(WinSetWindowText(w, "Zeplo!"));
    // The text arrives at the window procedure as one message, so a procedure can see or replace
    // the change.
    EXPECT_EQ(TheLog().take({WM_SETWINDOWPARAMS}).size(), 1u);
    char buf[4];
    EXPECT_EQ(WinQueryWindowTextLength(w), 6);
    // Four bytes hold three characters and the terminator. The result does not count the
    // terminator, whereas the length query reports the full 6.
    EXPECT_EQ(WinQueryWindowText(w, sizeof buf, buf), 3);  // truncated, terminated
    EXPECT_STREQ(buf, "Zep");
}

TEST_F(WinTest, WindowWordsAndSubclassing) {
    HWND w = make(HWND_DESKTOP, 0, 0, 10, 10, 0, 77);
    EXPECT_EQ(WinQueryWindowUShort(w, QWS_ID), 77);
    EXPECT_TRUE(WinSetWindowULong(w, QWL_USER, 0xA5A5A5A5u));
    EXPECT_EQ(WinQueryWindowULong(w, QWL_USER), 0xA5A5A5A5u);
    // A ULONG at offset 6 would end at byte 10.
    EXPECT_FALSE(WinSetWindowULong(w, 6, 1));  // past the 8 bytes
    int x;
    EXPECT_TRUE(WinSetWindowPtr(w, 4, &x));  // only 4 bytes there: kept aside
    EXPECT_EQ(WinQueryWindowPtr(w, 4), &x);
    // Read again to show that storing the pointer at offset 4 left the word at QWL_USER untouched.
    EXPECT_EQ(WinQueryWindowULong(w, QWL_USER), 0xA5A5A5A5u);
    static std::atomic<int> calls{0};
    // The new procedure counts and passes the message on, so the reply to 4 is still 8. One count
    // means that subclassing itself sent nothing through it.
    PFNWP old = WinSubclassWindow(w, [](HWND h, USHORT m, MPARAM a, MPARAM b) -> MRESULT {
        ++calls;
        return RecordProc(h, m, a, b);
    });
    EXPECT_EQ(old, RecordProc);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(w, U1, MPFROMLONG(4), nullptr)), 8u);
    EXPECT_EQ(calls.load(), 1);
}

// ---- Between threads --------------------------------------------------------

TEST_F(WinTest, SendFromAnotherThreadRunsOnTheOwnerWhileItWaitsForMessages) {
    HWND w = make(HWND_DESKTOP, 0, 0, 10, 10, 0);
    std::atomic<ULONG> answer{0};
    // The quit is posted after the send has returned, so the owner's loop cannot end before the
    // answer is stored. The worker makes no queue of its own before sending.
    std::thread worker([&] {
        answer = LONGFROMMR(WinSendMsg(w, U1, MPFROMLONG(50), nullptr));
        WinPostMsg(w, WM_QUIT, nullptr, nullptr);
    });
    QMSG q;
    while (WinGetMsg(hab_, &q, 0, 0, 0)) WinDispatchMsg(hab_, &q);  // blocked here when the send comes
    worker.join();
    EXPECT_EQ(answer.load(), 100u);
    EXPECT_EQ(TheLog().take({U1}), (std::vector<Row>{{w, U1, 50, 0}}));
}

TEST_F(WinTest, TwoThreadsSendingToEachOtherDoNotDeadlock) {
    HWND mine = make(HWND_DESKTOP, 0, 0, 10, 10, 0);
    std::atomic<HWND> theirs{0};
    std::atomic<bool> done{false};
    // The worker's window answers a send by sending to ours first.
    static HWND s_mine;
    // Set before the worker starts, so its window procedure, which cannot capture, finds the
    // handle ready.
    s_mine = mine;
    std::thread worker([&] {
        // The worker needs its own anchor block and queue to own a window and run a loop. It takes
        // them down in reverse order: window, queue, anchor block.
        HAB hab = WinInitialize(0);
        HMQ hmq = WinCreateMsgQueue(hab, 0);
        WinRegisterClass(
            hab, "Echo",
            [](HWND h, USHORT m, MPARAM a, MPARAM b) -> MRESULT {
                if (m == U2) return WinSendMsg(s_mine, U1, a, nullptr);  // back to the waiting sender
                return WinDefWindowProc(h, m, a, b);
            },
            0, 0);
        HWND echo = WinCreateWindow(HWND_OBJECT, "Echo", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 0, nullptr, nullptr);
        // Publishes the handle after the window exists. The main thread yields until it is
        // nonzero, then sends.
        theirs = echo;
        QMSG q;
        while (WinGetMsg(hab, &q, 0, 0, 0)) WinDispatchMsg(hab, &q);
        WinDestroyWindow(echo);
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
        done = true;
    });
    while (!theirs.load()) std::this_thread::yield();
    // The main thread waits in this send while the worker sends U1 back to it. It must run that
    // call while waiting: 11 is doubled to 22 there, and the worker returns the 22 as the answer
    // to U2.
    EXPECT_EQ(LONGFROMMR(WinSendMsg(theirs.load(), U2, MPFROMLONG(11), nullptr)), 22u);
    EXPECT_EQ(TheLog().take({U1}), (std::vector<Row>{{mine, U1, 11, 0}}));
    WinPostMsg(theirs.load(), WM_QUIT, nullptr, nullptr);
    worker.join();
    EXPECT_TRUE(done.load());
}

TEST_F(WinTest, StateChangesFromAWorkerReachTheOwnerAsNotifications) {
    HWND w = make(HWND_DESKTOP, 0, 0, 10, 10, 0);
    TheLog().take();
    std::thread worker([&] {
        WinSetWindowPos(w, 0, 5, 6, 30, 40, SWP_MOVE | SWP_SIZE | SWP_SHOW);
        WinPostMsg(w, WM_QUIT, nullptr, nullptr);
    });
    // Joined before the owner has pumped anything, so the worker's WinSetWindowPos must return
    // without waiting for the owner.
    worker.join();
    EXPECT_TRUE(TheLog().take({WM_SIZE, WM_MOVE, WM_SHOW}).empty());  // never called on the worker
    QMSG q;
    while (WinGetMsg(hab_, &q, 0, 0, 0)) WinDispatchMsg(hab_, &q);
    // The quit was posted last, so the loop handles the notifications first. WM_SIZE carries the
    // old size 10 by 10 in mp1 and the new 30 by 40 in mp2.
    EXPECT_EQ(TheLog().take({WM_SIZE, WM_MOVE, WM_SHOW}),
              (std::vector<Row>{{w, WM_SIZE, U(MPFROM2SHORT(10, 10)), U(MPFROM2SHORT(30, 40))},
                                {w, WM_MOVE, 0, 0},
                                {w, WM_SHOW, 1, 0}}));
}

TEST_F(WinTest, PostFromManyThreadsKeepsEachThreadsOrder) {
    HWND w = make(HWND_DESKTOP, 0, 0, 10, 10, 0);
    constexpr int kThreads = 4, kEach = 10;
    std::vector<std::thread> ts;
    // The thread number is captured by value because the loop goes on changing t while the threads
    // run. It travels in mp1 and the running number in mp2.
    for (int t = 0; t < kThreads; ++t)
        ts.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) WinPostMsg(w, U2, MPFROMLONG(t), MPFROMLONG(i));
        });
    for (auto& t : ts) t.join();
    pump();
    int next[kThreads] = {};
    // The threads may interleave in any way; what is checked is that the numbers of one thread
    // arrive as 0, 1, 2 and so on. The final count of 10 per thread catches a post that was lost
    // at the end.
    for (const Row& r : TheLog().take({U2})) EXPECT_EQ(r.mp2, uintptr_t(next[r.mp1]++));
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(next[t], kEach);
}

}  // namespace
