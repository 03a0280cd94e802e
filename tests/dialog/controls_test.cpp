// controls_test.cpp — the controls driven by messages, keys and clicks:
// entry field editing, list box order and notifications, the drop-down
// combo box's confirmation, the system menu.
#include <cstring>
#include <string>

#include "dlgfixture.h"
#include "testdialogs.h"

using namespace dlgtest;

namespace {

// The reply packs both ends of the selection into one MRESULT, the lower offset in the first short
// and the offset past the last selected character in the second. With the last two characters of
// "abc" selected this gives {1, 3}.
std::pair<USHORT, USHORT> Sel(HWND dlg, USHORT id) {
    MRESULT r = WinSendDlgItemMsg(dlg, id, EM_QUERYSEL, MPVOID, MPVOID);
    return {SHORT1FROMMR(r), SHORT2FROMMR(r)};
}

using EntryField = DialogTest;

TEST_F(EntryField, TypingShiftSelectionAndReplace) {
    Modeless d(IDD_KEYS, LoggingDlgProc);
    // Type and Key name no window, so what they send goes wherever the focus is. The assertion
    // stops the test here if the entry field does not have it.
    ASSERT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), Item(d.hwnd, IDE_NAME));
    Type("abc");
    Pump();
    EXPECT_EQ(Text(d.hwnd, IDE_NAME), "abc");
    EXPECT_TRUE(Logged(WM_CONTROL, IDE_NAME, EN_CHANGE));
    // The caret stands at 3 after "abc", and two steps left with Shift held stretch the selection
    // back to 1.
    KeyWith(VK_SHIFT, VK_LEFT);
    KeyWith(VK_SHIFT, VK_LEFT);
    Pump();
    EXPECT_EQ(Sel(d.hwnd, IDE_NAME), std::make_pair(USHORT(1), USHORT(3)));
    // A typed character takes the place of the selected range: "abc" without 1 to 3 is "a", and
    // the new letter follows it.
    Type("Z");
    Pump();
    EXPECT_EQ(Text(d.hwnd, IDE_NAME), "aZ");
    // Both ways of deleting have to work for the field to end up empty: Delete at the start takes
    // the "a", Backspace at the end takes the "Z".
    Key(VK_HOME);
    Key(VK_DELETE);
    Key(VK_END);
    Key(VK_BACKSPACE, 8);
    Pump();
    EXPECT_EQ(Text(d.hwnd, IDE_NAME), "");
}

TEST_F(EntryField, TextLimitHoldsTypingButNotSetText) {
    Modeless d(IDD_KEYS, LoggingDlgProc);
    Type(std::string(40, 'x'));  // the default limit is 32
    Pump();
    EXPECT_EQ(Text(d.hwnd, IDE_NAME).size(), 32u);
    // The new limit is far shorter than the path set next, so a limit applied to WinSetDlgItemText
    // would show as a cut text.
    WinSendDlgItemMsg(d.hwnd, IDE_NAME, EM_SETTEXTLIMIT, MPFROMSHORT(5), MPVOID);
    std::string path = "C:\\A\\VERY\\LONG\\PATH\\TO\\SOME\\PROGRAM\\THAT\\RUNS\\AT\\ACTIVATION.EXE";
    WinSetDlgItemText(d.hwnd, IDE_NAME, path.c_str());
    EXPECT_EQ(Text(d.hwnd, IDE_NAME), path) << "a text set from outside is never cut";
    // The end asked for lies far past the text, and the query must give back the text's length
    // instead of 0x7FFF.
    WinSendDlgItemMsg(d.hwnd, IDE_NAME, EM_SETSEL, MPFROM2SHORT(0, 0x7FFF), MPVOID);
    EXPECT_EQ(Sel(d.hwnd, IDE_NAME), std::make_pair(USHORT(0), USHORT(path.size())));
}

TEST_F(EntryField, MouseDragSelects) {
    Modeless d(IDD_KEYS, LoggingDlgProc);
    WinSetDlgItemText(d.hwnd, IDE_NAME, "hello world");
    HWND e = Item(d.hwnd, IDE_NAME);
    SWP swp{};
    WinQueryWindowPos(e, &swp);
    // Both points are relative to the entry field, four pixels inside its left and right edges at
    // half height. They are mapped to the desktop because the injected pointer positions are
    // desktop positions.
    POINTL left{4, swp.cy / 2}, right{swp.cx - 4, swp.cy / 2};
    WinMapWindowPoints(e, HWND_DESKTOP, &left, 1);
    WinMapWindowPoints(e, HWND_DESKTOP, &right, 1);
    // The button call takes no position, so the pointer has to be moved to the spot before the
    // press.
    ZpmTestInjectMotion(left.x, left.y);
    ZpmTestInjectButton(1, TRUE);
    Pump();
    // right.x is already 4 pixels inside the edge, so this point lies 26 pixels outside the field.
    // The selection must still run to 11, the length of "hello world".
    ZpmTestInjectMotion(right.x + 30, right.y);  // past the end, still captured
    ZpmTestInjectButton(1, FALSE);
    Pump();
    EXPECT_EQ(Sel(d.hwnd, IDE_NAME), std::make_pair(USHORT(0), USHORT(11)));
}

using ListBox = DialogTest;

// The item index and the buffer size travel together in one message parameter. The buffer starts
// zeroed, so a query that writes nothing reads as an empty string.
std::string ItemText(HWND dlg, USHORT id, int i) {
    char buf[64] = {};
    WinSendDlgItemMsg(dlg, id, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof buf), MPFROMP(buf));
    return buf;
}

TEST_F(ListBox, InsertsInTheOrderAsked) {
    Modeless d(IDD_LISTS, LoggingDlgProc);
    struct Case {
        SHORT where;
        std::vector<std::string> want;
    };
    // The sorted orders match a comparison in upper case, where '[' and '{' come after 'Z'. Plain
    // byte order would put "[..]" between "Alpha" and "beta".
    const Case cases[] = {
        {LIT_END, {"zeta", "Alpha", "beta", "[..]", "{C}"}},
        {LIT_SORTASCENDING, {"Alpha", "beta", "zeta", "[..]", "{C}"}},
        {LIT_SORTDESCENDING, {"{C}", "[..]", "zeta", "beta", "Alpha"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // Each order starts from an empty list; otherwise the items of the case before would mix
        // with the new ones and upset count and positions.
        WinSendDlgItemMsg(d.hwnd, IDL_LIST, LM_DELETEALL, MPVOID, MPVOID);
        for (const char* s : {"zeta", "Alpha", "beta", "[..]", "{C}"})
            WinSendDlgItemMsg(d.hwnd, IDL_LIST, LM_INSERTITEM, MPFROMSHORT(c.where), MPFROMP(s));
        ASSERT_EQ(SHORT1FROMMR(WinSendDlgItemMsg(d.hwnd, IDL_LIST, LM_QUERYITEMCOUNT, MPVOID, MPVOID)), 5);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(ItemText(d.hwnd, IDL_LIST, i), c.want[size_t(i)]) << i;
    }
    // At an index, and the errors.
    EXPECT_EQ(SHORT(SHORT1FROMMR(
                  WinSendDlgItemMsg(d.hwnd, IDL_LIST, LM_INSERTITEM, MPFROMSHORT(1), MPFROMP("one")))),
              1);
    // The list still holds the descending order of the last case, so it now reads "{C}", "one",
    // "[..]", "zeta", "beta", "Alpha". The checks below build on these six items.
    EXPECT_EQ(ItemText(d.hwnd, IDL_LIST, 1), "one");
    // Minus nine is neither an index nor one of the special positions. SHORT1FROMMR gives an
    // unsigned value, so the cast to SHORT is needed before comparing with the negative LIT_ERROR.
    EXPECT_EQ(SHORT(SHORT1FROMMR(
                  WinSendDlgItemMsg(d.hwnd, IDL_LIST, LM_INSERTITEM, MPFROMSHORT(-9), MPFROMP("x")))),
              LIT_ERROR);
    EXPECT_EQ(SHORT(SHORT1FROMMR(
                  WinSendDlgItemMsg(d.hwnd, IDL_LIST, LM_QUERYITEMTEXTLENGTH, MPFROMSHORT(40), MPVOID))),
              LIT_ERROR);
    // The prefix "BE" finds "beta" although the case differs, as LSS_CASESENSITIVE is not given.
    // It sits at 4 because "one" was put in above it.
    EXPECT_EQ(SHORT(SHORT1FROMMR(WinSendDlgItemMsg(d.hwnd, IDL_LIST, LM_SEARCHSTRING,
                                                   MPFROM2SHORT(LSS_PREFIX, LIT_FIRST), MPFROMP("BE")))),
              4);
}

TEST_F(ListBox, SelectionNotifiesAndEnterOrDoubleClickSendsEnter) {
    Modeless d(IDD_LISTS, LoggingDlgProc);
    for (const char* s : {"one", "two", "three"})
        WinSendDlgItemMsg(d.hwnd, IDL_LIST, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(s));
    EXPECT_EQ(SHORT(SHORT1FROMMR(
                  WinSendDlgItemMsg(d.hwnd, IDL_LIST, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID))),
              LIT_NONE);
    // A selection made by message, without any user input, must notify the owner too.
    WinSendDlgItemMsg(d.hwnd, IDL_LIST, LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(TRUE));
    EXPECT_TRUE(Logged(WM_CONTROL, IDL_LIST, LN_SELECT));
    EXPECT_EQ(
        SHORT1FROMMR(WinSendDlgItemMsg(d.hwnd, IDL_LIST, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID)),
        1);

    // Keys: Down moves the selection; Enter is LN_ENTER, not the default button.
    Log().clear();
    // The keys below reach the list only if it has the focus. Down then moves the selection from 1
    // to 2.
    WinSetFocus(HWND_DESKTOP, Item(d.hwnd, IDL_LIST));
    Key(VK_DOWN);
    Key(VK_NEWLINE, '\r');
    Pump();
    EXPECT_EQ(
        SHORT1FROMMR(WinSendDlgItemMsg(d.hwnd, IDL_LIST, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID)),
        2);
    EXPECT_TRUE(Logged(WM_CONTROL, IDL_LIST, LN_SELECT));
    EXPECT_TRUE(Logged(WM_CONTROL, IDL_LIST, LN_ENTER));
    EXPECT_FALSE(Logged(WM_COMMAND, DID_OK, CMDSRC_PUSHBUTTON));

    // A double click on the first row.
    Log().clear();
    HWND list = Item(d.hwnd, IDL_LIST);
    SWP swp{};
    WinQueryWindowPos(list, &swp);
    // Window coordinates count up from the bottom edge, so cy - 8 is eight pixels below the top,
    // inside the first row.
    POINTL p{10, swp.cy - 8};
    WinMapWindowPoints(list, HWND_DESKTOP, &p, 1);
    DoubleClickAt(p, 100000, 50);
    Pump();
    EXPECT_EQ(
        SHORT1FROMMR(WinSendDlgItemMsg(d.hwnd, IDL_LIST, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID)),
        0);
    EXPECT_TRUE(Logged(WM_CONTROL, IDL_LIST, LN_ENTER));
}

TEST_F(ListBox, ScrollBarScrollsWhenItemsDoNotFit) {
    Modeless d(IDD_LISTS, LoggingDlgProc);
    for (int i = 0; i < 30; ++i) {
        std::string s = "item " + std::to_string(i);
        WinSendDlgItemMsg(d.hwnd, IDL_LIST, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(s.c_str()));
    }
    HWND list = Item(d.hwnd, IDL_LIST);
    SWP swp{};
    WinQueryWindowPos(list, &swp);
    POINTL down{swp.cx - 8, 6};  // the down arrow at the bottom of the bar
    WinMapWindowPoints(list, HWND_DESKTOP, &down, 1);
    // Each click on the arrow scrolls by one row, so two of them bring the top index from 0 to 2.
    ClickAt(down);
    ClickAt(down);
    Pump();
    EXPECT_EQ(SHORT1FROMMR(WinSendDlgItemMsg(d.hwnd, IDL_LIST, LM_QUERYTOPINDEX, MPVOID, MPVOID)), 2);
    // An index past the end is pulled back to the last one that still fills the list. That is 30
    // minus the rows that fit, so a result above 10 means fewer than 20 rows are visible.
    WinSendDlgItemMsg(d.hwnd, IDL_LIST, LM_SETTOPINDEX, MPFROMSHORT(1000), MPVOID);
    SHORT top = SHORT(SHORT1FROMMR(WinSendDlgItemMsg(d.hwnd, IDL_LIST, LM_QUERYTOPINDEX, MPVOID, MPVOID)));
    EXPECT_GT(top, 10);
    EXPECT_LT(top, 30) << "the last page stays full";
}

using ComboBox = DialogTest;

// The combo box answers the list box messages for its own list. The cast keeps LIT_NONE negative,
// so that "nothing selected" cannot pass for a large index.
SHORT ComboSel(HWND dlg) {
    return SHORT(
        SHORT1FROMMR(WinSendDlgItemMsg(dlg, IDL_COMBO, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID)));
}

TEST_F(ComboBox, ClickingAnItemOfTheOpenListSelectsItAndClosesTheList) {
    Modeless d(IDD_LISTS, LoggingDlgProc);
    for (const char* s : {"Qix Lines", "Star Field", "Space Pictures"})
        WinSendDlgItemMsg(d.hwnd, IDL_COMBO, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(s));
    // Item 0 is chosen beforehand, so the 1 expected later can only come from the click.
    WinSendDlgItemMsg(d.hwnd, IDL_COMBO, LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
    HWND combo = Item(d.hwnd, IDL_COMBO);
    SWP closed{};
    // The combo box window itself grows when the list opens. The closed height is kept to find the
    // rows below the line and to check that the window shrinks back.
    WinQueryWindowPos(combo, &closed);
    Click(combo);
    Pump();
    EXPECT_TRUE(SHORT1FROMMR(WinSendMsg(combo, CBM_ISLISTSHOWING, MPVOID, MPVOID)));
    Log().clear();
    // The second row of the list, just under the closed line.
    SWP open{};
    WinQueryWindowPos(combo, &open);
    LONG rowH = FontHeight() + 2;
    // Measured down from the top edge: past the closed line, a border of 2, the whole first row,
    // then half of the second. With an open height of 120, a closed height of 24 and rows of 18
    // that is 120 - 24 - 2 - 18 - 9 = 67.
    POINTL p{20, open.cy - closed.cy - 2 - rowH - rowH / 2};
    WinMapWindowPoints(combo, HWND_DESKTOP, &p, 1);
    ClickAt(p);
    Pump();
    EXPECT_TRUE(Logged(WM_CONTROL, IDL_COMBO, CBN_LBSELECT));
    EXPECT_FALSE(Logged(WM_CONTROL, IDL_COMBO, CBN_ENTER)) << "one click only chooses";
    EXPECT_EQ(ComboSel(d.hwnd), 1);
    EXPECT_FALSE(SHORT1FROMMR(WinSendMsg(combo, CBM_ISLISTSHOWING, MPVOID, MPVOID)));
    EXPECT_EQ(Text(d.hwnd, IDL_COMBO), "Star Field");
    SWP after{};
    WinQueryWindowPos(combo, &after);
    EXPECT_EQ(after.cy, closed.cy) << "closed again to one line";
}

TEST_F(ComboBox, ADoubleClickInTheListConfirmsOnce) {
    Modeless d(IDD_LISTS, LoggingDlgProc);
    for (const char* s : {"one", "two", "three"})
        WinSendDlgItemMsg(d.hwnd, IDL_COMBO, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(s));
    HWND combo = Item(d.hwnd, IDL_COMBO);
    SWP closed{};
    WinQueryWindowPos(combo, &closed);
    Click(combo);
    Pump();
    SWP open{};
    WinQueryWindowPos(combo, &open);
    LONG rowH = FontHeight() + 2;
    POINTL p{20, open.cy - closed.cy - 2 - 2 * rowH - rowH / 2};  // the third row
    WinMapWindowPoints(combo, HWND_DESKTOP, &p, 1);
    // Whatever opening the list logged is dropped, so the count below sees the double click alone.
    Log().clear();
    DoubleClickAt(p, 200000, 40);
    Pump();
    int enters = 0;
    // The confirmations are counted because Logged would be just as content with two of them as
    // with one.
    for (const Event& e : Log()) enters += e.msg == WM_CONTROL && e.id == IDL_COMBO && e.code == CBN_ENTER;
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(ComboSel(d.hwnd), 2);
    // The second press arriving only after the first click closed the list
    // goes to the combo box, which holds the pointer for it.
    Click(combo);
    Pump();
    // p is already in desktop coordinates, where y grows upwards, so adding a row height moves it
    // from the third row to the second.
    p.y += rowH;  // the second row: the list opens where it was
    Log().clear();
    ZpmTestInjectMotion(p.x, p.y);
    ZpmTestInjectButtonAt(1, TRUE, 300000);
    ZpmTestInjectButtonAt(1, FALSE, 300040);
    // The queue is emptied between the two clicks so that the list is closed before the second
    // press arrives. Injected together, the second press could still find the list open.
    Pump();
    EXPECT_FALSE(SHORT1FROMMR(WinSendMsg(combo, CBM_ISLISTSHOWING, MPVOID, MPVOID)));
    EXPECT_FALSE(Logged(WM_CONTROL, IDL_COMBO, CBN_ENTER));
    // The pointer has not moved and now lies below the closed combo box. The press follows the
    // first one by 80 on the same clock and must still complete the double click.
    ZpmTestInjectButtonAt(1, TRUE, 300080);
    ZpmTestInjectButtonAt(1, FALSE, 300120);
    Pump();
    EXPECT_TRUE(Logged(WM_CONTROL, IDL_COMBO, CBN_ENTER));
    EXPECT_EQ(ComboSel(d.hwnd), 1);
}

TEST_F(ComboBox, KeyboardOpensAndEnterConfirms) {
    Modeless d(IDD_LISTS, LoggingDlgProc);
    for (const char* s : {"a", "b", "c"})
        WinSendDlgItemMsg(d.hwnd, IDL_COMBO, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(s));
    WinSetFocus(HWND_DESKTOP, Item(d.hwnd, IDL_COMBO));
    Key(VK_DOWN);  // closed: the arrows change the selection, no confirmation
    Pump();
    // Nothing was selected at first, so the first Down lands on item 0 and not on 1.
    EXPECT_EQ(ComboSel(d.hwnd), 0);
    EXPECT_TRUE(Logged(WM_CONTROL, IDL_COMBO, CBN_LBSELECT));
    EXPECT_FALSE(Logged(WM_CONTROL, IDL_COMBO, CBN_ENTER));
    KeyWith(VK_ALT, VK_DOWN);
    Pump();
    EXPECT_TRUE(SHORT1FROMMR(WinSendDlgItemMsg(d.hwnd, IDL_COMBO, CBM_ISLISTSHOWING, MPVOID, MPVOID)));
    // Inside the open list Down goes from item 0 to 1, and Enter confirms that choice.
    Key(VK_DOWN);
    Key(VK_NEWLINE, '\r');
    Pump();
    EXPECT_TRUE(Logged(WM_CONTROL, IDL_COMBO, CBN_ENTER));
    EXPECT_EQ(ComboSel(d.hwnd), 1);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), Item(d.hwnd, IDL_COMBO));
    // Esc closes an open list without ending the dialog.
    Log().clear();
    KeyWith(VK_ALT, VK_DOWN);
    Key(VK_ESC, 0x1b);
    Pump();
    EXPECT_FALSE(SHORT1FROMMR(WinSendDlgItemMsg(d.hwnd, IDL_COMBO, CBM_ISLISTSHOWING, MPVOID, MPVOID)));
    EXPECT_FALSE(Logged(WM_COMMAND, DID_CANCEL, CMDSRC_ACCELERATOR));
}

TEST_F(ComboBox, DropDownKindHasAnEntryFieldThatFollowsTheList) {
    Modeless d(IDD_DROP, LoggingDlgProc);
    for (const char* s : {"alpha", "beta"})
        WinSendDlgItemMsg(d.hwnd, IDL_DROP, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(s));
    WinSendDlgItemMsg(d.hwnd, IDL_DROP, LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(TRUE));
    EXPECT_EQ(Text(d.hwnd, IDL_DROP), "beta");
    // The focus given to the combo box goes to its entry field, which takes typing.
    WinSetFocus(HWND_DESKTOP, Item(d.hwnd, IDL_DROP));
    HWND f = WinQueryFocus(HWND_DESKTOP, FALSE);
    // The entry field is a child window of the combo box, so the focus is recognised by its parent
    // and not by the combo box's own handle.
    EXPECT_EQ(WinQueryWindow(f, QW_PARENT, FALSE), Item(d.hwnd, IDL_DROP));
    // End puts the caret behind "beta" and drops any selection, so that the "x" is appended and
    // replaces nothing.
    Key(VK_END);
    Type("x");
    Pump();
    EXPECT_EQ(Text(d.hwnd, IDL_DROP), "betax");
    EXPECT_TRUE(Logged(WM_CONTROL, IDL_DROP, CBN_EFCHANGE));
    Key(VK_NEWLINE, '\r');  // Enter in the entry field: the dialog's default button
    Pump();
    EXPECT_TRUE(Logged(WM_COMMAND, DID_OK, CMDSRC_PUSHBUTTON));
}

// Esc in an open list backs out of the list alone, however it was opened.
struct EscapeCase {
    // Also used as the name of the test instance, so it must be unique and hold only letters,
    // digits and underscores.
    const char* what;
    // These two belong together: combo must be the id of a combo box inside that dialog.
    USHORT dialog, combo;
    enum Opener { ByClick, ByAltDown, ByF4 } opener;
};

// DialogTest already brings the test base class, so only the parameter interface is added.
// TestWithParam would bring in a second one.
class ComboEscape : public DialogTest, public ::testing::WithParamInterface<EscapeCase> {};

bool ListShowing(HWND dlg, USHORT id) {
    return SHORT1FROMMR(WinSendDlgItemMsg(dlg, id, CBM_ISLISTSHOWING, MPVOID, MPVOID)) != 0;
}

SHORT Selected(HWND dlg, USHORT id) {
    return SHORT(SHORT1FROMMR(WinSendDlgItemMsg(dlg, id, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID)));
}

TEST_P(ComboEscape, ClosesOnlyTheListAndKeepsTheSelection) {
    const EscapeCase& c = GetParam();
    USHORT r = 0;
    // Every result starts with a value that fails its check below, so a run in which the steps
    // never happen cannot pass.
    bool openAfter = true, shownAfter = false, openBefore = false;
    SHORT selInList = -1, selAfter = -1;
    std::string textAfter;
    // WinDlgBox returns only when the dialog ends, so the steps run from the second callback while
    // it is up. They store what they see in the locals, which are checked after the dialog is
    // gone.
    WhileModal([&] { r = WinDlgBox(HWND_DESKTOP, 0, LoggingDlgProc, 0, c.dialog, nullptr); },
               [&] {
                   HWND dlg = Current();
                   for (const char* s : {"Qix Lines", "Star Field", "Space Pictures"})
                       WinSendDlgItemMsg(dlg, c.combo, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(s));
                   WinSendDlgItemMsg(dlg, c.combo, LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(TRUE));
                   HWND combo = Item(dlg, c.combo);
                   SWP box = PosOf(combo);
                   POINTL arrow{box.cx - 4, box.cy / 2};  // the button at the right
                   WinMapWindowPoints(combo, HWND_DESKTOP, &arrow, 1);
                   if (c.opener == EscapeCase::ByClick) {
                       ClickAt(arrow);
                   } else {
                       ClickAt(arrow);  // open and close once, leaving the focus in the combo box
                       // Each input is handled completely before the next is sent, so this click
                       // opens the list and the following one closes it.
                       ZpmTestWaitIdle();
                       ClickAt(arrow);
                       ZpmTestWaitIdle();
                       if (c.opener == EscapeCase::ByAltDown)
                           KeyWith(VK_ALT, VK_DOWN);
                       else
                           Key(VK_F4);
                   }
                   ZpmTestWaitIdle();
                   openBefore = ListShowing(dlg, c.combo);
                   // The list opened with item 1 selected. Moving to 2 gives Esc something to
                   // undo: with no move, a list that kept the changed selection would look right.
                   Key(VK_DOWN);  // moves the selection inside the list
                   ZpmTestWaitIdle();
                   selInList = Selected(dlg, c.combo);
                   Key(VK_ESC, 0x1b);
                   ZpmTestWaitIdle();
                   openAfter = ListShowing(dlg, c.combo);
                   shownAfter = WinIsWindowVisible(dlg);
                   selAfter = Selected(dlg, c.combo);
                   textAfter = Text(dlg, c.combo);
                   // This ends the modal call with DID_OK. Had Esc already cancelled the dialog, r
                   // would hold DID_CANCEL instead.
                   Key(VK_NEWLINE, '\r');  // the dialog's default button
               });
    EXPECT_TRUE(openBefore) << c.what;
    EXPECT_EQ(selInList, 2) << c.what;
    EXPECT_FALSE(openAfter) << c.what;
    EXPECT_TRUE(shownAfter) << c.what << ": Esc must not end the dialog";
    EXPECT_EQ(selAfter, 1) << c.what << ": the selection the list opened with";
    EXPECT_EQ(textAfter, "Star Field") << c.what;
    EXPECT_FALSE(Logged(WM_COMMAND, DID_CANCEL, CMDSRC_ACCELERATOR)) << c.what;
    EXPECT_EQ(r, DID_OK) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ComboEscape,
    ::testing::Values(EscapeCase{"list_by_click", IDD_LISTS, IDL_COMBO, EscapeCase::ByClick},
                      EscapeCase{"list_by_alt_down", IDD_LISTS, IDL_COMBO, EscapeCase::ByAltDown},
                      EscapeCase{"list_by_f4", IDD_LISTS, IDL_COMBO, EscapeCase::ByF4},
                      EscapeCase{"entry_by_click", IDD_DROP, IDL_DROP, EscapeCase::ByClick},
                      EscapeCase{"entry_by_alt_down", IDD_DROP, IDL_DROP, EscapeCase::ByAltDown}),
    [](const auto& info) { return std::string(info.param.what); });

using SystemMenu = DialogTest;

std::string MenuText(HWND menu, USHORT id) {
    char buf[64] = {};
    WinSendMsg(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(id, sizeof buf), MPFROMP(buf));
    return buf;
}

TEST_F(SystemMenu, ItemsCanBeRemovedAndRenamedAndCloseCancels) {
    Modeless d(IDD_LISTS, LoggingDlgProc);
    HWND menu = WinWindowFromID(d.hwnd, FID_SYSMENU);
    ASSERT_TRUE(menu);
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMCOUNT, MPVOID, MPVOID)), 6);
    // Four of the six entries go. Move is then at position 0 and Close is the second row, which
    // the click further down relies on.
    for (USHORT id : {SC_RESTORE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE})
        WinSendMsg(menu, MM_REMOVEITEM, MPFROM2SHORT(id, TRUE), MPVOID);
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMCOUNT, MPVOID, MPVOID)), 2);
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(menu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(0), MPVOID)), SC_MOVE);
    EXPECT_TRUE(
        SHORT1FROMMR(WinSendMsg(menu, MM_SETITEMTEXT, MPFROMSHORT(SC_CLOSE), MPFROMP("~Cancel\tAlt+F4"))));
    EXPECT_EQ(MenuText(menu, SC_CLOSE), "~Cancel\tAlt+F4");
    // SC_SIZE was removed above, so renaming it must report failure.
    EXPECT_FALSE(SHORT1FROMMR(WinSendMsg(menu, MM_SETITEMTEXT, MPFROMSHORT(SC_SIZE), MPFROMP("x"))));

    // Open it with a click on its button, choose "Cancel" (the old Close).
    Click(menu);
    Pump();
    // The picture has to be taken here, while the menu is open, as the next click closes it.
    ZpmTestSnapshot(SnapshotPath("dialog-sysmenu.png").c_str());
    POINTL at{0, 0};
    WinMapWindowPoints(menu, HWND_DESKTOP, &at, 1);
    LONG rowH = FontHeight() + 6;
    // The menu hangs below its button, whose lower left corner is at. Going down past a border of
    // 3, one full row and half of the next hits the middle of the second: with rows of 22 that is
    // 36 below the button.
    ClickAt(POINTL{at.x + 20, at.y - 3 - rowH - rowH / 2});  // the second row
    Pump();
    // The new text changes only what the entry shows: its id is still SC_CLOSE, and choosing it
    // reaches the dialog procedure as a cancel command that came from neither a button nor an
    // accelerator.
    EXPECT_TRUE(Logged(WM_COMMAND, DID_CANCEL, CMDSRC_OTHER));
    EXPECT_FALSE(WinIsWindowVisible(d.hwnd)) << "dismissed";
}

TEST_F(SystemMenu, AltF4Cancels) {
    USHORT r = 0;
    // The key is sent while the modal call is running, and only the dialog's end lets it return. r
    // starts at 0, so DID_CANCEL must come from WinDlgBox.
    WhileModal([&] { r = WinDlgBox(HWND_DESKTOP, 0, LoggingDlgProc, 0, IDD_LISTS, nullptr); },
               [] { KeyWith(VK_ALT, VK_F4); });
    EXPECT_EQ(r, DID_CANCEL);
}

}  // namespace
