// lost_test.cpp — a display that goes away ends the program with a message
// and exit code 1, whichever thread of the driver notices first.
#include <gtest/gtest.h>

#include <thread>

#include "drivers/x11/x11testing.h"
#include "xvfb.h"

namespace {

enum class Notices { InputThread, DrawingThread };

class X11LostDisplay : public ::testing::TestWithParam<Notices> {};

// Runs in the death test's child: its own server, killed under the driver.
[[noreturn]] void LoseTheDisplay(Notices who) {
    zpmtest::Xvfb server(320, 240);
    if (!server.ok()) std::_Exit(3);
    server.makeCurrent();
    std::unique_ptr<zpm::Driver> d = zpm::x11test::OpenDriver();
    if (!d) std::_Exit(4);
    server.kill();
    zpm::Surface fb(320, 240, 0xff0000);
    zpm::Rect all{0, 0, 320, 240};
    zpm::TopLevelInfo saver;
    saver.hwnd = 7;
    saver.rect = {0, 0, 320, 240};
    saver.coversScreen = true;
    for (;;) {
        if (who == Notices::InputThread) {
            zpm::InputEvent ev;
            // The platform would end in order here; the driver ends the
            // program itself if nobody does.
            while (d->waitEvent(&ev, -1) && ev.kind != zpm::InputEvent::Kind::ConnectionLost) {
            }
            std::this_thread::sleep_for(std::chrono::seconds(60));
            std::_Exit(5);
        }
        d->topLevelShown(saver);
        d->present(&all, 1, fb);
        int32_t x, y;
        d->queryPointer(&x, &y);
    }
}

TEST_P(X11LostDisplay, EndsTheProgramWithAMessage) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(LoseTheDisplay(GetParam()), ::testing::ExitedWithCode(1), "zeplo: lost the X display \":[0-9]+\"");
}

INSTANTIATE_TEST_SUITE_P(Threads, X11LostDisplay, ::testing::Values(Notices::InputThread, Notices::DrawingThread),
                         [](const auto& info) {
                             return info.param == Notices::InputThread ? "InputThread" : "DrawingThread";
                         });

}  // namespace
