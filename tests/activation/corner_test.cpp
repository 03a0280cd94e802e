// Corner test: exactly one extreme pixel per corner code, nothing one pixel off.
#include <gtest/gtest.h>

#include <climits>
#include <ostream>

#include "activation.h"

namespace {

struct CornerCase {
    const char* what;
    RECTL rect;
    // Codes run clockwise from the top left: 0 top-left, 1 top-right, 2 bottom-right, 3
    // bottom-left; any other code must match nothing.
    int corner;
    LONG x, y;
    BYTE expected;
};

// Fields are left, bottom, right, top, with y growing upwards. Right and top are exclusive, so the
// top-right pixel is 639,479.
constexpr RECTL kScreen{0, 0, 640, 480};
// Nonzero left and bottom edges catch code that assumes an origin of 0,0: the top-left pixel here
// is -10,219.
constexpr RECTL kOffset{-10, 20, 100, 220};

// In the last row, INT_MIN - INT_MAX wraps to 1, the same distance from the right edge as 640 -
// 639, so it must match.
const CornerCase kCases[] = {
    {"top-left", kScreen, 0, 0, 479, 1},
    {"top-left x+1", kScreen, 0, 1, 479, 0},
    {"top-left top-y=2", kScreen, 0, 0, 478, 0},
    {"top-left y=top", kScreen, 0, 0, 480, 0},
    {"top-right", kScreen, 1, 639, 479, 1},
    {"top-right x-1", kScreen, 1, 638, 479, 0},
    {"top-right x=right", kScreen, 1, 640, 479, 0},
    {"top-right y-1", kScreen, 1, 639, 478, 0},
    {"bottom-right", kScreen, 2, 639, 0, 1},
    {"bottom-right x-1", kScreen, 2, 638, 0, 0},
    {"bottom-right y+1", kScreen, 2, 639, 1, 0},
    {"bottom-right y-1", kScreen, 2, 639, -1, 0},
    {"bottom-left", kScreen, 3, 0, 0, 1},
    {"bottom-left x+1", kScreen, 3, 1, 0, 0},
    {"bottom-left x-1", kScreen, 3, -1, 0, 0},
    {"bottom-left y+1", kScreen, 3, 0, 1, 0},
    {"other corner's pixel", kScreen, 0, 639, 0, 0},
    {"code 4 matches nothing", kScreen, 4, 0, 0, 0},
    {"code 255 matches nothing", kScreen, 255, 639, 479, 0},
    {"offset top-left", kOffset, 0, -10, 219, 1},
    {"offset top-right", kOffset, 1, 99, 219, 1},
    {"offset bottom-right", kOffset, 2, 99, 20, 1},
    {"offset bottom-left", kOffset, 3, -10, 20, 1},
    {"offset bottom-left at origin", kOffset, 3, 0, 0, 0},
    // Differences are 32-bit: they wrap instead of overflowing.
    {"wrapped difference", RECTL{0, 0, INT_MIN, 10}, 1, INT_MAX, 9, 1},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in CornerCase's namespace.
void PrintTo(const CornerCase& c, std::ostream* os) { *os << c.what; }

class CornerTable : public ::testing::TestWithParam<CornerCase> {};

TEST_P(CornerTable, MatchesOnlyTheCornerPixel) {
    const CornerCase& c = GetParam();
    EXPECT_EQ(CornerTestIn(c.rect, static_cast<BYTE>(c.corner), c.x, c.y), c.expected) << c.what;
    // CornerTest takes no rectangle and reads this global, so it must be set before the call.
    SaverRect = c.rect;
    EXPECT_EQ(CornerTest(static_cast<BYTE>(c.corner), c.x, c.y), c.expected) << c.what << " (SaverRect)";
}

INSTANTIATE_TEST_SUITE_P(Corners, CornerTable, ::testing::ValuesIn(kCases));

}  // namespace
