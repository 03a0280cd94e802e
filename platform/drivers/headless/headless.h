// headless.h — the memory-only display driver: a screen of ZPM_SCREEN=WxH
// or WxH@DPI (default 1024x768 at 96 dpi), a pointer and keyboard it keeps itself, input injected
// by tests (pm/testing_window.h) or read from the ZPM_INPUT script, beeps
// recorded (and appended to ZPM_BEEP_LOG), PNG snapshots.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "drivers/driver.h"

namespace zpm::headless {

struct Beep {
    unsigned hz, ms;
};

// The headless driver if it is the one in use, else null.
class HeadlessDriver;
HeadlessDriver* Active();

// Injection: fills in the pointer position and time and queues the event;
// the pointer and keyboard state change as the input thread takes it.
void Inject(InputEvent ev);
void SetInjectTargets(bool toHooks, bool toWindows);
uint64_t InjectedCount();

std::vector<Beep> Beeps();
// What the driver was told of top-level windows since the last call, one
// line each ("shown HWND l,b,r,t[ cover][ titled][ \"title\"]", "hidden HWND",
// "capture x0,y0,x1,y1", …).
std::vector<std::string> TakeShellLog();
// Presentations so far; *box gets the union presented since the last call.
uint64_t Presented(Rect* box);
bool PointerVisible();
// The screen becomes w×h with these monitors (empty: one covering it),
// reported to the platform as a ScreenChanged event; false for a bad size.
bool SetScreen(int32_t w, int32_t h, const std::vector<RECTL>& monitors);
// Where the injected input leaves the pointer.
void PointerPos(int32_t* x, int32_t* y);

// Copies the presented rectangles of the framebuffer into the picture the
// driver shows.
void Show(const Rect* rects, int n, const Surface& screen);
// Writes that picture, once all damage so far is presented, as an RGB PNG;
// false with a message on failure.
bool Snapshot(const std::string& path);

// Writes a snapshot to ZPM_SNAPSHOT_AT_EXIT when the process ends.  Called
// once the framebuffer exists, so the snapshot runs before it is torn down.
void ArmExitSnapshot();

// One line of the input script; false (with a message on stderr) for a line
// it does not understand.
bool RunScriptLine(const std::string& line);
void StartScriptReader(const std::string& path);

}  // namespace zpm::headless
