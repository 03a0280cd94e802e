// activation_engine.h — the logic of the idle watcher and the activation
// monitor, one cycle or pass at a time, with everything they touch (the
// semaphore, the pointer, the saver window, the clock) reached through small
// tables of functions.  activation.cpp binds them to the platform and to the
// host's variables; the tests bind them to recordings.
//
// Neither thread polls: the watcher waits once for the time-out (or input),
// the monitor until something it acts on can have changed (see MonitorPass).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "pm/pm.h"
#include "shared.h"

namespace activation {

// ---- Idle watcher ------------------------------------------------------------

inline constexpr LONG kTickMs = 40;  // one tick: /T keeps its meaning in seconds
// The longest single wait: a changed IdleLimit is taken within this.
inline constexpr LONG kLimitRecheckMs = 2000;

struct WatcherIo {
    std::function<void()> setSem;
    std::function<USHORT(LONG timeoutMs)> waitSem;
    std::function<void(ULONG ms)> sleep;  // fills a tick when a wait fails at once
    std::function<ULONG()> nowMs;
    // While nothing would act on it, input need not wake the watcher: it
    // dozes to the deadline and then takes the time of the last input.  All
    // three or none (none: every wait listens to the semaphore).
    // True when input must end the cycle at once (IdleFlag 1, the saver
    // shows), with the moment that began: input since then ends the cycle.
    std::function<bool(ULONG* sinceMs)> listening = nullptr;
    // Waits without listening to input; NO_ERROR when listening began
    // meanwhile, ERROR_SEM_TIMEOUT after the time-out.
    std::function<USHORT(LONG timeoutMs)> doze = nullptr;
    // When input last cleared the semaphore (rounded up).
    std::function<ULONG()> lastInputMs = nullptr;
};

struct WatchVerdict {
    BYTE idle;     // the new IdleFlag
    bool byInput;  // the cycle ended because the semaphore was cleared
};

// One cycle: set the semaphore and wait for input until IdleLimit + 1 ticks
// have passed.  The count of ticks is the time waited in whole ticks, so the
// verdict and its moment are those of waiting tick by tick: 1 after
// IdleLimit + 1 ticks, or on input once IdleLimit ticks have passed.  Input
// the watcher dozed through restarts the count at its own moment, as if it
// had ended a cycle then.
WatchVerdict WatchCycle(const Shared<ULONG>& idleLimit, const WatcherIo& io);

// Stores a cycle's verdict in IdleFlag and counts the cycles that input ended
// with "not idle" (the monitor compares counts, so it cannot miss one by
// looking too late).  True when the monitor must look: the flag changed.
bool PublishVerdict(const WatchVerdict& v, Shared<BYTE>& idleFlag, std::atomic<uint32_t>& inputVerdicts);

// ---- Activation monitor ------------------------------------------------------

inline constexpr ULONG kInactiveSleepMs = 30;
inline constexpr ULONG kUntilWoken = 0xFFFFFFFFu;  // a pass's answer: nothing due, wait for a change
inline constexpr ULONG kQueueFullRetryMs = 2;      // a post the full queue refused is tried again
inline constexpr ULONG kLostRequestMs = 1000;      // a request unserved this long is posted again
inline constexpr unsigned kMaxFramesPerSecond = 1000;

// Where input last put the pointer, for the monitor's corner tests, and the
// two corner pixels it watches.  The input hook notes every input message
// here (no round trip, no wake-up) and wakes the monitor only when the
// pointer enters or leaves one of those pixels.  A warp by another program
// is no input: it reaches the monitor with the next input message.
class CornerWatch {
public:
    // From the input hook.  True when the monitor must look.
    bool note(POINTL pt);
    // The position of the last input message; false before the first.
    bool position(POINTL* pt) const;
    // The display's answer to a query: newer than the last input's position.
    void correct(POINTL pt);
    // From the monitor: the pixels of its two corners (none: code not 0-3).
    void watch(const RECTL& rect, BYTE activateCorner, BYTE neverCorner);

private:
    static constexpr uint64_t kNone = ~uint64_t{0};
    static uint64_t Pack(POINTL pt);
    int cornerOf(uint64_t packed) const;
    std::atomic<uint64_t> pos_{kNone};
    std::atomic<uint64_t> activate_{kNone}, never_{kNone};
};

struct MonitorIo {
    std::function<BOOL(SWP*)> queryWindowPos;
    std::function<void(POINTL*)> queryPointer;  // exact: a round trip to the display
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
    // Cycles the watcher ended with input (PublishVerdict).
    const std::atomic<uint32_t>* inputVerdicts = nullptr;
    // Positions from input; without it every pass queries the pointer.
    CornerWatch* corners = nullptr;
};

// What the last pass decided, for a trace (ZEPLO_MONITOR_LOG).
enum class Decision : uint8_t { Hidden, NeverCorner, Inhibited, Shown, ActivateCorner };
const char* DecisionName(Decision d);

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
    uint32_t seenInputVerdicts = 0;
    bool exactPending = true;   // query the pointer on the next pass
    bool heldByCorner = false;  // the last pass was active for the activate-now corner
    Decision decision = Decision::Hidden;
    std::atomic<bool> requestPending{false};
    // Set by the pass that waits for the request in flight: serving it wakes the monitor.
    std::atomic<bool> servedWakes{false};
    std::atomic<bool> restart{false};  // set while suspended: the next pass starts afresh
};

// One pass; returns how long to wait before the next: 0 = none, a time-out,
// or kUntilWoken.  The caller waits that long or until woken, and wakes it
// for what a pass acts on: CornerWatch::note, PublishVerdict, a served
// request while servedWakes is set (TakeServed), the asked-for requests and
// the inhibit, rectPending, a restart.
ULONG MonitorPass(MonitorState& st, const MonitorHost& host, const MonitorIo& io);

// The main thread served the request in flight; true when the monitor must be woken.
bool TakeServed(MonitorState& st);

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
