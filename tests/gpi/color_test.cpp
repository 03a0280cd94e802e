// The default colour table, refused indices, logical colour tables and the
// real colours of the screen.
#include <gtest/gtest.h>

#include "gpi_fixture.h"

using namespace gpitest;

namespace {

// Checks how colour numbers turn into pixels, and what the screen and a memory device report about
// colours. A presentation space starts with a table of sixteen entries, and GpiSetColor refuses
// numbers the table does not hold. GpiCreateLogColorTable can extend or replace that table, or
// switch the space to plain RGB values. Most checks use a small memory space of their own: they
// set a colour, draw, and read the pel back, so a table change in one test does not reach another.
struct PaletteCase {
    LONG index;
    LONG rgb;
};

class Palette : public ::testing::TestWithParam<PaletteCase> {};

// Checks the value on two paths, once as drawn into the bitmap and once as reported by the query,
// so that the two cannot drift apart.
TEST_P(Palette, IndexDrawsItsValue) {
    MemPS m(1, 1);
    EXPECT_TRUE(GpiSetColor(m.hps, GetParam().index));
    POINTL p{0, 0};
    GpiSetPel(m.hps, &p);
    EXPECT_EQ(m.pel(0, 0), GetParam().rgb);
    EXPECT_EQ(GpiQueryRGBColor(m.hps, 0, GetParam().index), GetParam().rgb);
}

// Some indices share a value: CLR_BACKGROUND and CLR_WHITE are both white, CLR_NEUTRAL and
// CLR_BLACK both black. A pel therefore does not tell which index drew it.
INSTANTIATE_TEST_SUITE_P(
    Gpi, Palette,
    ::testing::Values(PaletteCase{CLR_BLACK, 0x000000}, PaletteCase{CLR_WHITE, 0xFFFFFF},
                      PaletteCase{CLR_BACKGROUND, 0xFFFFFF}, PaletteCase{CLR_BLUE, 0x0000FF},
                      PaletteCase{CLR_RED, 0xFF0000}, PaletteCase{CLR_PINK, 0xFF00FF},
                      PaletteCase{CLR_GREEN, 0x00FF00}, PaletteCase{CLR_CYAN, 0x00FFFF},
                      PaletteCase{CLR_YELLOW, 0xFFFF00}, PaletteCase{CLR_NEUTRAL, 0x000000},
                      PaletteCase{CLR_DARKGRAY, 0x808080}, PaletteCase{CLR_DARKBLUE, 0x000080},
                      PaletteCase{CLR_DARKRED, 0x800000}, PaletteCase{CLR_DARKPINK, 0x800080},
                      PaletteCase{CLR_DARKGREEN, 0x008000}, PaletteCase{CLR_DARKCYAN, 0x008080},
                      PaletteCase{CLR_BROWN, 0x808000}, PaletteCase{CLR_PALEGRAY, 0xCCCCCC}));

// The star field picks indices up to 30: an index the table does not hold
// is refused and the colour set last stays in force.
TEST(GpiSetColor, RefusedIndexKeepsPreviousColour) {
    MemPS m(4, 1);
    ASSERT_TRUE(GpiSetColor(m.hps, CLR_RED));
    // 16 is the first index past the table's entries 0 to 15; the others lie further out on both
    // sides.
    for (LONG bad : {16L, 30L, 255L, -6L, -100L, 0x7FFFFFFFL}) {
        EXPECT_FALSE(GpiSetColor(m.hps, bad)) << bad;
        EXPECT_EQ(GpiQueryColor(m.hps), CLR_RED) << bad;
    }
    Move(m.hps, 0, 0);
    LineTo(m.hps, 3, 0);
    // Four red pels show that the line includes both end points and still uses the colour set
    // before the refusals.
    EXPECT_EQ(m.art(), "rrrr");
}

TEST(GpiCreateLogColorTable, ConsecutiveEntriesExtendTheTable) {
    MemPS m(2, 1);
    LONG table[] = {0x123456, 0x654321};
    // Refused before the extension, which shows that the later success comes from the new entries.
    EXPECT_FALSE(GpiSetColor(m.hps, 17));
    // Two entries starting at 16: index 16 becomes 0x123456 and index 17 becomes 0x654321.
    EXPECT_TRUE(GpiCreateLogColorTable(m.hps, 0, LCOLF_CONSECRGB, 16, 2, table));
    EXPECT_TRUE(GpiSetColor(m.hps, 17));
    POINTL p{1, 0};
    GpiSetPel(m.hps, &p);
    EXPECT_EQ(m.pel(1, 0), 0x654321);
    EXPECT_EQ(GpiQueryRGBColor(m.hps, 0, CLR_RED), 0xFF0000) << "untouched entries keep their values";

    EXPECT_TRUE(GpiCreateLogColorTable(m.hps, LCOL_RESET, LCOLF_CONSECRGB, 0, 1, table));
    EXPECT_EQ(GpiQueryRGBColor(m.hps, 0, 0), 0x123456);
    EXPECT_EQ(GpiQueryRGBColor(m.hps, 0, 17), GPI_ALTERROR) << "reset drops the extension";
    EXPECT_FALSE(GpiCreateLogColorTable(m.hps, 0, LCOLF_CONSECRGB, 0, 2, nullptr));
    // The start plus the count passes the largest signed 32-bit number, so the range has to be
    // refused without wrapping round.
    EXPECT_FALSE(GpiCreateLogColorTable(m.hps, 0, LCOLF_CONSECRGB, 0x7FFFFFFF, 2, table));
    EXPECT_FALSE(GpiCreateLogColorTable(m.hps, 0, 99, 0, 0, nullptr));
}

TEST(GpiCreateLogColorTable, RgbModeTakesColoursAsValues) {
    MemPS m(1, 1);
    EXPECT_TRUE(GpiCreateLogColorTable(m.hps, 0, LCOLF_RGB, 0, 0, nullptr));
    EXPECT_TRUE(GpiSetColor(m.hps, 0x123456));
    // One more than the largest 24-bit colour. The pel drawn below shows that the refusal left
    // 0x123456 in force.
    EXPECT_FALSE(GpiSetColor(m.hps, 0x1000000));
    POINTL p{0, 0};
    GpiSetPel(m.hps, &p);
    EXPECT_EQ(m.pel(0, 0), 0x123456);
    EXPECT_EQ(GpiQueryPel(m.hps, &p), 0x123456);
}

// The Breakdown effect copies the screen's real colours into memory
// presentation spaces; that must leave the same colours in force.
TEST(GpiQueryRealColors, ReportsTheDefaultTable) {
    HPS desk = WinGetPS(HWND_DESKTOP);
    ASSERT_NE(desk, 0u);
    LONG colors[256] = {};
    LONG n = GpiQueryRealColors(desk, 0, 0, 256, colors);
    // The result counts the entries delivered, not the 256 slots offered; it also serves as the
    // table length further down.
    ASSERT_EQ(n, 16);
    EXPECT_EQ(colors[0], 0xFFFFFF);
    EXPECT_EQ(colors[1], 0x0000FF);
    EXPECT_EQ(colors[15], 0xCCCCCC);
    // From index 14 only entries 14 and 15 remain, hence 2.
    EXPECT_EQ(GpiQueryRealColors(desk, 0, 14, 256, colors), 2);
    EXPECT_EQ(GpiQueryRealColors(desk, 0, 0, 3, colors), 3);
    MemPS m(1, 1);
    EXPECT_TRUE(GpiCreateLogColorTable(m.hps, 0, LCOLF_CONSECRGB, 0, n, colors));
    WinReleasePS(desk);
}

TEST(DevQueryCaps, ReportsTheMemoryDevice) {
    HDC hdc = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, 0);
    ASSERT_NE(hdc, 0u);
    // Preset to -1, which neither expected value equals, so an entry left unwritten would show.
    LONG caps[2] = {-1, -1};
    // Reads two consecutive capabilities from the given index on: one plane, then 24 bits per pel.
    EXPECT_TRUE(DevQueryCaps(hdc, CAPS_COLOR_PLANES, 2, caps));
    EXPECT_EQ(caps[0], 1);
    EXPECT_EQ(caps[1], 24);
    LONG wh[2];
    EXPECT_TRUE(DevQueryCaps(hdc, CAPS_WIDTH, 2, wh));
    EXPECT_GT(wh[0], 0);
    EXPECT_GT(wh[1], 0);
    EXPECT_FALSE(DevQueryCaps(hdc, -1, 1, caps));
    EXPECT_TRUE(DevCloseDC(hdc));
    EXPECT_FALSE(DevQueryCaps(hdc, CAPS_COLOR_PLANES, 1, caps)) << "closed";
    EXPECT_EQ(DevOpenDC(0, OD_DIRECT, "*", 0, nullptr, 0), 0u) << "no printers";
}

}  // namespace
