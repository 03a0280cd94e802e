// depth_test.cpp — a 16-bit X screen: the framebuffer's colours go through
// the pixel-by-pixel path both ways and arrive as the visual's own pixels.
// clang-format off
#include <gtest/gtest.h>  // before Xlib, whose macros it trips on
#include <X11/Xutil.h>
// clang-format on

#include <memory>

#include "drivers/x11/x11testing.h"
#include "peer.h"
#include "support/xvfb.h"

namespace {

constexpr int kW = 320, kH = 200;

class X11Depth16 : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server_ = std::make_unique<zpmtest::Xvfb>(kW, kH, 16);
        if (server_->ok()) server_->makeCurrent();
    }
    static void TearDownTestSuite() { server_.reset(); }
    static inline std::unique_ptr<zpmtest::Xvfb> server_;
};

TEST_F(X11Depth16, ColoursSurviveTheTripThroughA565Screen) {
    ASSERT_TRUE(server_->ok());
    std::unique_ptr<zpm::Driver> d = zpm::x11test::OpenDriver();
    ASSERT_TRUE(d);
    zpm::TopLevelInfo saver;
    saver.hwnd = 1;
    saver.rect = {0, 0, kW, kH};
    saver.coversScreen = true;
    d->topLevelShown(saver);

    // Colours a 5-6-5 screen holds exactly, one column band each.
    const uint32_t colours[] = {0x000000, 0xffffff, 0xff0000, 0x00ff00,
                                0x0000ff, 0x847908, 0x10c3ad, 0xffff00};
    constexpr int kBands = int(sizeof colours / sizeof colours[0]);
    zpm::Surface fb(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) fb.at(x, y) = colours[x * kBands / kW];
    zpm::Rect all{0, 0, kW, kH};
    d->present(&all, 1, fb);
    zpm::x11test::Sync(*d);

    zpmtest::Peer peer;
    ASSERT_TRUE(peer.ok());
    XImage* img = XGetImage(peer.display(), peer.root(), kW / kBands * 2 + 1, 10, 1, 1, AllPlanes, ZPixmap);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->bits_per_pixel, 16);
    EXPECT_EQ(XGetPixel(img, 0, 0), 0xf800u);  // pure red as the screen stores it
    XDestroyImage(img);

    zpm::Surface back(kW, kH, 0x123456);
    d->captureScreen(all, back);
    size_t wrong = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) wrong += back.at(x, y) != fb.at(x, y);
    EXPECT_EQ(wrong, 0u);
}

}  // namespace
