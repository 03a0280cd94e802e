// damage_test.cpp — how damage is gathered and merged before presentation.
#include <gtest/gtest.h>

#include <vector>

#include "core/lock.h"
#include "core/screen.h"

namespace {

using zpm::Rect;

Rect Box(int x, int y, int w, int h) { return {x, y, x + w, y + h}; }

Rect Union(const std::vector<Rect>& v) {
    Rect all;
    for (const Rect& r : v) all = all.unite(r);
    return all;
}

// n disjoint 2x2 squares, 4 pixels apart, row after row of 10.
std::vector<Rect> Scattered(int n) {
    std::vector<Rect> v;
    for (int i = 0; i < n; ++i) v.push_back(Box(i % 10 * 6, i / 10 * 6, 2, 2));
    return v;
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
        MergeCase{"Apart", {Box(0, 0, 10, 10), Box(11, 0, 10, 10)}, {Box(0, 0, 10, 10), Box(11, 0, 10, 10)}},
        // a and c do not touch, but each touches b: all three become one,
        // and the union then swallows d, which touched none of them.
        MergeCase{"Chain",
                  {Box(0, 0, 10, 10), Box(30, 30, 5, 5), Box(9, 9, 22, 22), Box(12, 1, 3, 3)},
                  {Box(0, 0, 35, 35)}},
        // Up to 32 pieces stay pieces; one more and they are one box.
        MergeCase{"ThirtyTwoPieces", Scattered(32), Scattered(32)},
        MergeCase{"ThirtyThreePieces", Scattered(33), {Union(Scattered(33))}}),
    [](const ::testing::TestParamInfo<MergeCase>& i) { return i.param.name; });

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
    EXPECT_EQ(zpm::TakeDamage(), (std::vector<Rect>{Box(90, 70, 10, 10), Box(0, 0, 1, 1)}));
    EXPECT_TRUE(zpm::TakeDamage().empty());
}

// A busy frame: past 64 pieces the queue is merged as it grows, so it
// never holds more than that, and what is taken covers every piece.
TEST_F(ScreenDamage, PastSixtyFourPiecesTheQueueFallsBackToOneBox) {
    zpm::SystemLock lk;
    std::vector<Rect> pieces = Scattered(65);
    for (const Rect& r : pieces) zpm::AddDamage(r);
    EXPECT_EQ(zpm::TakeDamage(), std::vector<Rect>{Union(pieces)});
}

TEST_F(ScreenDamage, SixtyFourTouchingPiecesBecomeOneStrip) {
    zpm::SystemLock lk;
    for (int i = 0; i < 64; ++i) zpm::AddDamage(Box(i, 10, 1, 3));
    EXPECT_EQ(zpm::TakeDamage(), std::vector<Rect>{Box(0, 10, 64, 3)});
}

}  // namespace
