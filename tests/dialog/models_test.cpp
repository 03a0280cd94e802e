// models_test.cpp — the window-free parts of the dialog manager: number
// conversion of dialog items, list box ordering and selection, entry field
// editing, dialog unit conversion and mnemonics.
#include <gtest/gtest.h>

#include <optional>

#include "dialog/dlgnumber.h"
#include "dialog/dlgunits.h"
#include "dialog/editmodel.h"
#include "dialog/listmodel.h"
#include "dialog/mnemonic.h"

namespace zpm {
namespace {

// Checks the parts of the dialog manager that work on plain values, so no window or message loop
// is needed. Number conversion runs from a table of texts. The list and entry field tests call a
// model step by step and check its state after each step, so within a test the order of the calls
// matters. Unit conversion, mnemonics and word wrap are checked as functions from input to result.
// Each test builds its own model, and nothing carries over from one test to the next.
struct ShortCase {
    const char* text;
    NumberSign sign;
    std::optional<int16_t> want;
};

TEST(DlgShort, ParsesTheDocumentedForms) {
    const ShortCase cases[] = {
        {"123", NumberSign::Signed, 123},
        {"123", NumberSign::Unsigned, 123},
        {"-5", NumberSign::Signed, -5},
        {"-5", NumberSign::Unsigned, std::nullopt},
        {"abc", NumberSign::Signed, std::nullopt},
        {"abc", NumberSign::Unsigned, std::nullopt},
        {"   42", NumberSign::Unsigned, 42},
        {"42  ", NumberSign::Unsigned, 42},
        {"+7", NumberSign::Signed, 7},
        {"", NumberSign::Unsigned, std::nullopt},
        {"  ", NumberSign::Signed, std::nullopt},
        {"-", NumberSign::Signed, std::nullopt},
        {"12x", NumberSign::Unsigned, std::nullopt},
        {"1 2", NumberSign::Unsigned, std::nullopt},
        {"32767", NumberSign::Signed, 32767},
        {"32768", NumberSign::Signed, std::nullopt},
        {"-32768", NumberSign::Signed, -32768},
        {"-32769", NumberSign::Signed, std::nullopt},
        {"65535", NumberSign::Unsigned, int16_t(-1)},  // the 16 bits of 65535
        {"65536", NumberSign::Unsigned, std::nullopt},
        {"99999999999999999999", NumberSign::Unsigned, std::nullopt},
        {"0003000", NumberSign::Unsigned, 3000},
    };
    for (const ShortCase& c : cases) {
        // The text is quoted in the trace because several cases are blank or differ only in their
        // spaces.
        SCOPED_TRACE(std::string("\"") + c.text + "\" " +
                     (c.sign == NumberSign::Signed ? "signed" : "unsigned"));
        // Both sides are optionals, so a refused text is told apart from a parsed 0.
        EXPECT_EQ(ParseDlgShort(c.text, c.sign), c.want);
    }
}

TEST(DlgShort, FormatsBothWaysAndRoundTrips) {
    EXPECT_EQ(FormatDlgShort(65535, NumberSign::Unsigned), "65535");
    EXPECT_EQ(FormatDlgShort(65535, NumberSign::Signed), "-1");
    EXPECT_EQ(FormatDlgShort(0, NumberSign::Signed), "0");
    for (uint32_t v : {0u, 1u, 120u, 3000u, 32767u, 32768u, 65535u}) {
        // The values lie on both sides of the sign bit: 32768 comes back from the parser as
        // -32768, with the same 16 bits.
        auto back = ParseDlgShort(FormatDlgShort(uint16_t(v), NumberSign::Unsigned), NumberSign::Unsigned);
        // Stops here on a refusal, because the next line dereferences the optional.
        ASSERT_TRUE(back);
        // The cast undoes the signed return type: 65535 is parsed to -1, and uint16_t(-1) is 65535
        // again.
        EXPECT_EQ(uint16_t(*back), v);
    }
}

std::vector<std::string> Items(const ListModel& m) {
    std::vector<std::string> v;
    for (int i = 0; i < m.count(); ++i) v.push_back(m.text(i));
    return v;
}

TEST(ListModel, SortedInsertionIsCaseInsensitiveAndStable) {
    ListModel m;
    for (const char* s : {"beta", "ALPHA", "Gamma", "alpha", "[..]", "{C}", "[SUB]", "{A}"})
        m.insert(kListSortAscending, s);
    // Equal keys keep their order of insertion, so "ALPHA" stays ahead of "alpha". The brackets
    // come after the letters, which holds for '[' only if case is folded to capitals: '[' is 0x5B,
    // after 'Z' (0x5A) but before 'a' (0x61).
    EXPECT_EQ(Items(m),
              (std::vector<std::string>{"ALPHA", "alpha", "beta", "Gamma", "[..]", "[SUB]", "{A}", "{C}"}));

    ListModel d;
    for (const char* s : {"b", "C", "a", "B"}) d.insert(kListSortDescending, s);
    // Descending order is stable too: "b" was inserted before "B" and stays ahead of it, which
    // simply reversing an ascending list would not give.
    EXPECT_EQ(Items(d), (std::vector<std::string>{"C", "b", "B", "a"}));
}

TEST(ListModel, InsertPlacesAndErrors) {
    ListModel m;
    EXPECT_EQ(m.insert(kListEnd, "one"), 0);
    EXPECT_EQ(m.insert(kListEnd, "three"), 1);
    EXPECT_EQ(m.insert(1, "two"), 1);
    EXPECT_EQ(m.insert(99, "four"), 3);  // past the end appends
    // A negative index that is not one of the special values is refused and adds nothing, as the
    // four remaining items show.
    EXPECT_EQ(m.insert(-7, "bad"), kListError);
    EXPECT_EQ(Items(m), (std::vector<std::string>{"one", "two", "three", "four"}));
}

TEST(ListModel, SelectionFollowsInsertAndDelete) {
    ListModel m;
    for (const char* s : {"a", "b", "c"}) m.insert(kListEnd, s);
    ASSERT_TRUE(m.select(1, true));
    m.insert(0, "z");  // before the selection: it moves down with its item
    EXPECT_EQ(m.selection(), 2);
    EXPECT_EQ(m.text(m.selection()), "b");
    m.remove(0);
    EXPECT_EQ(m.selection(), 1);
    // The list is a, b, c again at this point, with "b" selected; removing it selects no neighbour
    // in its place.
    m.remove(1);  // the selected item itself
    EXPECT_EQ(m.selection(), kListNone);
    // Two items are left, so index 5 is out of range for both calls.
    EXPECT_FALSE(m.select(5, true));
    EXPECT_FALSE(m.remove(5));
    m.select(0, true);
    m.select(kListNone, false);
    EXPECT_EQ(m.selection(), kListNone);
    // Something has to be selected before clear(), or the check for kListNone below would prove
    // nothing.
    m.select(1, true);
    m.clear();
    EXPECT_EQ(m.count(), 0);
    EXPECT_EQ(m.selection(), kListNone);
}

TEST(ListModel, TopIndexStaysInRange) {
    ListModel m;
    for (int i = 0; i < 10; ++i) m.insert(kListEnd, std::to_string(i));
    // With 10 items and 4 visible rows the highest top index is 10 - 4 = 6, so 8 is cut to 6.
    m.setTop(8, 4);
    EXPECT_EQ(m.top(), 6);  // the last page stays full
    m.setTop(-3, 4);
    EXPECT_EQ(m.top(), 0);
    // reveal() scrolls only as far as needed: item 9 becomes the last of four rows, giving top 9 -
    // 4 + 1 = 6. Item 2 then lies above the page and becomes its first row.
    m.reveal(9, 4);
    EXPECT_EQ(m.top(), 6);
    m.reveal(2, 4);
    EXPECT_EQ(m.top(), 2);
}

TEST(ListModel, SearchKindsAndWrap) {
    ListModel m;
    for (const char* s : {"ZEPQIX", "ZEPPNTS", "zepspc", "Other"}) m.insert(kListEnd, s);
    EXPECT_EQ(m.search("zepp", kListNone, ListMatch::Prefix, ListCase::Insensitive), 1);
    EXPECT_EQ(m.search("zepp", kListNone, ListMatch::Prefix, ListCase::Sensitive), kListNone);
    EXPECT_EQ(m.search("SPC", kListNone, ListMatch::Substring, ListCase::Insensitive), 2);
    EXPECT_EQ(m.search("other", kListNone, ListMatch::Exact, ListCase::Insensitive), 3);
    EXPECT_EQ(m.search("ZEP", 1, ListMatch::Prefix, ListCase::Insensitive), 2);   // starts after 1
    // The search looks at item 3 first, then goes on from the top and finds item 0.
    EXPECT_EQ(m.search("ZEPQ", 2, ListMatch::Prefix, ListCase::Insensitive), 0);  // wraps
    EXPECT_EQ(ListModel().search("x", kListNone, ListMatch::Exact, ListCase::Sensitive), kListNone);
}

TEST(EditModel, TypingReplacesSelectionWithinTheLimit) {
    EditModel e;
    e.setLimit(5);
    EXPECT_EQ(e.insert("abc"), EditResult::Changed);
    // An insertion that does not fit is refused whole; it is not cut to the two characters that
    // would.
    EXPECT_EQ(e.insert("def"), EditResult::Refused);  // would make 6
    EXPECT_EQ(e.text(), "abc");
    e.setSelection(0, 2);
    // The selected two characters are taken off before the limit is checked: 3 - 2 + 4 = 5. The
    // caret ends up behind the inserted text.
    EXPECT_EQ(e.insert("XYZW"), EditResult::Changed);  // 5: selection freed room
    EXPECT_EQ(e.text(), "XYZWc");
    EXPECT_EQ(e.caret(), 4u);
}

TEST(EditModel, DefaultLimitAndSetTextKeepsLongText) {
    EditModel e;
    EXPECT_EQ(e.limit(), 32u);
    std::string path(200, 'p');
    e.setText(path);
    EXPECT_EQ(e.text(), path);  // not cut to the limit
    // Setting a long text raises the limit with it, so the field stays consistent.
    EXPECT_GE(e.limit(), 200u);
    e.setLimit(3);  // never below the text
    EXPECT_EQ(e.text(), path);
}

TEST(EditModel, CaretKeysAndShiftSelection) {
    EditModel e;
    e.setText("hello");
    e.end(Extend::Move);
    EXPECT_EQ(e.caret(), 5u);
    // The anchor stays at 5 while the caret goes to 3, so backspace removes "lo" as a whole and
    // not one character.
    e.left(Extend::Select);
    e.left(Extend::Select);
    EXPECT_EQ(e.selStart(), 3u);
    EXPECT_EQ(e.selEnd(), 5u);
    EXPECT_EQ(e.backspace(), EditResult::Changed);
    EXPECT_EQ(e.text(), "hel");
    e.home(Extend::Move);
    EXPECT_EQ(e.del(), EditResult::Changed);
    EXPECT_EQ(e.text(), "el");
    EXPECT_EQ(e.backspace(), EditResult::Unchanged);  // at the start
    e.end(Extend::Move);
    EXPECT_EQ(e.del(), EditResult::Unchanged);  // at the end
    e.home(Extend::Select);
    EXPECT_EQ(e.anchor(), 2u);
    // Without the selection the caret would go from 0 to 1.
    e.right(Extend::Move);  // collapses to the selection's right side
    EXPECT_EQ(e.caret(), 2u);
    EXPECT_FALSE(e.hasSelection());
    // Positions past the end are cut to the text length, here 2.
    e.setSelection(0, 999);
    EXPECT_EQ(e.selEnd(), 2u);
}

TEST(EditModel, ScrollKeepsCaretVisible) {
    EditModel e;
    e.setText("0123456789");
    auto width = [](size_t n) { return int(n) * 10; };  // 10 px per character
    e.end(Extend::Move);
    // The caret stands at 100 px. Starting at character 6 leaves 40 px up to it, which fits in 45;
    // starting at 5 would need 50.
    e.scrollToCaret(width, 45);
    EXPECT_EQ(e.firstVisible(), 6u);  // chars 6..9 = 40 px
    e.home(Extend::Move);
    e.scrollToCaret(width, 45);
    EXPECT_EQ(e.firstVisible(), 0u);
}

TEST(DlgUnits, EdgesConvertedSoNeighboursStayFlush) {
    DlgUnits u{7, 15};
    // 218 x 44 units with a 7 x 15 font.
    EXPECT_EQ(ToPixels(u, 0, 0, 218, 44), (PixelBox{0, 0, 382, 83}));
    PixelBox a = ToPixels(u, 25, 7, 77, 13), b = ToPixels(u, 102, 7, 14, 13);
    // Both boxes round the same edge, 25 + 77 = 102 units, which is 178.5 and so 179 px. Any gap
    // or overlap would show as a difference here.
    EXPECT_EQ(a.x + a.cx, b.x);
    EXPECT_EQ(u.x(-4), -u.x(4));
}

TEST(Mnemonic, FindsTheLetterAfterTilde) {
    EXPECT_EQ(MnemonicOf("~Retrieve"), 'R');
    // The letter comes back as a capital whatever its case in the text.
    EXPECT_EQ(MnemonicOf("A~bout..."), 'B');
    EXPECT_EQ(MnemonicOf("OK"), std::nullopt);
    EXPECT_EQ(MnemonicOf("end~"), std::nullopt);
    EXPECT_TRUE(MatchesMnemonic("Con~figure...", 'f'));
    // The first letter does not count when the tilde marks another one.
    EXPECT_FALSE(MatchesMnemonic("Con~figure...", 'c'));
}

}  // namespace
}  // namespace zpm

#include "dialog/wrap.h"

namespace zpm {
namespace {

TEST(WrapText, BreaksAtSpacesNewlinesAndInsideLongWords) {
    auto w = [](std::string_view s) { return long(s.size()); };  // one pixel per character
    // The first line has 17 characters and " running." would make it 26, so it breaks there; the
    // space at the break belongs to neither line.
    EXPECT_EQ(WrapText("Zeplo! is already running. rc = 183", 20, w),
              (std::vector<std::string>{"Zeplo! is already", "running. rc = 183"}));
    EXPECT_EQ(WrapText("one\ntwo three", 20, w), (std::vector<std::string>{"one", "two three"}));
    EXPECT_EQ(WrapText("abcdefghij", 4, w), (std::vector<std::string>{"abcd", "efgh", "ij"}));
    // Both spaces at the break are dropped, then the nine letters of "Selecting" are split into 6
    // and 3.
    EXPECT_EQ(WrapText("big.  Selecting", 6, w), (std::vector<std::string>{"big.", "Select", "ing"}));
    // Empty text still gives one empty line, and an empty line between two newlines is kept.
    EXPECT_EQ(WrapText("", 10, w), (std::vector<std::string>{""}));
    EXPECT_EQ(WrapText("a\n\nb", 10, w), (std::vector<std::string>{"a", "", "b"}));
}

}  // namespace
}  // namespace zpm
