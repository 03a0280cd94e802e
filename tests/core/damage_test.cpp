// damage_test.cpp — how damage is gathered and merged before presentation.
#include "core/damage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/lock.h"
#include "core/screen.h"

namespace {

using zpm::Rect;

Rect Box(int x, int y, int w, int h) { return {x, y, x + w, y + h}; }

// n disjoint 2x2 squares, `gap` pixels apart, row after row of `perRow`.
std::vector<Rect> Scattered(int n, int gap = 4, int perRow = 10) {
    std::vector<Rect> v;
    for (int i = 0; i < n; ++i) v.push_back(Box(i % perRow * (2 + gap), i / perRow * (2 + gap), 2, 2));
    return v;
}

int64_t TotalArea(const std::vector<Rect>& v) {
    int64_t a = 0;
    for (const Rect& r : v) a += zpm::Area(r);
    return a;
}

// Every pixel of every input rectangle is in some output rectangle.
::testing::AssertionResult Covers(const std::vector<Rect>& out, const std::vector<Rect>& in) {
    for (const Rect& r : in)
        for (int y = r.y0; y < r.y1; ++y)
            for (int x = r.x0; x < r.x1; ++x)
                if (std::none_of(out.begin(), out.end(), [&](const Rect& o) { return o.contains(x, y); }))
                    return ::testing::AssertionFailure() << "(" << x << "," << y << ") is left out";
    return ::testing::AssertionSuccess();
}

struct MergeCase {
    const char* name;
    std::vector<Rect> in;
    std::vector<Rect> out;
};

class Coalesce : public ::testing::TestWithParam<MergeCase> {};

TEST_P(Coalesce, MergesWhatTouches) {
    std::vector<Rect> v = GetParam().in;
    zpm::CoalesceDamage(v);
    EXPECT_EQ(v, GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Coalesce,
    ::testing::Values(
        MergeCase{"Empty", {}, {}},
        MergeCase{"Overlapping", {Box(0, 0, 10, 10), Box(5, 5, 10, 10)}, {Box(0, 0, 15, 15)}},
        // Sharing an edge is touching: one rectangle costs less than two.
        MergeCase{"SharedEdge", {Box(0, 0, 10, 10), Box(10, 0, 10, 10)}, {Box(0, 0, 20, 10)}},
        // A gap of a few pixels costs less than a second request...
        MergeCase{"NearlyTouching", {Box(0, 0, 10, 10), Box(11, 0, 10, 10)}, {Box(0, 0, 21, 10)}},
        // ...a wide one more.
        MergeCase{"Apart", {Box(0, 0, 10, 10), Box(90, 0, 10, 10)}, {Box(0, 0, 10, 10), Box(90, 0, 10, 10)}},
        // a and c do not touch, but each touches b: all three become one,
        // and the union then swallows d, which touched none of them.
        MergeCase{"Chain",
                  {Box(0, 0, 10, 10), Box(30, 30, 5, 5), Box(9, 9, 22, 22), Box(12, 1, 3, 3)},
                  {Box(0, 0, 35, 35)}},
        // Small pieces far apart stay pieces, however many: no bounding box
        // of the lot.
        MergeCase{"ScatteredPiecesStayApart", Scattered(200, 30), Scattered(200, 30)}),
    [](const ::testing::TestParamInfo<MergeCase>& i) { return i.param.name; });

// Near pieces merge while the union stays cheap: fewer rectangles, every
// pixel kept, and no more than kSlack times the pixels the pieces had.
TEST(CoalesceCost, NearPiecesMergeWithinTheSlack) {
    for (int gap : {1, 2, 4, 8}) {
        std::vector<Rect> in = Scattered(100, gap), v = in;
        zpm::CoalesceDamage(v);
        EXPECT_LT(v.size(), in.size()) << "gap " << gap;
        EXPECT_TRUE(Covers(v, in)) << "gap " << gap;
        EXPECT_LE(TotalArea(v), zpm::kSlack * TotalArea(in)) << "gap " << gap;
    }
}

// Far more pieces than are worth a request each: merged at rising cost until
// at most kMaxDamagePieces remain, still covering every pixel.
TEST(CoalesceCost, TooManyPiecesAreBounded) {
    std::vector<Rect> in = Scattered(5000, 20, 50), v = in;
    zpm::CoalesceDamage(v);
    EXPECT_LE(v.size(), zpm::kMaxDamagePieces);
    EXPECT_GT(v.size(), 1u) << "not one bounding box";
    EXPECT_TRUE(Covers(v, in));
}

// The core as the library uses it: a 100x80 screen from the registered
// sizer, and a listener that counts wake-ups.
int g_wakes = 0;

class ScreenDamage : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        zpm::SetScreenSizer([](int32_t* w, int32_t* h) {
            *w = 100;
            *h = 80;
        });
        zpm::SetDamageListener([] { ++g_wakes; });
    }
    void SetUp() override {
        zpm::SystemLock lk;
        zpm::TakeDamage();
        g_wakes = 0;
    }
};

TEST_F(ScreenDamage, TheScreenHasTheSizeTheDriverGives) {
    zpm::SystemLock lk;
    EXPECT_EQ(zpm::ScreenSurface().width(), 100);
    EXPECT_EQ(zpm::ScreenSurface().height(), 80);
}

TEST_F(ScreenDamage, IsClippedToTheScreenAndWakesThePresenterOnce) {
    zpm::SystemLock lk;
    zpm::AddDamage(Box(90, 70, 50, 50));
    zpm::AddDamage(Box(200, 200, 5, 5));  // off the screen: nothing
    zpm::AddDamage(Box(0, 0, 1, 1));
    EXPECT_EQ(g_wakes, 1) << "only the first damage after a take wakes";
    std::vector<Rect> taken = zpm::TakeDamage();
    std::sort(taken.begin(), taken.end(), [](const Rect& a, const Rect& b) { return a.y0 < b.y0; });
    EXPECT_EQ(taken, (std::vector<Rect>{Box(0, 0, 1, 1), Box(90, 70, 10, 10)}));
    EXPECT_TRUE(zpm::TakeDamage().empty());
}

// A busy frame of scattered pieces: what is taken covers every piece, in
// fewer rectangles, and not as one box of the whole area.
TEST_F(ScreenDamage, ManyPiecesAreMergedButNotIntoOneBox) {
    zpm::SystemLock lk;
    std::vector<Rect> pieces = Scattered(65);
    for (const Rect& r : pieces) zpm::AddDamage(r);
    std::vector<Rect> taken = zpm::TakeDamage();
    EXPECT_TRUE(Covers(taken, pieces));
    EXPECT_LT(taken.size(), pieces.size());
    EXPECT_LE(TotalArea(taken), zpm::kSlack * TotalArea(pieces));
}

// A piece that reports fewer changed pixels than its area (a piece of a
// line) does not let its neighbours grow it into a box of mostly nothing.
TEST_F(ScreenDamage, PartlyChangedPiecesKeepTheirSlack) {
    zpm::SystemLock lk;
    zpm::AddDamage(Box(0, 0, 3, 3), 3);
    zpm::AddDamage(Box(3, 3, 3, 3), 3);
    zpm::AddDamage(Box(6, 6, 3, 3), 3);
    EXPECT_EQ(zpm::TakeDamage().size(), 3u);
    zpm::AddDamage(Box(0, 0, 3, 3));  // wholly changed: the union is cheap
    zpm::AddDamage(Box(3, 3, 3, 3));
    EXPECT_EQ(zpm::TakeDamage(), std::vector<Rect>{Box(0, 0, 6, 6)});
}

// Drawing calls hand over their pieces at once.  A frame past the pieces
// worth sending gets one box per call, still covering every piece, and
// never more pieces than the cap.
TEST_F(ScreenDamage, CallsPastTheCapAddOneBoxEach) {
    zpm::SystemLock lk;
    std::vector<Rect> all;
    for (int call = 0; call < 40; ++call) {
        std::vector<zpm::DamagePiece> pieces;
        for (int i = 0; i < 100; ++i) {
            Rect r = Box((call * 7 + i * 13) % 98, (call * 3 + i) % 78, 2, 2);
            pieces.push_back({r, 2});
            all.push_back(r);
        }
        zpm::AddDamage(pieces);
    }
    std::vector<Rect> taken = zpm::TakeDamage();
    EXPECT_TRUE(Covers(taken, all));
    EXPECT_LE(taken.size(), zpm::kMaxDamagePieces);
}

// For a display to which rectangles cost little each, the damage is taken
// as drawn (no pixels added by merging) until the cap, then bounded.
TEST_F(ScreenDamage, UnmergedDamageIsTakenAsDrawnUpToTheCap) {
    zpm::SystemLock lk;
    std::vector<Rect> pieces = Scattered(65);
    for (size_t i = 0; i < pieces.size(); i += 2) zpm::AddDamage(pieces[i]);
    for (size_t i = 1; i < pieces.size(); i += 2) zpm::AddDamage(pieces[i]);  // not next to the last ones
    std::vector<Rect> taken = zpm::TakeDamage(false);
    EXPECT_EQ(taken.size(), pieces.size());
    EXPECT_TRUE(Covers(taken, pieces));
    EXPECT_EQ(TotalArea(taken), TotalArea(pieces));
    // Every other pixel of the screen, in an order that keeps neighbours apart.
    std::vector<Rect> many;
    for (int i = 0; i < 2000; ++i) {
        const int k = i * 7 % 2000;
        many.push_back(Box(k % 50 * 2, k / 50 * 2, 1, 1));
    }
    for (const Rect& r : many) zpm::AddDamage(r);
    taken = zpm::TakeDamage(false);
    EXPECT_LE(taken.size(), zpm::kMaxDamagePieces);
    EXPECT_TRUE(Covers(taken, many));
}

TEST_F(ScreenDamage, SixtyFourTouchingPiecesBecomeOneStrip) {
    zpm::SystemLock lk;
    for (int i = 0; i < 64; ++i) zpm::AddDamage(Box(i, 10, 1, 3));
    EXPECT_EQ(zpm::TakeDamage(), std::vector<Rect>{Box(0, 10, 64, 3)});
}

}  // namespace
