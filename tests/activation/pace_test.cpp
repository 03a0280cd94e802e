// Frame pace setting (ZEPLO_FPS) and the preview ticker's tick.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "activation.h"
#include "activation_engine.h"

namespace {

struct FpsCase {
    // Null stands for a variable that is not set, which must give the default just as unreadable
    // text does.
    const char* text;
    unsigned fps;
    // Whole milliseconds, rounded down: 1000 / 60 gives 16 and 1000 / 30 gives 33. A rate of 0
    // must give 0, not a division by zero.
    ULONG intervalMs;
};

// Must stay in the namespace of FpsCase, where GoogleTest finds it by argument-dependent lookup.
void PrintTo(const FpsCase& c, std::ostream* os) { *os << (c.text ? c.text : "(unset)"); }

class FpsTable : public ::testing::TestWithParam<FpsCase> {};

TEST_P(FpsTable, ParsesOrFallsBackToTheDefault) {
    const FpsCase& c = GetParam();
    unsigned fps = activation::ParseFramesPerSecond(c.text, kDefaultFramesPerSecond);
    EXPECT_EQ(fps, c.fps) << (c.text ? c.text : "(unset)");
    EXPECT_EQ(activation::FrameIntervalMs(fps), c.intervalMs);
}

// 1000 is the highest rate accepted; 1001 falls back to 60 instead of being clamped. Signs, spaces
// and trailing letters reject the whole text.
INSTANTIATE_TEST_SUITE_P(Texts, FpsTable,
                         ::testing::Values(FpsCase{nullptr, 60, 16}, FpsCase{"0", 0, 0},
                                           FpsCase{"30", 30, 33}, FpsCase{"1000", 1000, 1},
                                           FpsCase{"1001", 60, 16}, FpsCase{"", 60, 16},
                                           FpsCase{"fast", 60, 16}, FpsCase{"-5", 60, 16},
                                           FpsCase{" 30", 60, 16}, FpsCase{"30x", 60, 16},
                                           FpsCase{"99999999999999999999999", 60, 16}));

TEST(PreviewTicker, PostsToTheControlsParentEveryTenMs) {
    std::vector<HWND> posted;
    // The offset tells parent from control: 7 must arrive as 107.
    auto parentOf = [](HWND h) { return h + 100; };
    auto post = [&](HWND h) { posted.push_back(h); };
    EXPECT_EQ(activation::PreviewTick(7, parentOf, post), 10u);
    EXPECT_EQ(posted, std::vector<HWND>{107});
}

TEST(PreviewTicker, WithoutAControlItPostsNothingButStillSleeps) {
    int posts = 0;
    auto parentOf = [](HWND h) { return h; };
    // Counts calls, so even a post to handle 0 would fail the test.
    auto post = [&](HWND) { ++posts; };
    EXPECT_EQ(activation::PreviewTick(0, parentOf, post), 10u);
    EXPECT_EQ(posts, 0);
}

}  // namespace
