// monitor.cpp — one pass of the activation monitor.  Each pass looks at the
// pointer and IdleFlag and either keeps the saver hidden (and sleeps 30 ms) or
// keeps it shown: program start when due, show/hide pointer/raise/blank on
// the way in, then one draw request at a time, paced by the frame interval.
// While active it never sleeps longer than a short slice, so input hides the
// saver promptly whatever the pace.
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

// Posts the next draw request when the last one was served and the pace
// allows; otherwise says how long to wait.
ULONG PostWhenDue(MonitorState& st, const MonitorHost& host, const MonitorIo& io) {
    ULONG now = io.nowMs();
    if (st.requestPending.load()) {
        if (!Elapsed(now, st.postedAtMs, kLostRequestMs)) return kServedPollMs;
        // Never served (lost with a window or a queue): post it again.
    } else if (st.inFlightIsFirst) {
        st.firstFrameOwed = false;
        st.inFlightIsFirst = false;
    }
    if (st.posted && st.frameIntervalMs != 0 && static_cast<LONG>(now - st.nextDueMs) < 0)
        return std::min<ULONG>(st.nextDueMs - now, kActiveSliceMs);

    USHORT first = st.firstFrameOwed ? DF_FIRSTFRAME : 0;
    if (!first) *host.drawFlags = *host.drawFlags & ~DF_FIRSTFRAME;
    st.requestPending.store(true);
    if (!io.postDraw(first)) {
        // A full queue: try again shortly.
        st.requestPending.store(false);
        return kServedPollMs;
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
    // Unpaced: the next pass at once.  Paced: the request is drawn meanwhile.
    return std::min<ULONG>(st.frameIntervalMs, kActiveSliceMs);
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
    }
    if (st.rectPending) RefreshRect(st, host, io);

    POINTL pt{};
    io.queryPointer(&pt);
    bool inActivate = CornerTestIn(*host.saverRect, *host.activateCorner, pt.x, pt.y);
    bool inNever = CornerTestIn(*host.saverRect, *host.neverCorner, pt.x, pt.y);

    // Asked to deactivate: as input, but not lost when the watcher's cycle
    // ends at that moment with its verdict still idle.
    if (host.deactivateAsked && host.deactivateAsked->exchange(false)) *host.idleFlag = 0;
    if (host.activateAsked && host.activateAsked->exchange(false)) {
        *host.idleFlag = 1;
        inActivate = true;  // like the activate-now corner, for this pass
    }
    // An inhibit holds back activation by time-out only; a saver that shows stays.
    bool idle = *host.idleFlag != 0 && !(host.inhibited && host.inhibited->load() && !io.isVisible());

    if (inNever || (!idle && !inActivate)) {
        Deactivate(st, io);
        return kInactiveSleepMs;
    }

    StartProgramIfDue(st, host, io);
    st.firstActivation = false;
    if (inActivate) *host.idleFlag = 1;
    if (!io.isVisible()) ShowSaver(st, host, io);
    return PostWhenDue(st, host, io);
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
