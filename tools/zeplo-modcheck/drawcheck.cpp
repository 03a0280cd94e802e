// drawcheck.cpp — the draw call as the host makes it, at the chosen size and
// at a tiny one: a presentation space of the saver window got before each
// call and released after, DF_FIRSTFRAME on the first call of each
// activation, the status byte read after every call.  A watchdog thread
// plays the user: when a call runs past the bound it clears the idle flag,
// as the host's idle watcher does on input, and the call must then return
// soon; the next call starts a new activation.
#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>

#include "checks.h"

namespace modcheck {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds kBound{50};     // a call longer than this meets input
constexpr milliseconds kResponse{50};  // how much more work it may then do
// A busy machine can keep the drawing thread waiting after the flag is
// cleared; only this long a wait counts as a call that went on regardless.
constexpr milliseconds kResponseWall{500};
constexpr milliseconds kGiveUp{5000};  // a call still running after this never will
constexpr int kTinyWidth = 8, kTinyHeight = 6;

const char* StatusText(BYTE code) {
    switch (code) {
        case DS_BITMAPNOTFOUND:
            return "\"Bitmap not found in DLL\"";
        case DS_NORESOURCEDLL:
            return "\"Can't load resource DLL. Not in LIBPATH\"";
        case DS_NOBITMAPHPS:
            return "\"Can't create bitmap HPS\"";
        default:
            return nullptr;
    }
}

long Ms(Clock::duration d) { return long(std::chrono::duration_cast<milliseconds>(d).count()); }

std::string MsText(Clock::duration d) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f ms", std::chrono::duration<double, std::milli>(d).count());
    return text;
}

std::chrono::nanoseconds ThreadCpu(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}

// The idle flag's other writer.
class Watchdog {
public:
    explicit Watchdog(BYTE* idle) : idle_(idle) {
        pthread_getcpuclockid(pthread_self(), &drawer_);
        thread_ = std::thread([this] { watch(); });
    }
    ~Watchdog() {
        quit_ = true;
        thread_.join();
    }
    void begin(const std::string& what) {
        std::lock_guard<std::mutex> lock(m_);
        what_ = what;
        cleared_ = {};
        start_ = Clock::now();
        running_ = true;
    }
    // When the flag was cleared during the call (a zero time point when it
    // was not), and how much processor time the call used after that.
    Clock::time_point end(milliseconds* cpuAfter) {
        std::lock_guard<std::mutex> lock(m_);
        running_ = false;
        *cpuAfter = std::chrono::duration_cast<milliseconds>(ThreadCpu(drawer_) - cpuAtClear_);
        return cleared_;
    }

private:
    void watch() {
        while (!quit_) {
            std::this_thread::sleep_for(milliseconds(1));
            std::lock_guard<std::mutex> lock(m_);
            if (!running_) continue;
            const auto now = Clock::now();
            if (cleared_ == Clock::time_point{} && now - start_ > kBound) {
                std::atomic_ref<BYTE>(*idle_).store(0);
                cleared_ = now;
                cpuAtClear_ = ThreadCpu(drawer_);
            } else if (cleared_ != Clock::time_point{} && now - cleared_ > kGiveUp) {
                std::printf("FAIL draw time: %s still running %ld ms after the idle flag was cleared\n",
                            what_.c_str(), Ms(now - cleared_));
                std::fflush(stdout);
                _exit(1);
            }
        }
    }

    BYTE* idle_;
    std::mutex m_;
    bool running_ = false;
    Clock::time_point start_, cleared_;
    clockid_t drawer_{};
    std::chrono::nanoseconds cpuAtClear_{};
    std::string what_;
    std::atomic<bool> quit_{false};
    std::thread thread_;
};

struct Totals {
    long calls = 0, interrupted = 0, slowestResponse = 0;
    Clock::duration longest{};
    std::string timeFault;  // the first call that answered the idle flag late
    BYTE status = 0;
    long statusFrame = 0;
};

// Reading the screen back costs more than a frame: often at first, then
// at every power of two and at the end.
bool ShouldLookOutside(long i, long frames) { return i < 4 || (i & (i + 1)) == 0 || i == frames - 1; }

}  // namespace

void CheckDrawing(Checker& c) {
    Session& s = c.session();
    const ZeploEntries& e = c.entries();
    const long frames = c.options().frames;
    const int sizes[2][2] = {{c.options().width, c.options().height}, {kTinyWidth, kTinyHeight}};
    BYTE idle = 1, status = 0;
    Totals t;
    bool stop = false;
    {
        Watchdog dog(&idle);
        for (const auto& size : sizes) {
            const std::string name = "draw " + std::to_string(size[0]) + "x" + std::to_string(size[1]);
            EnterCheck(name.c_str());
            if (stop) {
                c.report().ok(name, t.status
                                        ? "not drawn: the status byte stopped drawing, as it stops the host"
                                        : "not drawn: drawing stopped at the fault above");
                continue;
            }
            s.activate(size[0], size[1]);
            long activations = 1, outside = 0, outsideFrame = 0, drawn = 0;
            POINTL first{};
            bool firstFrame = true;
            for (long i = 0; i < frames && !stop; ++i) {
                if (firstFrame && i > 0) {
                    s.blank();
                    ++activations;
                }
                std::atomic_ref<BYTE>(idle).store(1);
                const HPS hps = WinGetPS(s.window());
                const std::string what = "frame " + std::to_string(i + 1) + " at " + name.substr(5);
                const auto start = Clock::now();
                dog.begin(what);
                e.draw(s.hab(), hps, s.window(), &idle, &status, c.module(), firstFrame ? DF_FIRSTFRAME : 0);
                milliseconds cpuAfter{};
                const auto cleared = dog.end(&cpuAfter);
                const auto done = Clock::now();
                WinReleasePS(hps);
                s.pump();
                ++t.calls;
                ++drawn;
                firstFrame = cleared != Clock::time_point{};
                if (firstFrame) {
                    ++t.interrupted;
                    const long response = Ms(done - cleared);
                    t.slowestResponse = std::max(t.slowestResponse, response);
                    if (cpuAfter > kResponse || response > kResponseWall.count()) {
                        t.timeFault = what + " ran " + std::to_string(Ms(done - start)) + " ms and went on " +
                                      std::to_string(response) + " ms (" + std::to_string(cpuAfter.count()) +
                                      " ms of processor time) after the idle flag was cleared";
                        stop = true;
                    }
                } else {
                    t.longest = std::max(t.longest, done - start);
                }
                if (status != 0 && !t.status) {
                    t.status = status;
                    t.statusFrame = t.calls;
                    stop = true;
                }
                if (ShouldLookOutside(i, frames) || stop) {
                    outside = s.outsideChanges(&first);
                    outsideFrame = i + 1;
                    if (outside) break;
                }
            }
            if (outside)
                c.report().fail(name, std::to_string(outside) + " pels drawn outside the window by frame " +
                                          std::to_string(outsideFrame) + " (the first at " +
                                          std::to_string(first.x) + "," + std::to_string(first.y) + ")");
            else
                c.report().ok(name, std::to_string(drawn) + " frames in " + std::to_string(activations) +
                                        " activation(s), nothing drawn outside the window");
        }
    }

    EnterCheck("draw time");
    if (!t.timeFault.empty()) {
        c.report().fail("draw time",
                        t.timeFault + " (allowed: " + std::to_string(kResponse.count()) + " ms)");
    } else {
        std::string detail = std::to_string(t.calls) + " calls, the longest " + MsText(t.longest) +
                             " (bound " + std::to_string(kBound.count()) + " ms)";
        if (t.interrupted)
            detail += "; " + std::to_string(t.interrupted) + " ran longer and returned within " +
                      std::to_string(t.slowestResponse) + " ms of the idle flag being cleared";
        c.report().ok("draw time", detail);
    }

    if (!t.status)
        c.report().ok("status byte", "left alone");
    else if (const char* known = StatusText(t.status))
        c.report().ok("status byte", "set to " + std::to_string(t.status) + " (" + known + ") at frame " +
                                         std::to_string(t.statusFrame) + "; the host stops there");
    else
        c.report().fail("status byte", "set to " + std::to_string(t.status) + " at frame " +
                                           std::to_string(t.statusFrame) + ", which is no known code");
}

}  // namespace modcheck
