// The drawing journal: calls are recorded in order with their arguments,
// for every PS or for one, and read back as a table of texts.
#include <gtest/gtest.h>

#include "gpi_fixture.h"

using namespace gpitest;

namespace {

TEST(Journal, RecordsCallsAsText) {
    MemPS m(16, 16), other(4, 4);
    ZpmJournalStart(0);
    GpiSetColor(m.hps, CLR_RED);
    // Colour index 20 is refused, yet the call is still journaled: it becomes entry 1 with FALSE
    // as its result, which is checked below.
    GpiSetColor(m.hps, 20);
    Move(m.hps, 1, 2);
    LineTo(m.hps, 10, 12);
    POINTL pts[] = {{3, 4}, {5, 6}};
    GpiPolyLine(m.hps, 2, pts);
    POINTL corner{8, 9};
    GpiBox(m.hps, DRO_OUTLINE, &corner, 0, 0);
    ARCPARAMS arc{5 << 16, 3 << 16, 0, 0};
    GpiSetArcParams(m.hps, &arc);
    GpiFullArc(m.hps, DRO_OUTLINE, 1);
    RECTL r{0, 0, 16, 16};
    WinFillRect(m.hps, &r, CLR_BLACK);
    POINTL at{2, 3};
    GpiCharStringAt(m.hps, &at, 2, "Hi");
    POINTL blit[] = {{0, 0}, {4, 4}, {0, 0}, {4, 4}};
    GpiBitBlt(other.hps, m.hps, 4, blit, ROP_SRCCOPY, BBO_OR);
    ZpmJournalStop();
    LineTo(m.hps, 0, 0);  // not recorded

    // Arguments appear as plain numbers, so CLR_RED reads 2, CLR_BLACK reads -1 and the arc's 5 <<
    // 16 reads 327680.
    std::vector<std::string> want = {
        "GpiSetColor(2)",
        "GpiSetColor(20)",
        "GpiMove(1,2)",
        "GpiLine(10,12)",
        "GpiPolyLine(3,4 5,6)",
        "GpiBox(2,8,9,0,0)",
        "GpiSetArcParams(327680,196608,0,0)",
        "GpiFullArc(2,1)",
        "WinFillRect(0,0,16,16,-1)",
        "GpiCharStringAt(2,3,\"Hi\")",
        "GpiBitBlt(0,0 4,4 0,0 4,4,0xCC,0x0)",
    };
    EXPECT_EQ(ZpmJournalLines(), want);
    ZPMJOURNALENTRY e;
    ASSERT_TRUE(ZpmJournalEntry(1, &e));
    EXPECT_STREQ(e.szCall, "GpiSetColor");
    EXPECT_EQ(e.hps, m.hps);
    EXPECT_EQ(e.lResult, FALSE) << "the refused colour is recorded with its result";
    ASSERT_TRUE(ZpmJournalEntry(10, &e));
    EXPECT_EQ(e.hps, other.hps);
    // Entries count from 0, so the eleven calls take 0 to 10 and 11 is past the end.
    EXPECT_FALSE(ZpmJournalEntry(11, &e));

    char buf[32];
    // The return value exceeds the buffer size when the text was cut. The buffer holds 31
    // characters and a terminator: 15 for the first line with its newline and 16 for the second,
    // so "Gp" is dropped.
    ULONG full = ZpmJournalText(buf, sizeof buf);
    EXPECT_GT(full, sizeof buf);
    EXPECT_STREQ(buf, std::string("GpiSetColor(2)\nGpiSetColor(20)\nGp").substr(0, 31).c_str());
    ZpmJournalClear();
    EXPECT_EQ(ZpmJournalCount(), 0u);
}

TEST(Journal, OnePresentationSpaceOnly) {
    MemPS a(4, 4), b(4, 4);
    // Starting with a handle instead of 0 restricts recording to that PS, so the two calls on a
    // leave no entry.
    ZpmJournalStart(b.hps);
    GpiSetColor(a.hps, CLR_RED);
    GpiSetColor(b.hps, CLR_BLUE);
    Move(a.hps, 1, 1);
    RECTL r{0, 0, 1, 1};
    WinDrawText(b.hps, -1, "ab", &r, CLR_WHITE, CLR_BLACK, DT_CENTER);
    ZpmJournalStop();
    EXPECT_EQ(ZpmJournalLines(),
              (std::vector<std::string>{"GpiSetColor(1)", "WinDrawText(\"ab\",0,0,1,1,-2,-1,0x100)"}));
}

}  // namespace
