// pixels_test.cpp — packing framebuffer colours into X visuals and back.
#include "drivers/x11/pixels.h"

#include <gtest/gtest.h>

namespace {

using zpm::x11::PixelFormat;

// Tests the conversion between 0xRRGGBB colours and the pixel layout given by a visual's three
// channel masks. The table fixes exact results for several layouts, and later tests cover fast
// path selection and lossless conversion when channels have 8 bits.
struct FormatCase {
    const char* name;
    unsigned long r, g, b;
    uint32_t rgb;
    unsigned long pixel;
    uint32_t back;  // what unpacking the pixel gives
};

TEST(X11Pixels, PackAndUnpackForCommonVisuals) {
    // Narrow channels lose low bits when packed and repeat their top bits when unpacked. In
    // rgb565, green 0xc6 becomes 49 (0xc6 >> 2) and returns as 49 << 2 | 49 >> 4 = 0xc7.
    const FormatCase cases[] = {
        {"rgb888", 0xff0000, 0x00ff00, 0x0000ff, 0x123456, 0x123456, 0x123456},
        {"bgr888", 0x0000ff, 0x00ff00, 0xff0000, 0x123456, 0x563412, 0x123456},
        {"rgb565 white", 0xf800, 0x07e0, 0x001f, 0xffffff, 0xffff, 0xffffff},
        {"rgb565 keeps top bits", 0xf800, 0x07e0, 0x001f, 0x84c6a0, 0x8634, 0x84c7a5},
        {"rgb555 black", 0x7c00, 0x03e0, 0x001f, 0x000000, 0x0000, 0x000000},
        {"rgb101010 white", 0x3ff00000, 0x000ffc00, 0x000003ff, 0xffffff, 0x3fffffff, 0xffffff},
        {"rgb101010 widens", 0x3ff00000, 0x000ffc00, 0x000003ff, 0x800000, 0x20200000, 0x800000},
    };
    for (const FormatCase& c : cases) {
        PixelFormat f(c.r, c.g, c.b);
        EXPECT_EQ(f.pack(c.rgb), c.pixel) << c.name;
        EXPECT_EQ(f.unpack(c.pixel), c.back) << c.name;
    }
}

TEST(X11Pixels, OnlyTheFramebufferLayoutTakesTheFastPath) {
    EXPECT_TRUE(PixelFormat(0xff0000, 0xff00, 0xff).isFramebufferLayout());
    EXPECT_FALSE(PixelFormat(0xff, 0xff00, 0xff0000).isFramebufferLayout());
    EXPECT_FALSE(PixelFormat(0xf800, 0x07e0, 0x001f).isFramebufferLayout());
}

TEST(X11Pixels, EveryChannelValueSurvivesA888RoundTrip) {
    PixelFormat f(0x0000ff, 0x00ff00, 0xff0000);
    for (uint32_t v = 0; v < 256; ++v) {
        // Each channel runs through all 256 values in a different order, so swapped channels would
        // show: v = 1 gives 0x01fe5b.
        uint32_t rgb = v << 16 | (255 - v) << 8 | (v ^ 0x5a);
        EXPECT_EQ(f.unpack(f.pack(rgb)), rgb);
    }
}

}  // namespace
