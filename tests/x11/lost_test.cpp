// lost_test.cpp — a display that goes away ends the program with a message
// and exit code 1, whichever thread of the driver notices first.
#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

#include "drivers/x11/x11testing.h"
#include "support/xvfb.h"

namespace {

enum class Notices {
    InputThread,   // the display is gone before the input thread next looks
    WhileWaiting,  // it goes while the input thread sleeps in waitEvent
    DrawingThread,
};

void PrintTo(Notices n, std::ostream* os) {
    *os << (n == Notices::InputThread    ? "input thread"
            : n == Notices::WhileWaiting ? "while waiting"
                                         : "drawing thread");
}

class X11LostDisplay : public ::testing::TestWithParam<Notices> {};

// Runs in the death test's child: its own server, killed under the driver.
[[noreturn]] void LoseTheDisplay(Notices who) {
    zpmtest::Xvfb server(320, 240);
    if (!server.ok()) std::_Exit(3);
    server.makeCurrent();
    std::unique_ptr<zpm::Driver> d = zpm::x11test::OpenDriver();
    if (!d) std::_Exit(4);
    if (who == Notices::WhileWaiting) {
        std::thread([&server] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            server.kill();
        }).detach();
    } else {
        server.kill();
    }
    zpm::Surface fb(320, 240, 0xff0000);
    zpm::Rect all{0, 0, 320, 240};
    zpm::TopLevelInfo saver;
    saver.hwnd = 7;
    saver.rect = {0, 0, 320, 240};
    saver.coversScreen = true;
    for (;;) {
        if (who != Notices::DrawingThread) {
            zpm::InputEvent ev;
            while (d->waitEvent(&ev, -1) && ev.kind != zpm::InputEvent::Kind::ConnectionLost) {
            }
            // The platform would end in order now; if nobody does, the
            // driver ends the program itself.
            std::fprintf(stderr, "test: the platform was told\n");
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
    EXPECT_EXIT(LoseTheDisplay(GetParam()), ::testing::ExitedWithCode(1),
                "zeplo: lost the X display \":[0-9]+\"");
}

TEST(X11LostDisplayWhileWaiting, TellsThePlatformThenEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(LoseTheDisplay(Notices::WhileWaiting), ::testing::ExitedWithCode(1),
                "zeplo: lost the X display \":[0-9]+\"\ntest: the platform was told");
}

INSTANTIATE_TEST_SUITE_P(Threads, X11LostDisplay,
                         ::testing::Values(Notices::InputThread, Notices::DrawingThread),
                         [](const auto& info) {
                             return info.param == Notices::InputThread ? "InputThread" : "DrawingThread";
                         });

}  // namespace
