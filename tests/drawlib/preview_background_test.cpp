// preview_background_test.cpp — zeplo-preview --background with the real
// library: the picture is the screen the algorithm starts on, whatever its
// erase flag, and the screen effects take that picture apart.
#include <png.h>
#include <sys/wait.h>

#include <cstdlib>
#include <set>
#include <string>

#include "gtest/gtest.h"
#include "support/png.h"
#include "support/tempdir.h"

namespace {

// Runs the real zeplo-preview on a picture in which each pel has its own colour, then reads the
// last frame back to see what became of that picture. SetUp writes the picture to a temporary
// directory, Run starts the program through the shell and loads its PNG, and each test compares
// the pels with Colour. As no picture colour is 0, a black pel must have come from the algorithm.
constexpr int kW = 200, kH = 150;

// Every pel its own colour, none black.
uint32_t Colour(int x, int yDown) { return uint32_t(0x010000 + x * 0x100 + yDown); }

class PreviewBackground : public testing::Test {
protected:
    void SetUp() override {
        std::vector<uint8_t> rgb;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                // Both coordinates stay below 256, so each fits its own byte: x 3, y 5 gives
                // 0x010305, stored as 1, 3, 5.
                const uint32_t c = Colour(x, y);
                rgb.insert(rgb.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
            }
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = kW;
        image.height = kH;
        image.format = PNG_FORMAT_RGB;
        ASSERT_TRUE(png_image_write_to_file(&image, background_.c_str(), 0, rgb.data(), 0, nullptr));
    }

    // Runs the preview of `algorithm` over the picture; the last frame.
    zpmtest::Picture Run(int algorithm, int frames) {
        const char* bin = std::getenv("ZPM_BIN_DIR");
        const std::string out = dir_.file("out.png");
        const std::string cmd = std::string("'") + (bin ? bin : ".") + "/zeplo-preview' --algorithm " +
                                std::to_string(algorithm) + " --frames " + std::to_string(frames) +
                                " --size " + std::to_string(kW) + "x" + std::to_string(kH) +
                                " --background '" + background_ + "' --png '" + out + "' 2>'" +
                                dir_.file("err.txt") + "'";
        const int status = std::system(cmd.c_str());
        // std::system returns a wait status, so the exit code counts only after WIFEXITED holds.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << zpmtest::ReadFile(dir_.file("err.txt"));
        zpmtest::Picture p;
        // These checks don't stop the run, so a failed read still returns p; the size assertions
        // in the tests guard the indexing.
        EXPECT_TRUE(zpmtest::ReadPng(out, &p));
        EXPECT_EQ(p.w, kW);
        EXPECT_EQ(p.h, kH);
        return p;
    }

    zpmtest::TempDir dir_{"preview-bg"};
    // Must stay declared after dir_, whose path it uses while the members are initialised in
    // order.
    std::string background_ = dir_.file("bg.png");
};

TEST_F(PreviewBackground, WipeDownBlackensTheTopAndKeepsTheRestOfThePicture) {
    const zpmtest::Picture p = Run(10, 50);  // the first line lies above the window
    ASSERT_EQ(p.px.size(), size_t(kW * kH));
    // With 50 frames and the first line outside, 49 rows are black: 0 to 48, counted from the top.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) ASSERT_EQ(p.row(x, y), y < 49 ? 0u : Colour(x, y)) << x << "," << y;
}

TEST_F(PreviewBackground, BreakdownLeavesHolesAndOnlyPelsOfThePicture) {
    const zpmtest::Picture p = Run(15, 120);  // the seed is the clock's: bounds, not pels
    ASSERT_EQ(p.px.size(), size_t(kW * kH));
    // Lookup by colour alone accepts a pel that has moved but rejects one that was never in the
    // picture.
    std::set<uint32_t> colours;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) colours.insert(Colour(x, y));
    int black = 0, inPlace = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const uint32_t c = p.row(x, y);
            black += c == 0;
            inPlace += c == Colour(x, y);
            if (c != 0) {
                ASSERT_TRUE(colours.count(c)) << "pel " << x << "," << y << " is no pel of the picture";
            }
        }
    EXPECT_GE(black, 30 * 30) << "holes";
    // More than 7500 of the 30000 pels must be unmoved.
    EXPECT_GT(inPlace, kW * kH / 4) << "much of the picture is still where it was";
}

TEST_F(PreviewBackground, PictureStaysUnderAnAlgorithmThatWouldStartOnBlack) {
    const zpmtest::Picture p = Run(16, 20);  // Spiraling Squares: erase flag 1
    int inPlace = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) inPlace += p.row(x, y) == Colour(x, y);
    EXPECT_GT(inPlace, kW * kH * 3 / 4);
    // At least one pel must differ, or an algorithm that drew nothing would pass.
    EXPECT_LT(inPlace, kW * kH) << "the squares are drawn over it";
}

}  // namespace
