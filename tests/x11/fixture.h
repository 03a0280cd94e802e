// fixture.h — a private Xvfb per test program, a driver of the test's own
// on it, and a second client (Peer) to look at the screen from outside.
#pragma once

// clang-format off
#include <gtest/gtest.h>  // before Xlib, whose macros (None, Bool) it trips on
#include <X11/Xlib.h>
// clang-format on

#include <memory>
#include <string>
#include <vector>

#include "drivers/x11/x11testing.h"
#include "peer.h"
#include "pm/win.h"
#include "support/xvfb.h"

namespace zpmtest {

using zpm::InputEvent;
using zpm::Rect;
using zpm::Surface;
using zpm::TopLevelInfo;
using Kind = InputEvent::Kind;

constexpr int kW = 1024, kH = 768;
constexpr HWND kSaver = 0x101, kDialog = 0x102, kMsgBox = 0x103;

inline TopLevelInfo SaverInfo() {
    TopLevelInfo i;
    i.hwnd = kSaver;
    i.rect = {0, 0, kW, kH};
    i.coversScreen = true;
    i.title = "Zeplo";
    return i;
}

inline TopLevelInfo DialogInfo(HWND hwnd, HWND owner, RECTL r, const char* title) {
    TopLevelInfo i;
    i.hwnd = hwnd;
    i.owner = owner;
    i.rect = r;
    i.hasTitleBar = true;
    i.title = title;
    return i;
}

inline void Fill(Surface& s, const Rect& r, uint32_t rgb) {
    Rect c = r.intersect(s.bounds());
    for (int32_t y = c.y0; y < c.y1; ++y)
        for (int32_t x = c.x0; x < c.x1; ++x) s.at(x, y) = rgb;
}

class X11Fixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server_ = std::make_unique<Xvfb>(kW, kH);
        if (server_->ok()) server_->makeCurrent();
    }
    static void TearDownTestSuite() { server_.reset(); }

    void SetUp() override {
        ASSERT_TRUE(server_->ok()) << "no Xvfb";
        driver_ = zpm::x11test::OpenDriver();
        ASSERT_TRUE(driver_);
        exposed_.clear();
        ASSERT_TRUE(peer_.ok());
    }

    void showSaver(uint32_t rgb) {
        driver_->topLevelShown(SaverInfo());
        Surface fb(kW, kH, rgb);
        Rect all{0, 0, kW, kH};
        driver_->present(&all, 1, fb);
        zpm::x11test::Sync(*driver_);
    }

    // The pointer placed by a warp, then the input drained.
    void placePointer(int x, int y) {
        ASSERT_TRUE(MovePointer(x, y));
        Drain(*driver_, 100);
    }

    static inline std::unique_ptr<Xvfb> server_;
    std::unique_ptr<zpm::Driver> driver_;
    Peer peer_;
    std::vector<Rect>& exposed_ = Exposed();
};

}  // namespace zpmtest
