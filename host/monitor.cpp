// monitor.cpp — one pass of the activation monitor.  Each pass looks at the
// pointer and IdleFlag and either keeps the saver hidden or keeps it shown:
// program start when due, show/hide pointer/raise/blank on the way in, then
// one draw request at a time, paced by the frame interval.  A pass says how
// long nothing it acts on can change: while hidden, until woken (input into
// or out of a corner, a new IdleFlag, a request); while shown, until the
// next request is due or the one in flight is served.  The pointer comes
// from input (CornerWatch); it is queried from the display only on the
// first pass and before the saver shows, so a warp never shows it wrongly.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "activation.h"
#include "activation_engine.h"

namespace activation {

namespace {

bool Elapsed(ULONG now, ULONG since, ULONG ms) { return now - since >= ms; }

void RefreshRect(MonitorState& st, const MonitorHost& host, const MonitorIo& io) {
    SWP swp{};
    io.queryWindowPos(&swp);
    // 16-bit sums, widened with sign.
    host.saverRect->xLeft = swp.x;
    host.saverRect->yBottom = swp.y;
    host.saverRect->xRight = static_cast<SHORT>(swp.x + swp.cx);
    host.saverRect->yTop = static_cast<SHORT>(swp.y + swp.cy);
    st.rectPending = false;
}

void StartProgramIfDue(MonitorState& st, const MonitorHost& host, const MonitorIo& io) {
    BYTE opts = *host.hostOptions;
    if (!(opts & HO_RUNPGM) || !((opts & HO_RUNEVERY) || st.firstActivation) || st.programStarted) return;
    st.programStarted = true;
    if (io.startProgram(host.programPath) != NO_ERROR) {
        io.beep(2000, 25);
        io.beep(1000, 40);
        io.beep(2000, 25);
    }
}

void ShowSaver(MonitorState& st, const MonitorHost& host, const MonitorIo& io) {
    io.show();
    *host.drawFlags = *host.drawFlags | DF_FIRSTFRAME;
    st.firstFrameOwed = true;
    st.inFlightIsFirst = false;
    st.posted = false;
    if (io.pointerLevel() == 0) io.showPointer(FALSE);
    io.toTop();
    if (!(*host.drawFlags & DF_RANDOM) && !(*host.hostOptions & HO_NOCLEAR)) io.blank(*host.saverRect);
}

bool Paced(const MonitorState& st) { return st.frameIntervalMs != 0; }

// With a request in flight: wait until the next one is due, then until it
// is served (serving wakes the monitor from then on) or counts as lost.
ULONG WaitForServed(MonitorState& st, ULONG now) {
    if (st.posted && Paced(st) && static_cast<LONG>(st.nextDueMs - now) > 0) return st.nextDueMs - now;
    st.servedWakes.store(true);
    if (!st.requestPending.load()) return 0;  // served meanwhile
    return kLostRequestMs - std::min(now - st.postedAtMs, kLostRequestMs);
}

// Posts the next draw request when the last one was served and the pace
// allows; otherwise says how long to wait.
ULONG PostWhenDue(MonitorState& st, const MonitorHost& host, const MonitorIo& io) {
    ULONG now = io.nowMs();
    if (st.requestPending.load()) {
        if (!Elapsed(now, st.postedAtMs, kLostRequestMs)) return WaitForServed(st, now);
        // Never served (lost with a window or a queue): post it again.
    } else if (st.inFlightIsFirst) {
        st.firstFrameOwed = false;
        st.inFlightIsFirst = false;
    }
    st.servedWakes.store(false);
    if (st.posted && Paced(st) && static_cast<LONG>(now - st.nextDueMs) < 0) return st.nextDueMs - now;

    USHORT first = st.firstFrameOwed ? DF_FIRSTFRAME : 0;
    if (!first) *host.drawFlags = *host.drawFlags & ~DF_FIRSTFRAME;
    st.requestPending.store(true);
    if (!io.postDraw(first)) {
        // A full queue: try again shortly.
        st.requestPending.store(false);
        return kQueueFullRetryMs;
    }
    st.inFlightIsFirst = first != 0;
    // Keep the rhythm when slightly late, restart it when far behind.
    bool keep = st.posted && st.frameIntervalMs != 0 &&
                static_cast<LONG>(now - st.nextDueMs) < static_cast<LONG>(st.frameIntervalMs);
    if (st.framesPerSecond != 0) {
        if (keep) {
            ++st.paceFrames;
        } else {
            st.paceBaseMs = now;
            st.paceFrames = 1;
        }
        st.nextDueMs = st.paceBaseMs + static_cast<ULONG>(st.paceFrames * 1000 / st.framesPerSecond);
    } else if (keep) {
        st.nextDueMs += st.frameIntervalMs;
    } else {
        st.nextDueMs = now + st.frameIntervalMs;
    }
    st.posted = true;
    st.postedAtMs = now;
    return WaitForServed(st, now);
}

struct Pointer {
    bool inActivate = false;
    bool inNever = false;
    bool fromInput = false;
};

Pointer LookAt(const MonitorHost& host, const POINTL& pt, bool fromInput) {
    return {CornerTestIn(*host.saverRect, *host.activateCorner, pt.x, pt.y) != 0,
            CornerTestIn(*host.saverRect, *host.neverCorner, pt.x, pt.y) != 0, fromInput};
}

// The pointer as the last input left it, or as the display says.
Pointer PointerNow(MonitorState& st, const MonitorHost& host, const MonitorIo& io, bool exact) {
    POINTL pt{};
    bool fromInput = host.corners != nullptr && host.corners->position(&pt);
    if (exact || st.exactPending || !fromInput) {
        io.queryPointer(&pt);
        if (host.corners) host.corners->correct(pt);
        fromInput = false;
    }
    st.exactPending = false;
    return LookAt(host, pt, fromInput);
}

}  // namespace

void RestorePointerWith(const std::function<LONG()>& pointerLevel,
                        const std::function<void(BOOL)>& showPointer) {
    LONG level;
    do {
        level = pointerLevel();
        showPointer(TRUE);
    } while (level != 0);
}

bool Deactivate(MonitorState& st, const MonitorIo& io) {
    if (!io.isVisible()) return false;
    io.hide();
    RestorePointerWith(io.pointerLevel, io.showPointer);
    st.programStarted = false;
    st.firstFrameOwed = false;
    return true;
}

ULONG MonitorPass(MonitorState& st, const MonitorHost& host, const MonitorIo& io) {
    if (st.restart.exchange(false)) {
        // The window was hidden while the monitor was suspended: that
        // activation is over, and what was in flight is gone with it.
        st.programStarted = false;
        st.firstFrameOwed = false;
        st.inFlightIsFirst = false;
        st.requestPending.store(false);
        st.exactPending = true;
        st.heldByCorner = false;
    }
    if (st.rectPending) {
        RefreshRect(st, host, io);
        st.exactPending = true;  // a new screen moves the pointer without input
    }
    // Corners are set while the monitor is suspended; publish them each pass.
    if (host.corners) host.corners->watch(*host.saverRect, *host.activateCorner, *host.neverCorner);

    Pointer ptr = PointerNow(st, host, io, false);

    // Asked to deactivate: as input, but not lost when the watcher's cycle
    // ends at that moment with its verdict still idle.
    if (host.deactivateAsked && host.deactivateAsked->exchange(false)) *host.idleFlag = 0;
    bool asked = host.activateAsked && host.activateAsked->exchange(false);
    if (asked) *host.idleFlag = 1;
    const bool visible = io.isVisible();
    // Input that moved the pointer out of the activate-now corner clears
    // the flag the corner held, whether the watcher's verdict on it came
    // before the position or after.
    if (visible && st.heldByCorner && ptr.fromInput && !ptr.inActivate) *host.idleFlag = 0;
    st.heldByCorner = false;
    // Input the watcher saw since the last pass ends an activation even if
    // the flag is back at 1 by now: a starved monitor must not miss it.
    bool inputSince = false;
    if (host.inputVerdicts) {
        const uint32_t n = host.inputVerdicts->load();
        inputSince = n != st.seenInputVerdicts;
        st.seenInputVerdicts = n;
    }
    const bool flag = *host.idleFlag != 0;
    // An inhibit holds back activation by time-out only; a saver that shows stays.
    auto idle = [&] {
        return flag && !(inputSince && visible) && !(host.inhibited && host.inhibited->load() && !visible);
    };
    // Like the activate-now corner, for this pass.
    auto activating = [&] { return !ptr.inNever && (idle() || ptr.inActivate || asked); };
    // About to show: the display's own word on the corners, in case the pointer was warped.
    if (!visible && activating()) ptr = PointerNow(st, host, io, true);

    if (!activating()) {
        const bool wanted = idle() || ptr.inActivate || asked;
        const bool inhibitedNow = flag && !visible && host.inhibited && host.inhibited->load();
        st.decision = wanted ? Decision::NeverCorner : inhibitedNow ? Decision::Inhibited : Decision::Hidden;
        Deactivate(st, io);
        // Input since an activation whose flag is already back: show again
        // after the usual pause.
        return inputSince && visible && flag && !ptr.inNever ? kInactiveSleepMs : kUntilWoken;
    }
    const bool inActivate = ptr.inActivate || asked;
    st.heldByCorner = ptr.inActivate;
    st.decision = ptr.inActivate ? Decision::ActivateCorner : Decision::Shown;

    StartProgramIfDue(st, host, io);
    st.firstActivation = false;
    if (inActivate) *host.idleFlag = 1;
    if (!visible) ShowSaver(st, host, io);
    return PostWhenDue(st, host, io);
}

const char* DecisionName(Decision d) {
    switch (d) {
        case Decision::Hidden:
            return "hidden";
        case Decision::NeverCorner:
            return "kept away by the never-activate corner";
        case Decision::Inhibited:
            return "held back by an inhibit";
        case Decision::Shown:
            return "shown";
        case Decision::ActivateCorner:
            return "shown by the activate-now corner";
    }
    return "?";
}

bool TakeServed(MonitorState& st) {
    st.requestPending.store(false);
    return st.servedWakes.exchange(false);
}

unsigned ParseFramesPerSecond(const char* text, unsigned defaultFps) {
    if (text == nullptr) return defaultFps;
    char* end = nullptr;
    errno = 0;
    unsigned long v = std::strtoul(text, &end, 10);
    if (*text >= '0' && *text <= '9' && *end == '\0' && errno == 0 && v <= kMaxFramesPerSecond)
        return static_cast<unsigned>(v);
    std::fprintf(stderr, "zeplo: ZEPLO_FPS=\"%s\" is not a number from 0 to %u; using %u\n", text,
                 kMaxFramesPerSecond, defaultFps);
    return defaultFps;
}

ULONG FrameIntervalMs(unsigned fps) { return fps == 0 ? 0 : std::max<ULONG>(1, 1000 / fps); }

}  // namespace activation
