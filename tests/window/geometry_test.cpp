// Geometry and state: z-order and enumeration, visibility, positions and the
// notifications they cause, frames and their clients, focus and enabling,
// the visible regions presentation spaces clip to, and rectangle helpers.
#include "core/windraw.h"
#include "winfixture.h"

using namespace wintest;

namespace {

// Collects the handles first and closes the enumeration, so callers can change the windows
// afterwards without an open enumeration. A handle of 0 marks the end.
std::vector<HWND> Enumerate(HWND parent) {
    std::vector<HWND> out;
    HENUM e = WinBeginEnumWindows(parent);
    while (HWND h = WinGetNextWindow(e)) out.push_back(h);
    WinEndEnumWindows(e);
    return out;
}

// Our own windows among the desktop's children, in enumeration order.
std::vector<HWND> Ours(const std::vector<HWND>& all, const std::vector<HWND>& mine) {
    // The result keeps the order of `all`, not of `mine`; windows that other code has on the
    // desktop drop out, so they cannot upset the comparison.
    std::vector<HWND> out;
    for (HWND h : all)
        if (std::find(mine.begin(), mine.end(), h) != mine.end()) out.push_back(h);
    return out;
}

TEST_F(WinTest, ZOrderFollowsSetWindowPosAndEnumerationIsTopmostFirst) {
    HWND a = make(HWND_DESKTOP, 0, 0, 10, 10);
    HWND b = make(HWND_DESKTOP, 0, 0, 10, 10);
    HWND c = make(HWND_DESKTOP, 0, 0, 10, 10);
    std::vector<HWND> mine{a, b, c};
    ASSERT_EQ(Ours(Enumerate(HWND_DESKTOP), mine), (std::vector<HWND>{c, b, a}));  // each new one on top
    // Each step starts from the order the previous one left. From c, b, a: a to the top gives a,
    // c, b; c to the bottom gives a, b, c; c behind a gives a, c, b; a behind b gives c, b, a; b
    // to the top gives b, c, a.
    struct Step {
        HWND hwnd, behind;
        std::vector<HWND> order;
    } steps[] = {
        {a, HWND_TOP, {a, c, b}},    {a, HWND_TOP, {a, c, b}},  // already there
        {c, HWND_BOTTOM, {a, b, c}}, {c, a, {a, c, b}},         // just below a
        {a, b, {c, b, a}},           {b, HWND_TOP, {b, c, a}},
    };
    for (const Step& s : steps) {
        ASSERT_TRUE(WinSetWindowPos(s.hwnd, s.behind, 0, 0, 0, 0, SWP_ZORDER));
        EXPECT_EQ(Ours(Enumerate(HWND_DESKTOP), mine), s.order);
    }
    // The desktop's first child is the topmost window of all.
    HENUM e = WinBeginEnumWindows(HWND_DESKTOP);
    EXPECT_EQ(WinGetNextWindow(e), b);
    WinEndEnumWindows(e);
    // The order is now b, c, a, so c is both the one after b and the one before a.
    EXPECT_EQ(WinQueryWindow(b, QW_NEXT, FALSE), c);
    EXPECT_EQ(WinQueryWindow(a, QW_PREV, FALSE), c);
}

TEST_F(WinTest, EnumerationSkipsWindowsDestroyedMeanwhile) {
    HWND p = make(HWND_DESKTOP, 0, 0, 10, 10);
    HWND k1 = make(p, 0, 0, 1, 1), k2 = make(p, 0, 0, 1, 1), k3 = make(p, 0, 0, 1, 1);
    // The order is k3, k2, k1, as a new window goes on top of its siblings. Destroying k2 while
    // the enumeration stands at k3 must lead straight on to k1, not to a dead handle or an early
    // end.
    HENUM e = WinBeginEnumWindows(p);
    EXPECT_EQ(WinGetNextWindow(e), k3);
    WinDestroyWindow(k2);
    EXPECT_EQ(WinGetNextWindow(e), k1);
    EXPECT_EQ(WinGetNextWindow(e), 0u);
    EXPECT_TRUE(WinEndEnumWindows(e));
    // The first call used up the handle, so ending it again fails and asking it for a window gives
    // 0.
    EXPECT_FALSE(WinEndEnumWindows(e));
    EXPECT_EQ(WinGetNextWindow(e), 0u);
}

TEST_F(WinTest, VisibleMeansTheWindowAndAllItsAncestors) {
    struct Case {
        bool parentShown, childShown, expectChild;
    } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}};
    // WinIsWindowVisible is not the same as the WS_VISIBLE style: in the third case the child has
    // the style but is not visible, because its parent is hidden.
    for (const Case& c : cases) {
        HWND p = make(HWND_DESKTOP, 0, 0, 10, 10, c.parentShown ? WS_VISIBLE : 0);
        HWND k = make(p, 0, 0, 5, 5, c.childShown ? WS_VISIBLE : 0);
        EXPECT_EQ(WinIsWindowVisible(p), c.parentShown);
        EXPECT_EQ(WinIsWindowVisible(k), c.expectChild);
    }
    HWND obj = make(HWND_OBJECT, 0, 0, 5, 5, WS_VISIBLE);
    EXPECT_FALSE(WinIsWindowVisible(obj));  // object windows never show
    EXPECT_TRUE(WinIsWindowVisible(HWND_DESKTOP));
    WinDestroyWindow(obj);
}

TEST_F(WinTest, QueryWindowPosAfterSizeMoveHide) {
    HWND w = make(HWND_DESKTOP, 1, 2, 3, 4, WS_VISIBLE);
    pump();
    // Drops what creating the window logged, so that the rows compared below come from the one
    // WinSetWindowPos call.
    TheLog().take();
    ASSERT_TRUE(WinSetWindowPos(w, 0, 10, 20, 300, 200, SWP_SIZE | SWP_MOVE | SWP_HIDE));
    SWP swp;
    ASSERT_TRUE(WinQueryWindowPos(w, &swp));
    EXPECT_EQ(swp.x, 10);
    EXPECT_EQ(swp.y, 20);
    EXPECT_EQ(swp.cx, 300);
    EXPECT_EQ(swp.cy, 200);
    EXPECT_EQ(swp.hwnd, w);
    EXPECT_TRUE(swp.fs & SWP_HIDE);
    EXPECT_FALSE(WinIsWindowVisible(w));
    // One call gives three messages in a fixed order: size, move, show. WM_SIZE carries the old
    // size, 3x4, and then the new one, 300x200; WM_SHOW with 0 says the window was hidden.
    EXPECT_EQ(TheLog().take({WM_SIZE, WM_MOVE, WM_SHOW}),
              (std::vector<Row>{{w, WM_SIZE, U(MPFROM2SHORT(3, 4)), U(MPFROM2SHORT(300, 200))},
                                {w, WM_MOVE, 0, 0},
                                {w, WM_SHOW, 0, 0}}));
    // The rectangle is in the window's own coordinates, starting at 0,0, so its right and top
    // edges equal the width and height and not the position on the desktop.
    RECTL r;
    ASSERT_TRUE(WinQueryWindowRect(w, &r));
    EXPECT_EQ(r.xRight, 300);
    EXPECT_EQ(r.yTop, 200);
}

TEST_F(WinTest, SetWindowPosNotifiesOnlyWhatChanged) {
    // Created without WS_VISIBLE, so that the first SWP_SHOW below is a real change.
    HWND w = make(HWND_DESKTOP, 0, 0, 10, 10, 0);
    // The cases share one window and build on each other, so their order matters: the second
    // SWP_SHOW expects no message only because the first has already shown the window. Coordinates
    // without their flag are ignored, as in the 9, 9, 9, 9 case.
    struct Case {
        SHORT x, y, cx, cy;
        USHORT fs;
        std::vector<USHORT> msgs;
    } cases[] = {
        {0, 0, 10, 10, SWP_SIZE | SWP_MOVE, {}},  // same place and size
        {5, 0, 0, 0, SWP_MOVE, {WM_MOVE}},
        {0, 0, 20, 10, SWP_SIZE, {WM_SIZE}},
        {9, 9, 9, 9, 0, {}},  // no flags: nothing
        {0, 0, 0, 0, SWP_SHOW, {WM_SHOW}},
        {0, 0, 0, 0, SWP_SHOW, {}},
        {0, 0, 0, 0, SWP_HIDE, {WM_SHOW}},
    };
    for (const Case& c : cases) {
        // Empties the log before each call, so messages from an earlier case are not counted
        // again.
        TheLog().take();
        WinSetWindowPos(w, 0, c.x, c.y, c.cx, c.cy, c.fs);
        std::vector<USHORT> got;
        for (const Row& r : TheLog().take({WM_SIZE, WM_MOVE, WM_SHOW})) got.push_back(r.msg);
        EXPECT_EQ(got, c.msgs) << "fs " << c.fs;
    }
}

TEST_F(WinTest, ResizeRepaintsAllForSizeRedrawClassesElseOnlyWhatWasUncovered) {
    ASSERT_TRUE(WinRegisterClass(hab_, "Redraw", RecordProc, CS_SIZEREDRAW, 0));
    // Every case starts from a new 20x20 window. Without CS_SIZEREDRAW only the uncovered part
    // needs painting: growing to 30x20 uncovers x 20 to 30, while 30x30 uncovers an L whose
    // enclosing box is the whole window.
    struct Case {
        bool redraw;
        SHORT cx, cy;
        bool paint;
        RECTL box;  // the update box WinBeginPaint reports
    } cases[] = {
        {true, 10, 10, true, {0, 0, 10, 10}},    // shrink: all
        {false, 10, 10, false, {}},              // shrink: nothing to repaint
        {true, 30, 20, true, {0, 0, 30, 20}},    // grow: all
        {false, 30, 30, true, {0, 0, 30, 30}},   // grow both ways: the box round the L
        {false, 30, 20, true, {20, 0, 30, 20}},  // wider only: the new strip
        {false, 30, 10, true, {20, 0, 30, 10}},  // wider, lower: the new strip
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.redraw << " " << c.cx << "x" << c.cy);
        HWND w = WinCreateWindow(HWND_DESKTOP, c.redraw ? "Redraw" : kRecClass, "", WS_VISIBLE, 0, 0, 20, 20,
                                 0, HWND_TOP, 0, nullptr, nullptr);
        made_.push_back(w);
        // Works off the painting caused by creating the window; otherwise the peek below would
        // find that WM_PAINT and not one caused by the resize.
        pump();
        WinSetWindowPos(w, 0, 0, 0, c.cx, c.cy, SWP_SIZE);
        QMSG q;
        // PM_NOREMOVE leaves the message alone, so the update region is still there for
        // WinBeginPaint to report.
        ASSERT_EQ(WinPeekMsg(hab_, &q, w, WM_PAINT, WM_PAINT, PM_NOREMOVE), c.paint);
        if (c.paint) {
            RECTL box;
            // WinBeginPaint fills in the box and marks the area as painted; its presentation space
            // goes straight to WinEndPaint, as nothing is drawn.
            WinEndPaint(WinBeginPaint(w, 0, &box));
            EXPECT_TRUE(WinEqualRect(0, &box, &c.box))
                << box.xLeft << "," << box.yBottom << "," << box.xRight << "," << box.yTop;
        }
        WinShowWindow(w, FALSE);
        pump();
    }
}

TEST_F(WinTest, MapWindowPointsAndRelations) {
    HWND top = make(HWND_DESKTOP, 100, 50, 200, 200);
    HWND kid = make(top, 10, 20, 50, 50, WS_VISIBLE, 9);
    // The child's origin on the desktop is the sum of both positions, 100 + 10 = 110 and 50 + 20 =
    // 70, so the point 5,5 lands at x 115.
    POINTL p[2] = {{0, 0}, {5, 5}};
    ASSERT_TRUE(WinMapWindowPoints(kid, HWND_DESKTOP, p, 2));
    EXPECT_EQ(p[0].x, 110);
    EXPECT_EQ(p[0].y, 70);
    EXPECT_EQ(p[1].x, 115);
    // The count of 1 maps only the first point back, and it must return to 0,0.
    ASSERT_TRUE(WinMapWindowPoints(HWND_DESKTOP, kid, p, 1));
    EXPECT_EQ(p[0].x, 0);
    EXPECT_EQ(p[0].y, 0);
    EXPECT_EQ(WinQueryWindow(kid, QW_PARENT, FALSE), top);
    EXPECT_EQ(WinQueryWindow(top, QW_PARENT, FALSE), HWND(HWND_DESKTOP));
    EXPECT_EQ(WinQueryWindow(top, QW_TOP, FALSE), kid);
    EXPECT_EQ(WinWindowFromID(top, 9), kid);
    EXPECT_EQ(WinWindowFromID(top, 8), 0u);
    EXPECT_TRUE(WinIsChild(kid, top));
    EXPECT_FALSE(WinIsChild(top, kid));
    SWP d;
    ASSERT_TRUE(WinQueryWindowPos(HWND_DESKTOP, &d));
    EXPECT_EQ(d.cx, WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN));
    EXPECT_EQ(d.cy, WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN));
}

TEST_F(WinTest, StdWindowPlacesTheClientInsideTheDecorations) {
    // The client loses the border on both sides and the title bar once from its height. With
    // FCF_BORDER, a 200x100 frame leaves a client of 198x98 at 1,1. The title bar is at the top,
    // so it does not move the client's y, which counts from the bottom.
    struct Case {
        ULONG fcf;
        LONG border, title;
    } cases[] = {
        {0, 0, 0},
        {FCF_ICON | FCF_TASKLIST, 0, 0},  // the saver's frame: the client is the whole frame
        {FCF_BORDER, 1, 0},
        {FCF_TITLEBAR | FCF_SIZEBORDER, WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER),
         WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR)},
        {FCF_TITLEBAR | FCF_DLGBORDER | FCF_MENU, WinQuerySysValue(HWND_DESKTOP, SV_CXDLGFRAME),
         WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR)},  // a missing menu is left out
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fcf);
        // The call takes the flags through a pointer, so it gets a copy and the table stays as
        // written.
        ULONG fcf = c.fcf;
        HWND client = 0;
        HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, kRecClass, "", 0, 0, 1, &client);
        ASSERT_NE(frame, 0u);
        made_.push_back(frame);
        // The frame was created without a size, so this call is what gives the client the position
        // and size checked below.
        WinSetWindowPos(frame, 0, 0, 0, 200, 100, SWP_SIZE | SWP_MOVE);
        SWP s;
        ASSERT_TRUE(WinQueryWindowPos(client, &s));
        EXPECT_EQ(s.x, c.border);
        EXPECT_EQ(s.y, c.border);
        EXPECT_EQ(s.cx, 200 - 2 * c.border);
        EXPECT_EQ(s.cy, 100 - 2 * c.border - c.title);
        EXPECT_EQ(WinQueryWindow(client, QW_OWNER, FALSE), frame);
    }
    // With FCF_SHELLPOSITION the system picks the place, so only limits can be checked. No client
    // class and no client pointer are given, which must work too.
    ULONG shell = FCF_SHELLPOSITION | FCF_TITLEBAR;
    HWND f = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &shell, nullptr, "", 0, 0, 0, nullptr);
    made_.push_back(f);
    SWP s;
    ASSERT_TRUE(WinQueryWindowPos(f, &s));
    EXPECT_GT(s.cx, 0);
    EXPECT_GT(s.cy, 0);
    EXPECT_GE(s.x, 0);
    EXPECT_LE(s.x + s.cx, WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN));
    EXPECT_TRUE(WinIsWindowVisible(f));
}

TEST_F(WinTest, FocusMovesWithSetFocusMessagesAndSkipsDisabledWindows) {
    HWND a = make(HWND_DESKTOP, 0, 0, 10, 10);
    HWND b = make(HWND_DESKTOP, 0, 0, 10, 10);
    ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, a));
    TheLog().take();
    ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, b));
    // The window losing the focus is told first. The first parameter names the other window, and
    // the second says whether the receiver gains the focus.
    EXPECT_EQ(TheLog().take({WM_SETFOCUS}),
              (std::vector<Row>{{a, WM_SETFOCUS, b, FALSE}, {b, WM_SETFOCUS, a, TRUE}}));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), b);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP, FALSE), b);

    ASSERT_TRUE(WinEnableWindow(a, FALSE));
    EXPECT_EQ(TheLog().take({WM_ENABLE}), (std::vector<Row>{{a, WM_ENABLE, FALSE, 0}}));
    EXPECT_FALSE(WinIsWindowEnabled(a));
    // A refused request must leave the focus where it was, which the next check confirms with b.
    EXPECT_FALSE(WinSetFocus(HWND_DESKTOP, a));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), b);
    HWND kid = make(a, 0, 0, 5, 5);
    EXPECT_FALSE(WinSetFocus(HWND_DESKTOP, kid));  // inside a disabled window
    WinEnableWindow(a, TRUE);
    EXPECT_TRUE(WinSetFocus(HWND_DESKTOP, kid));
    // Destroying a takes its child with it, and the child holds the focus at this point.
    WinDestroyWindow(a);
    // The first entry is a, already destroyed above; it is taken out so that the list holds only
    // windows that still exist.
    made_.erase(made_.begin());
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), 0u);  // gone with its window
}

TEST_F(WinTest, ActivatingAFrameFocusesItsClient) {
    ULONG fcf = FCF_TITLEBAR;
    HWND client = 0;
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, kRecClass, "", 0, 0, 0, &client);
    made_.push_back(frame);
    // The frame can be activated although it stays hidden. The active window is the frame, while
    // the keyboard focus goes on to its client.
    WinSetWindowPos(frame, 0, 0, 0, 100, 100, SWP_SIZE | SWP_MOVE | SWP_HIDE | SWP_ACTIVATE);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP, FALSE), frame);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), client);
}

// ---- Visible regions -------------------------------------------------------------

zpm::Rect Row4(int x0, int y0, int x1, int y1) { return zpm::Rect{x0, y0, x1, y1}; }

// Adds up the areas one by one, so the total is the covered area only if the rectangles do not
// overlap. An empty list gives 0.
LONG Area(const std::vector<zpm::Rect>& v) {
    LONG a = 0;
    for (auto& r : v) a += r.width() * r.height();
    return a;
}

TEST_F(WinTest, DrawInfoClipsToAncestorsAndWindowsAbove) {
    const LONG H = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    HWND low = make(HWND_DESKTOP, 0, 0, 100, 100);
    HWND high = make(HWND_DESKTOP, 50, 0, 100, 100);  // covers the right half of low
    zpm::WindowDrawInfo info;
    ASSERT_TRUE(zpm::QueryWindowDrawInfo(low, &info));
    EXPECT_TRUE(info.visible);
    // Clip rectangles are in screen rows counted from the top, unlike window positions. On a
    // screen 480 high, the left half of `low` would be 0,380 to 50,480.
    EXPECT_EQ(info.clip, (std::vector<zpm::Rect>{Row4(0, int(H) - 100, 50, int(H))}));

    HWND kid = make(low, 90, 90, 50, 50);  // sticks out of its parent
    ASSERT_TRUE(zpm::QueryWindowDrawInfo(kid, &info));
    // The origin, unlike the clip, counts from the bottom of the desktop: the parent is at 0,0, so
    // it equals the child's own position.
    EXPECT_EQ(info.originX, 90);
    EXPECT_EQ(info.originY, 90);
    EXPECT_EQ(Area(info.clip), 0);  // its visible part lies under `high`
    WinSetWindowPos(high, 0, 0, 0, 0, 0, SWP_HIDE);
    ASSERT_TRUE(zpm::QueryWindowDrawInfo(kid, &info));
    // Of the child's 50x50 only the 10x10 corner inside its parent is left, x and y from 90 to
    // 100, once `high` no longer covers it.
    EXPECT_EQ(info.clip, (std::vector<zpm::Rect>{Row4(90, int(H) - 100, 100, int(H) - 90)}));

    // Only a difference is checked, not a direction or a step, as the number serves to tell that
    // the window tree has changed.
    uint64_t gen = zpm::WindowTreeGeneration();
    WinSetWindowPos(low, 0, 1, 0, 0, 0, SWP_MOVE);
    EXPECT_NE(zpm::WindowTreeGeneration(), gen);

    WinShowWindow(low, FALSE);
    ASSERT_TRUE(zpm::QueryWindowDrawInfo(kid, &info));
    // For a hidden ancestor the query still succeeds and reports an empty clip; it fails only for
    // a handle that is no window, as the last check shows.
    EXPECT_FALSE(info.visible);
    EXPECT_TRUE(info.clip.empty());
    EXPECT_FALSE(zpm::QueryWindowDrawInfo(0xdead, &info));
}

TEST_F(WinTest, DrawInfoHonoursClipChildrenAndClipSiblings) {
    HWND p = make(HWND_DESKTOP, 0, 0, 100, 100, WS_VISIBLE | WS_CLIPCHILDREN);
    HWND a = make(p, 0, 0, 60, 100, WS_VISIBLE);
    HWND b = make(p, 40, 0, 60, 100, WS_VISIBLE | WS_CLIPSIBLINGS);  // on top of a
    zpm::WindowDrawInfo info;
    zpm::QueryWindowDrawInfo(p, &info);
    // a covers x 0 to 60 and b 40 to 100, so together they leave nothing of the parent.
    EXPECT_EQ(Area(info.clip), 0);  // children cover it all
    zpm::QueryWindowDrawInfo(a, &info);
    EXPECT_EQ(Area(info.clip), 60 * 100);  // a does not clip siblings: draws under b
    // The new style counts from the next query on. The overlap with b, x 40 to 60, is now taken
    // out of a, which leaves 40 of its 60 columns.
    WinSetWindowULong(a, QWL_STYLE, WinQueryWindowULong(a, QWL_STYLE) | WS_CLIPSIBLINGS);
    zpm::QueryWindowDrawInfo(a, &info);
    EXPECT_EQ(Area(info.clip), 40 * 100);
    zpm::QueryWindowDrawInfo(b, &info);
    // WS_CLIPSIBLINGS takes away only siblings that lie above; b is on top of a, so it keeps its
    // full area.
    EXPECT_EQ(Area(info.clip), 60 * 100);
}

// ---- Rectangles ------------------------------------------------------------------

TEST(WinRectangles, IntersectUnionAndFriends) {
    struct Case {
        RECTL a, b;
        bool overlap;
        RECTL inter, uni;
    } cases[] = {
        {{0, 0, 10, 10}, {5, 5, 15, 15}, true, {5, 5, 10, 10}, {0, 0, 15, 15}},
        {{0, 0, 10, 10}, {10, 0, 20, 10}, false, {0, 0, 0, 0}, {0, 0, 20, 10}},  // touching: exclusive edges
        {{0, 0, 10, 10}, {2, 2, 3, 3}, true, {2, 2, 3, 3}, {0, 0, 10, 10}},
        {{0, 0, 0, 0}, {2, 2, 3, 3}, false, {0, 0, 0, 0}, {2, 2, 3, 3}},  // empty does not stretch
    };
    for (const Case& c : cases) {
        RECTL r;
        EXPECT_EQ(WinIntersectRect(0, &r, &c.a, &c.b), c.overlap);
        // Without an overlap the result is still written, as all zeros, so r holds nothing from an
        // earlier case.
        EXPECT_TRUE(WinEqualRect(0, &r, &c.inter));
        WinUnionRect(0, &r, &c.a, &c.b);
        EXPECT_TRUE(WinEqualRect(0, &r, &c.uni));
    }
    RECTL r;
    // From 1,2,3,4 the offset makes 0,12,2,14, and growing by 1 on each side makes -1,11,3,15.
    WinSetRect(0, &r, 1, 2, 3, 4);
    WinOffsetRect(0, &r, -1, 10);
    EXPECT_EQ(r.xLeft, 0);
    EXPECT_EQ(r.yTop, 14);
    WinInflateRect(0, &r, 1, 1);
    EXPECT_EQ(r.xLeft, -1);
    EXPECT_EQ(r.xRight, 3);
    // Left and bottom edges belong to the rectangle, right and top do not, so x 3 is already
    // outside.
    POINTL in{0, 12}, edge{3, 12};
    EXPECT_TRUE(WinPtInRect(0, &r, &in));
    EXPECT_FALSE(WinPtInRect(0, &r, &edge));
    WinSetRectEmpty(0, &r);
    EXPECT_TRUE(WinIsRectEmpty(0, &r));
    EXPECT_FALSE(WinOffsetRect(0, nullptr, 1, 1));
}

}  // namespace
