// activation_engine.h — the logic of the idle watcher and the activation
// monitor, one cycle or pass at a time, with everything they touch (the
// semaphore, the pointer, the saver window, the clock) reached through small
// tables of functions.  activation.cpp binds them to the platform and to the
// host's variables; the tests bind them to recordings.
#pragma once

#include <atomic>
#include <functional>

#include "pm/pm.h"
#include "shared.h"

namespace activation {

// ---- Idle watcher ------------------------------------------------------------

inline constexpr LONG kTickMs = 40;  // one tick: /T keeps its meaning in seconds

struct WatcherIo {
    std::function<void()> setSem;
    std::function<USHORT(LONG timeoutMs)> waitSem;
    std::function<void(ULONG ms)> sleep;  // fills a tick when a wait fails at once
};

// One cycle: reset the count, set the semaphore, wait tick by tick until
// input or until the limit passes.  Returns the new IdleFlag.
BYTE WatchCycle(const Shared<ULONG>& idleLimit, const WatcherIo& io);

// ---- Activation monitor ------------------------------------------------------

inline constexpr ULONG kInactiveSleepMs = 30;
inline constexpr ULONG kActiveSliceMs = 10;    // longest sleep while active: input is seen promptly
inline constexpr ULONG kServedPollMs = 2;      // sleep while the last request is being drawn
inline constexpr ULONG kLostRequestMs = 1000;  // a request unserved this long is posted again
inline constexpr unsigned kMaxFramesPerSecond = 1000;

struct MonitorIo {
    std::function<BOOL(SWP*)> queryWindowPos;
    std::function<void(POINTL*)> queryPointer;
    std::function<BOOL()> isVisible;
    std::function<void()> show;
    std::function<void()> hide;
    std::function<void()> toTop;
    std::function<LONG()> pointerLevel;
    std::function<void(BOOL)> showPointer;
    std::function<void(const RECTL&)> blank;
    std::function<BOOL(USHORT firstFrameFlag)> postDraw;
    std::function<USHORT(const char* path)> startProgram;
    std::function<void(USHORT hz, USHORT ms)> beep;
    std::function<ULONG()> nowMs;
};

// The host bytes the monitor reads and writes.
struct MonitorHost {
    Shared<BYTE>* idleFlag;
    Shared<BYTE>* drawFlags;
    const Shared<BYTE>* hostOptions;
    const BYTE* activateCorner;
    const BYTE* neverCorner;
    const char* programPath;
    RECTL* saverRect;
    // Set while a program asks for no saver: no activation by time-out.
    const std::atomic<bool>* inhibited = nullptr;
    // An asked-for activation or deactivation, taken by the next pass.
    std::atomic<bool>* activateAsked = nullptr;
    std::atomic<bool>* deactivateAsked = nullptr;
};

struct MonitorState {
    std::atomic<bool> rectPending{true};  // the saver window moved or changed size
    bool firstActivation = true;
    bool programStarted = false;
    bool firstFrameOwed = false;   // shown, and no first-frame request served yet
    bool inFlightIsFirst = false;  // the request in flight carries DF_FIRSTFRAME
    bool posted = false;           // a request was posted since the window was shown
    ULONG postedAtMs = 0;
    ULONG nextDueMs = 0;
    ULONG frameIntervalMs = 0;  // 0 = no pacing
    // When set, the k-th request of a rhythm is due at paceBaseMs + k·1000/fps
    // exactly, so the rounded interval does not add up into a faster pace.
    unsigned framesPerSecond = 0;
    ULONG paceBaseMs = 0;
    uint64_t paceFrames = 0;
    std::atomic<bool> requestPending{false};
    std::atomic<bool> restart{false};  // set while suspended: the next pass starts afresh
};

// One pass; returns how long to sleep before the next (0 = none).
ULONG MonitorPass(MonitorState& st, const MonitorHost& host, const MonitorIo& io);

// Hide the window if visible and restore the pointer; true when it was visible.
bool Deactivate(MonitorState& st, const MonitorIo& io);

void RestorePointerWith(const std::function<LONG()>& pointerLevel,
                        const std::function<void(BOOL)>& showPointer);

// Frames per second from a ZEPLO_FPS text (nullptr = unset); a bad text gives
// the default and a message on stderr.  Interval 0 = no pacing.
unsigned ParseFramesPerSecond(const char* text, unsigned defaultFps);
ULONG FrameIntervalMs(unsigned fps);

// ---- Preview ticker ----------------------------------------------------------

inline constexpr ULONG kPreviewTickMs = 10;

// One tick: post UM_PREVIEWTICK to the preview control's parent when there is
// a control.  Returns the sleep before the next tick.
ULONG PreviewTick(HWND preview, const std::function<HWND(HWND)>& parentOf,
                  const std::function<void(HWND)>& post);

}  // namespace activation
