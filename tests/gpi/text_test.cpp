// Text: the system font's metrics, text boxes, strings at a point, and
// WinDrawText's alignment, word breaks, mnemonics and erasing.  Also writes
// a dialog-sized picture of text for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "gpi_fixture.h"

using namespace gpitest;

namespace {

// Checks text by measuring it in two ways. Width asks the font for the advance of a string, the
// distance to where the next character would start, and Inked scans a memory PS for the pels that
// were really changed. Most expected positions are computed from Width and the font metrics, so
// they follow the font's size instead of fixing it. Calls with DT_QUERYEXTENT only measure, which
// is why a 1 × 1 PS is enough for them; the drawing tests use a larger PS and look at its pels.
LONG Width(HPS hps, const char* s) {
    POINTL box[TXTBOX_COUNT];
    EXPECT_TRUE(GpiQueryTextBox(hps, LONG(std::strlen(s)), s, TXTBOX_COUNT, box));
    return box[TXTBOX_CONCAT].x;
}

// Bounding box (PS coordinates, right/top exclusive) of pels that differ
// from `bg`.
RECTL Inked(const MemPS& m, LONG bg) {
    // Starts inside out, so the first differing pel sets all four sides. With no such pel the
    // result keeps xRight and yTop at 0, which the picture test uses to detect an empty picture.
    RECTL r{m.w, m.h, 0, 0};
    for (LONG y = 0; y < m.h; ++y)
        for (LONG x = 0; x < m.w; ++x)
            if (m.pel(x, y) != bg) {
                r.xLeft = std::min(r.xLeft, x);
                r.yBottom = std::min(r.yBottom, y);
                r.xRight = std::max(r.xRight, x + 1);
                r.yTop = std::max(r.yTop, y + 1);
            }
    return r;
}

TEST(GpiQueryFontMetrics, TheSystemFont) {
    MemPS m(1, 1);
    FONTMETRICS fm{};
    ASSERT_TRUE(GpiQueryFontMetrics(m.hps, sizeof fm, &fm));
    EXPECT_STREQ(fm.szFamilyname, "DejaVu Sans");
    EXPECT_EQ(fm.lEmHeight, 13);
    EXPECT_EQ(fm.lMaxBaselineExt, fm.lMaxAscender + fm.lMaxDescender);
    EXPECT_GE(fm.lMaxAscender, 11);
    EXPECT_GE(fm.lMaxDescender, 2);
    EXPECT_GE(fm.lAveCharWidth, 5);
    EXPECT_LE(fm.lAveCharWidth, 9);
    EXPECT_GE(fm.lMaxCharInc, fm.lAveCharWidth);
    // Zeroed first, so a field that was not written still reads 0: 32 bytes hold the family name
    // but do not reach lEmHeight.
    FONTMETRICS part{};
    EXPECT_TRUE(GpiQueryFontMetrics(m.hps, 32, &part)) << "a shorter record gets its first fields";
    EXPECT_STREQ(part.szFamilyname, "DejaVu Sans");
    EXPECT_EQ(part.lEmHeight, 0);
}

// The system font's size follows the display's dpi (ZPM_SCREEN=WxH@DPI
// here; Xft.dpi on X), and so does the title bar that holds a line of it;
// 96 dpi is the size the dialogs were laid out at.
TEST(SystemFont, FollowsTheDisplaysDpi) {
    const char* screen = std::getenv("ZPM_SCREEN");
    const char* at = screen ? std::strchr(screen, '@') : nullptr;
    // "64x48@144" gives 144; without an "@" part, or with the variable unset, 96 is assumed.
    const int dpi = at ? std::atoi(at + 1) : 96;
    // One row for each dpi the test knows. The em height and title bar are exact (13 at 96 dpi, 13
    // * 1.5 = 19.5 rounded to 20 at 144), while the line height only has to fall between lineMin
    // and lineMax.
    struct Want {
        int dpi;
        LONG em, titleBar, lineMin, lineMax;
    } wants[] = {{96, 13, 20, 15, 17}, {144, 20, 30, 22, 26}, {192, 26, 40, 29, 34}};
    const Want* want = nullptr;
    for (const Want& w : wants)
        if (w.dpi == dpi) want = &w;
    // A dpi without a row fails here instead of passing unchecked.
    ASSERT_NE(want, nullptr) << "no expectation for " << dpi << " dpi";
    MemPS m(1, 1);
    FONTMETRICS fm{};
    ASSERT_TRUE(GpiQueryFontMetrics(m.hps, sizeof fm, &fm));
    EXPECT_EQ(fm.lEmHeight, want->em);
    EXPECT_GE(fm.lMaxBaselineExt, want->lineMin);
    EXPECT_LE(fm.lMaxBaselineExt, want->lineMax);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR), want->titleBar);
    EXPECT_GE(WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR), fm.lMaxBaselineExt) << "the title fits its bar";
}

TEST(GpiQueryTextBox, WidthsAddUp) {
    MemPS m(1, 1);
    // The sum is exact only if advances are whole pels and nothing is adjusted between the "e" and
    // the "l".
    LONG hello = Width(m.hps, "Hello"), he = Width(m.hps, "He"), llo = Width(m.hps, "llo");
    EXPECT_GT(hello, 20);
    EXPECT_EQ(hello, he + llo);
    EXPECT_LT(Width(m.hps, "iii"), Width(m.hps, "WWW"));
    EXPECT_EQ(Width(m.hps, ""), 0);
    POINTL box[TXTBOX_COUNT];
    // The box is relative to the start of the baseline, so its top lies above y = 0 and its bottom
    // below.
    GpiQueryTextBox(m.hps, 1, "A", TXTBOX_COUNT, box);
    EXPECT_EQ(box[TXTBOX_TOPLEFT].x, 0);
    EXPECT_GT(box[TXTBOX_TOPLEFT].y, 0);
    EXPECT_LT(box[TXTBOX_BOTTOMLEFT].y, 0);
    EXPECT_EQ(box[TXTBOX_CONCAT].y, 0);
}

TEST(GpiCharStringAt, InksAboveTheBaselineAndMovesOn) {
    MemPS m(60, 20);
    GpiSetColor(m.hps, CLR_WHITE);
    // The start of the baseline, not a corner of the text. "HELL" has no descenders, so its lowest
    // ink must be at y = 6 exactly.
    POINTL at{5, 6};
    ASSERT_EQ(GpiCharStringAt(m.hps, &at, 4, "HELL"), GPI_OK);
    RECTL ink = Inked(m, 0);
    FONTMETRICS fm;
    GpiQueryFontMetrics(m.hps, sizeof fm, &fm);
    EXPECT_GE(ink.xLeft, 5);
    EXPECT_LE(ink.xRight, 5 + Width(m.hps, "HELL") + 1) << "at most a pel of overhang";
    EXPECT_EQ(ink.yBottom, 6) << "capitals stand on the baseline";
    EXPECT_LE(ink.yTop, 6 + fm.lMaxAscender);
    // The stems of H are fully covered: exactly the text colour.
    bool solid = false;
    // One fully covered pel in the leftmost inked column is enough.
    for (LONG y = 6; y < 16; ++y) solid |= m.pel(ink.xLeft, y) == 0xFFFFFF;
    EXPECT_TRUE(solid);
    POINTL pos;
    GpiQueryCurrentPosition(m.hps, &pos);
    // The position moves by the advance, not by the ink, so a following string joins on without a
    // gap or overlap.
    EXPECT_EQ(pos.x, 5 + Width(m.hps, "HELL"));
    EXPECT_EQ(pos.y, 6);
    // GpiCharString continues from there.
    ASSERT_EQ(GpiCharString(m.hps, 1, "O"), GPI_OK);
    GpiQueryCurrentPosition(m.hps, &pos);
    EXPECT_EQ(pos.x, 5 + Width(m.hps, "HELLO"));
    // A count of -1 is an error here, whereas WinDrawText takes it to mean a zero-terminated
    // string.
    EXPECT_EQ(GpiCharStringAt(m.hps, &at, -1, "x"), GPI_ERROR);
}

// One combination of flags and where it should put the text. Positions that depend on the font's
// size can't be written as constants, so -1 and -2 stand for them and the test works them out.
struct AlignCase {
    const char* name;
    USHORT flags;
    LONG left, bottom;  // expected extent origin in the 100 × 40 rectangle at (10, 5)
};

class Align : public ::testing::TestWithParam<AlignCase> {};

TEST_P(Align, ExtentLiesWhereTheFlagsSay) {
    MemPS m(1, 1);
    FONTMETRICS fm;
    GpiQueryFontMetrics(m.hps, sizeof fm, &fm);
    LONG w = Width(m.hps, "Text");
    RECTL r{10, 5, 110, 45};
    // The rectangle is both input and output: the call replaces it with the text's extent, and
    // returns the number of characters used.
    EXPECT_EQ(WinDrawText(m.hps, -1, "Text", &r, CLR_BLACK, CLR_WHITE, GetParam().flags | DT_QUERYEXTENT), 4);
    LONG h = fm.lMaxBaselineExt;
    // For a text 26 pels wide, centring gives 10 + (100 - 26) / 2 = 47 and right alignment 110 -
    // 26 = 84.
    LONG left = GetParam().left == -1   ? 10 + (100 - w) / 2
                : GetParam().left == -2 ? 110 - w
                                        : GetParam().left;
    LONG bottom = GetParam().bottom == -1   ? 5 + (40 - h) / 2
                  : GetParam().bottom == -2 ? 45 - h
                                            : GetParam().bottom;
    EXPECT_EQ(r.xLeft, left);
    EXPECT_EQ(r.xRight, left + w);
    EXPECT_EQ(r.yBottom, bottom);
    EXPECT_EQ(r.yTop, bottom + h);
}

// -1 centred, -2 against the far edge (right or top).
INSTANTIATE_TEST_SUITE_P(Gpi, Align,
                         ::testing::Values(AlignCase{"LeftTop", DT_LEFT | DT_TOP, 10, -2},
                                           AlignCase{"CenterVCenter", DT_CENTER | DT_VCENTER, -1, -1},
                                           AlignCase{"RightBottom", DT_RIGHT | DT_BOTTOM, -2, 5},
                                           AlignCase{"LeftBottom", DT_LEFT | DT_BOTTOM, 10, 5}),
                         [](const auto& info) { return info.param.name; });

// A paragraph is drawn by calling again with what is left: each call
// reports how many characters it used, spaces at the break included.
TEST(WinDrawText, WordBreakReturnsWhatFits) {
    MemPS m(1, 1);
    // Measured, so that the first case has exactly the room "one two" needs. It still uses 8
    // characters, because the space at the break is counted but needs no room.
    LONG fits = Width(m.hps, "one two");
    // `used` includes what the break swallows: a line end ("ab\n" is 3, "ab\r\n" is 4) or both
    // spaces of "one  two" (3 + 2 = 5). Where not even one character fits, 1 is still used, so
    // that a caller's loop moves on.
    struct Case {
        const char* text;
        LONG width;
        SHORT used;
    } cases[] = {
        {"one two three", fits, 8},
        {"one two three", fits + 3, 8},
        {"one two three", 1000, 13},
        {"one", 1000, 3},
        {"ab\ncd", 1000, 3},
        {"ab\r\ncd", 1000, 4},
        {"unbreakable", 3, 1},
        {"", 100, 0},
        {"one  two", Width(m.hps, "one"), 5},
    };
    for (const Case& c : cases) {
        RECTL r{0, 0, c.width, 20};
        EXPECT_EQ(WinDrawText(m.hps, -1, c.text, &r, CLR_WHITE, CLR_BLACK, DT_WORDBREAK | DT_QUERYEXTENT),
                  c.used)
            << '"' << c.text << "\" in " << c.width;
    }
    // The loop a control runs ends, whatever the width.
    const char* para = "a paragraph of several words that wraps";
    for (LONG width : {1L, 7L, 30L, 500L}) {
        size_t at = 0, n = std::strlen(para);
        int lines = 0;
        // The paragraph has 39 characters, so even one character a line ends well below 100. The
        // limit only stops a loop that makes too little progress, and the check of `at` then
        // fails.
        while (at < n && lines < 100) {
            RECTL r{0, 0, width, 20};
            SHORT used = WinDrawText(m.hps, SHORT(n - at), para + at, &r, CLR_WHITE, CLR_BLACK, DT_WORDBREAK);
            ASSERT_GT(used, 0);
            at += size_t(used);
            ++lines;
        }
        EXPECT_EQ(at, n);
    }
}

TEST(WinDrawText, MnemonicIsHiddenAndUnderlinesTheNextCharacter) {
    MemPS m(60, 20);
    RECTL q{0, 0, 60, 20};
    WinDrawText(m.hps, -1, "~Onion", &q, CLR_WHITE, CLR_BLACK, DT_MNEMONIC | DT_QUERYEXTENT);
    EXPECT_EQ(q.xRight - q.xLeft, Width(m.hps, "Onion"));

    RECTL r{0, 0, 60, 20};
    // The hidden tilde counts as used: 6 characters, though only 5 are drawn. Without it a caller
    // continuing from the returned count would start one character early.
    EXPECT_EQ(WinDrawText(m.hps, -1, "~Onion", &r, CLR_WHITE, CLR_BLACK, DT_MNEMONIC | DT_BOTTOM), 6);
    FONTMETRICS fm;
    GpiQueryFontMetrics(m.hps, sizeof fm, &fm);
    // DT_BOTTOM rests the descender on y = 0, which puts the baseline at lMaxDescender. The
    // underline is two pels below that: at y = 2 for a descender of 4.
    LONG under = fm.lMaxDescender - 2;  // the underline's y
    LONG o = Width(m.hps, "O");
    // The line spans the whole advance of the O, not just its ink.
    for (LONG x = 0; x < o; ++x) EXPECT_EQ(m.pel(x, under), 0xFFFFFF) << x;
    EXPECT_EQ(m.pel(o + 2, under), 0) << "only the O is underlined";

    MemPS plain(60, 20);
    RECTL r2{0, 0, 60, 20};
    WinDrawText(plain.hps, -1, "~Onion", &r2, CLR_WHITE, CLR_BLACK, DT_BOTTOM);
    EXPECT_GT(Inked(plain, 0).xRight, Width(m.hps, "Onion")) << "without DT_MNEMONIC the tilde is text";
}

TEST(WinDrawText, EraseRectAndClipping) {
    MemPS m(40, 20);
    RECTL r{5, 5, 20, 15};
    // The PS is black and the erased area white, so the bounds Inked finds should be the rectangle
    // itself, with right and top exclusive.
    WinDrawText(m.hps, -1, "WWWWWWWW", &r, CLR_BLACK, CLR_WHITE, DT_ERASERECT | DT_VCENTER);
    RECTL ink = Inked(m, 0);
    EXPECT_EQ(ink.xLeft, 5);
    EXPECT_EQ(ink.yBottom, 5);
    EXPECT_EQ(ink.xRight, 20) << "text is clipped to the rectangle";
    EXPECT_EQ(ink.yTop, 15);
    EXPECT_EQ(m.pel(5, 5), 0xFFFFFF) << "erased to the back colour";
    RECTL bad{0, 0, 10, 10};
    // Bad arguments, an unknown colour or a null rectangle, are reported as 0 characters used.
    EXPECT_EQ(WinDrawText(m.hps, -1, "x", &bad, 99, CLR_WHITE, 0), 0) << "unknown colour";
    EXPECT_EQ(WinDrawText(m.hps, -1, "x", nullptr, CLR_WHITE, CLR_BLACK, 0), 0);
}

// A dialog-sized picture: pale grey face, labels in every alignment, a
// wrapped paragraph, a disabled (halftone) label and a mnemonic.
TEST(TextPicture, DialogSizedPng) {
    MemPS m(320, 200);
    m.fill(CLR_PALEGRAY);
    RECTL title{0, 176, 320, 200};
    WinDrawText(m.hps, -1, "Zeplo! Configuration", &title, CLR_WHITE, CLR_DARKBLUE,
                DT_CENTER | DT_VCENTER | DT_ERASERECT);
    const struct {
        const char* text;
        USHORT flags;
        LONG top;
    } labels[] = {
        {"Left aligned", DT_LEFT, 170}, {"Centred", DT_CENTER, 150}, {"Right aligned", DT_RIGHT, 130}};
    for (const auto& l : labels) {
        // y grows upwards, so each label hangs down from its top. They are 18 pels high and 20
        // apart.
        RECTL r{10, l.top - 18, 310, l.top};
        WinDrawText(m.hps, -1, l.text, &r, CLR_BLACK, CLR_PALEGRAY, l.flags | DT_VCENTER);
    }
    const char* para =
        "Moves the pointer into the corner to start the saver at once; "
        "the other corner keeps it from starting.";
    size_t at = 0, n = std::strlen(para);
    LONG top = 110;
    while (at < n) {
        RECTL r{10, top - 15, 200, top};
        // Ends because each call uses at least one character while text is left, as the word break
        // test checks.
        at += size_t(
            WinDrawText(m.hps, SHORT(n - at), para + at, &r, CLR_DARKBLUE, CLR_PALEGRAY, DT_WORDBREAK));
        top -= 15;
    }
    RECTL dis{210, 80, 310, 110};
    WinDrawText(m.hps, -1, "Disabled", &dis, CLR_BLACK, CLR_PALEGRAY, DT_CENTER | DT_VCENTER | DT_HALFTONE);
    RECTL mn{210, 50, 310, 80};
    WinDrawText(m.hps, -1, "~Install...", &mn, CLR_BLACK, CLR_PALEGRAY, DT_CENTER | DT_VCENTER | DT_MNEMONIC);
    GpiSetColor(m.hps, CLR_RED);
    POINTL at2{10, 12};
    // The count is the string's exact length, since this call doesn't look for a terminator.
    GpiCharStringAt(m.hps, &at2, 25, "GpiCharStringAt in red: 0");
    GpiSetColor(m.hps, CLR_DARKGRAY);
    Move(m.hps, 0, 0);
    // A box includes its corner point, so the last pel of a 320 × 200 picture is (319, 199).
    POINTL corner{319, 199};
    GpiBox(m.hps, DRO_OUTLINE, &corner, 0, 0);
    std::string path = std::string(GPI_OUT_DIR) + "/dialog_text.png";
    ASSERT_TRUE(ZpmWritePng(m.hps, path.c_str()));
    // Compared with the pale grey of the face: xRight stays 0 only if nothing at all was drawn on
    // it.
    EXPECT_NE(Inked(m, 0xCCCCCC).xRight, 0);
}

}  // namespace
