// clear_test.cpp — the effects that turn the window black, through the built
// library: the wipes' lines frame by frame, the fade's boxes against the
// generator, and what each leaves on a coloured window.
#include "seeded.h"

namespace drawtest {
namespace {

using Lines = std::vector<std::string>;

// Any colour other than 0 would do, as AllBlack() looks for 0.
constexpr ULONG kPaint = 0x3366CC;

bool AllBlack(const Pels& p) {
    for (ULONG v : p.rows)
        if (v != 0) return false;
    return true;
}

// The lines run from the edge down to 0 inclusive, so `frames` is one more than the size: 481 for
// a height of 480.
struct WipeCase {
    LONG number;
    const char* name;
    LONG frames;  // lines drawn before the effect goes quiet
    std::string (*line)(LONG n);
};

// Rows count from the bottom, so going from 480 to 0 wipes downwards.
std::string RowLine(LONG y) {
    return "GpiMove(0," + std::to_string(y) + ") GpiLine(640," + std::to_string(y) + ")";
}
std::string ColumnLine(LONG x) {
    return "GpiMove(" + std::to_string(x) + ",0) GpiLine(" + std::to_string(x) + ",480)";
}

// The line functions give two calls in one string, so the journal of a frame is joined the same
// way before the two are compared.
std::string Joined(const Lines& l) {
    std::string out;
    for (const auto& s : l) out += (out.empty() ? "" : " ") + s;
    return out;
}

class Wipe : public testing::TestWithParam<WipeCase> {};

TEST_P(Wipe, OneLinePerFrameFromOutsideTheEdgeDownToZero) {
    const WipeCase& c = GetParam();
    DrawLib lib;
    TopWindow w(0, 0, 640, 480);
    PaintPels(w.hwnd, 640, 480, [](LONG, LONG) { return kPaint; });
    const LONG edge = c.frames - 1;  // 480 or 640: one beyond the last row or column
    // The colour is set in the first frame only; the later ones hold just the move and the line.
    EXPECT_EQ(Joined(lib.Frame(w.hwnd, c.number, 0, kReset)), "GpiSetColor(-1) " + c.line(edge));
    const Pels untouched = ReadPels(w.hwnd, 640, 480);
    EXPECT_EQ(untouched.at(639, 479), kPaint) << "the first line lies outside the window";
    // For the wipe down, frame 2 draws row 479 and frame 481 draws row 0.
    for (LONG frame = 2; frame <= c.frames; ++frame)
        ASSERT_EQ(Joined(lib.Frame(w.hwnd, c.number)), c.line(c.frames - frame)) << "frame " << frame;
    for (int frame = 0; frame < 5; ++frame) EXPECT_TRUE(lib.Frame(w.hwnd, c.number).empty());
    EXPECT_TRUE(AllBlack(ReadPels(w.hwnd, 640, 480)));
}

TEST_P(Wipe, ResetStartsAgainFromTheEdge) {
    const WipeCase& c = GetParam();
    DrawLib lib;
    TopWindow w(0, 0, 640, 480);
    // After 100 frames the wipe is part of the way through, so a reset that kept its position
    // would show.
    for (int frame = 0; frame < 100; ++frame) lib.Frame(w.hwnd, c.number, 0, frame == 0 ? kReset : 0);
    EXPECT_EQ(Joined(lib.Frame(w.hwnd, c.number, 0, kReset)), "GpiSetColor(-1) " + c.line(c.frames - 1));
}

INSTANTIATE_TEST_SUITE_P(Wipes, Wipe,
                         testing::Values(WipeCase{10, "Down", 481, RowLine},
                                         WipeCase{11, "Right", 641, ColumnLine}),
                         [](const testing::TestParamInfo<WipeCase>& i) { return std::string(i.param.name); });

// Each box takes four numbers in a fixed order: x, y, width, height. The first corner lies from 3
// to 642 across and the second 1 to 9 pels lower on each axis, so boxes can reach past all four
// edges.
TEST(RandomFade, BoxesOfOneToNinePixelsAtRandomPlaces) {
    constexpr long kSeconds = 777;
    FixedClock clock(kSeconds);
    DrawLib lib;
    TopWindow w(0, 0, 640, 480);
    Generator g = GeneratorAt(kSeconds);
    for (int frame = 1; frame <= 500; ++frame) {
        const LONG x = g.Below(640) + 3, y = g.Below(480) + 3;
        const LONG x2 = x - (g.Below(9) + 1), y2 = y - (g.Below(9) + 1);
        // Option 1 is DRO_FILL, and the two zeros ask for square corners.
        Lines expected = {"GpiMove(" + Pt2(x, y) + ")", "GpiBox(1," + Pt2(x2, y2) + ",0,0)"};
        if (frame == 1) expected.insert(expected.begin(), "GpiSetColor(-1)");
        ASSERT_EQ(lib.Frame(w.hwnd, 9, 0, frame == 1 ? kReset : 0), expected) << "frame " << frame;
    }
}

TEST(RandomFade, EndsBlackAndGoesOnDrawing) {
    DrawLib lib;
    // The window is small so that random boxes cover it: 20000 boxes over 40 * 30 = 1200 places
    // are about 16 for each place.
    TopWindow w(0, 0, 40, 30);
    // No pel starts at 0, so each one found black has been drawn over.
    PaintPels(w.hwnd, 40, 30, [](LONG x, LONG y) { return ULONG(0x010101 + x * 0x100 + y); });
    for (int frame = 0; frame < 20000; ++frame) lib.Frame(w.hwnd, 9, 0, frame == 0 ? kReset : 0);
    EXPECT_TRUE(AllBlack(ReadPels(w.hwnd, 40, 30)));
    const Lines more = lib.Frame(w.hwnd, 9);
    ASSERT_EQ(more.size(), 2u) << "black boxes on black: it never finishes";
    EXPECT_TRUE(StartsWith(more[1], "GpiBox(1,"));
}

// Blank Screen journals no calls even in its reset frame, and the paint stays as it was.
TEST(BlankScreen, DrawsNothingAndTakesEveryNewNumber) {
    DrawLib lib;
    TopWindow w(0, 0, 640, 480);
    PaintPels(w.hwnd, 640, 480, [](LONG, LONG) { return kPaint; });
    for (int frame = 0; frame < 50; ++frame)
        EXPECT_TRUE(lib.Frame(w.hwnd, 6, 0, frame == 0 ? kReset : 0).empty());
    EXPECT_EQ(ReadPels(w.hwnd, 640, 480).at(320, 240), kPaint);
    // The initialised flag stays clear, so a new number needs no reset.
    EXPECT_EQ(lib.Frame(w.hwnd, 10), (Lines{"GpiSetColor(-1)", "GpiMove(0,480)", "GpiLine(640,480)"}));
}

}  // namespace
}  // namespace drawtest
