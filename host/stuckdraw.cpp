// stuckdraw.cpp — a close request while a module's draw call does not
// return.  Draw calls run on the main thread, so a module that never
// returns would keep the close request from ever being served.  The signal
// thread gives the main thread a bounded time to take the request; if a
// draw call has been running all that time, it ends the program itself:
// the saver window goes, the pointer comes back, the settings are written
// from the host's own variables (the module is not called again), and the
// process ends with status 1 and a message.
#include "stuckdraw.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "activation.h"
#include "hoststate.h"
#include "saverwin.h"
#include "settings.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kDrawGrace = std::chrono::seconds(2);

std::atomic<bool> g_drawing{false};

[[noreturn]] void EndWithoutTheModule() {
    std::fprintf(stderr,
                 "zeplo: the module did not return from drawing within 2 seconds; ending without it\n");
    StopSaver();
    SaveSettings();
    DosSemClear(g_hsemInput);
    DosCloseSem(g_hsemInput);
    std::fflush(nullptr);
    // The main thread is still inside the module: no destructors under it.
    _exit(1);
}

}  // namespace

void DrawCallBegins() { g_drawing = true; }
void DrawCallEnds() { g_drawing = false; }

void WaitForCloseToBeTaken() {
    const auto asked = Clock::now();
    auto drawingSince = asked;
    while (!SaverStopping()) {
        auto now = Clock::now();
        if (!g_drawing) drawingSince = now;
        if (now - asked >= kDrawGrace && now - drawingSince >= kDrawGrace) EndWithoutTheModule();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}
