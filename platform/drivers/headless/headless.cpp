// headless.cpp — the headless driver itself.  Its state lives in one
// never-destroyed block, because the platform's input thread may still be
// waiting on it while the process exits.
#include "drivers/headless/headless.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <set>

#include "pm/win.h"

namespace zpm::headless {
namespace {

// `m` guards everything here except `w`, `h` and `dpi`, which the screen getters read without it;
// `dpi` is written only while the driver is being constructed. `cv` is signalled whenever `events`
// grows or `woken` is set.
struct State {
    std::mutex m;
    std::condition_variable cv;
    std::deque<InputEvent> events;
    // Stays set until `waitEvent` next returns, so a wake that comes while nobody is waiting is
    // not lost.
    bool woken = false;
    // Read by any thread; changed by setScreen with `m` held.
    std::atomic<int32_t> w{1024}, h{768};
    int dpi = 96;
    std::vector<RECTL> monitors;  // empty: one covering the screen
    int32_t px = 0, py = 0;       // as the input delivered so far left it
    int32_t ipx = 0, ipy = 0;     // as all injected input will leave it
    // Held keys and held pointer buttons share this set, the buttons as codes counted up from
    // VK_BUTTON1.
    std::set<uint16_t> down;
    std::set<uint16_t> toggled;
    bool pointerVisible = true;
    std::vector<Beep> beeps;
    std::string beepLog;
    // Copied into each event as it is injected, so a later change does not affect events already
    // queued.
    bool toHooks = true, toWindows = true;
    uint64_t injected = 0;
    std::vector<std::string> shellLog;  // what the driver was told of top-level windows
    uint64_t presents = 0;
    Rect presented;  // union of everything presented
};

State& S() {
    static State* s = new State;
    return *s;
}

// WxH, or WxH@DPI for the dpi a desktop would ask text to be drawn at.
void ParseScreen(State& s) {
    const char* e = std::getenv("ZPM_SCREEN");
    if (!e || !*e) return;
    int w = 0, h = 0, dpi = 96, used = 0;
    // `%n` stores how far parsing got and is not counted in the result. "1024x768" gives n = 2 and
    // used = 8, at the terminator; "1024x768@" also gives 2 and 8, but e[8] is '@', so it is
    // refused. With n below 2 the test stops before it looks at `used`.
    int n = std::sscanf(e, "%dx%d%n@%d%n", &w, &h, &used, &dpi, &used);
    bool ok = (n == 2 || n == 3) && e[used] == '\0' && w > 0 && h > 0 && w <= 16384 && h <= 16384 &&
              dpi >= 24 && dpi <= 960;
    if (ok) {
        s.w = w;
        s.h = h;
        s.dpi = dpi;
    } else {
        std::fprintf(stderr, "zeplo: ZPM_SCREEN \"%s\" is not WxH or WxH@DPI; using %dx%d\n", e, s.w.load(),
                     s.h.load());
    }
}

// The pointer and keyboard change as events are delivered, so the state a
// window procedure or hook queries matches the event it is handling.
void Consume(State& s, const InputEvent& ev) {
    using K = InputEvent::Kind;
    s.px = ev.x;
    s.py = ev.y;
    // An event that carries only a character has vkey 0 and leaves the key state alone.
    if (ev.kind == K::KeyDown && ev.vkey) {
        bool lock = ev.vkey == VK_CAPSLOCK || ev.vkey == VK_NUMLOCK || ev.vkey == VK_SCRLLOCK;
        // Flips a lock key on its first press only: repeated KeyDowns find it in `down` and change
        // nothing. `erase` returns 1 if the lock was on, which turns it off; 0 means it was off,
        // so it is inserted. This has to come before the insert into `down` below.
        if (lock && !s.down.count(ev.vkey) && !s.toggled.erase(ev.vkey)) s.toggled.insert(ev.vkey);
        s.down.insert(ev.vkey);
    }
    if (ev.kind == K::KeyUp && ev.vkey) s.down.erase(ev.vkey);
    if (ev.kind == K::ButtonDown) s.down.insert(uint16_t(VK_BUTTON1 + ev.button - 1));
    if (ev.kind == K::ButtonUp) s.down.erase(uint16_t(VK_BUTTON1 + ev.button - 1));
}

// Not an owner: the caller of `CreateHeadlessDriver` holds the driver, and `Active` hands this out
// only while `DriverIsOpen()`.
HeadlessDriver* g_active = nullptr;

// Takes the lock itself, so it must not be called with `m` held. After 10000 lines, new ones are
// dropped until `TakeShellLog` empties the log.
void Note(std::string line) {
    std::lock_guard<std::mutex> g(S().m);
    if (S().shellLog.size() < 10000) S().shellLog.push_back(std::move(line));
}

// Gives, for example, `12 0,0,640,480 titled "Editor"`. The title is added outside `buf`, so its
// length cannot cut anything off.
std::string Describe(const TopLevelInfo& i) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "%u %d,%d,%d,%d%s%s", unsigned(i.hwnd), int(i.rect.xLeft),
                  int(i.rect.yBottom), int(i.rect.xRight), int(i.rect.yTop), i.coversScreen ? " cover" : "",
                  i.hasTitleBar ? " titled" : "");
    return std::string(buf) + (i.title.empty() ? "" : " \"" + i.title + "\"");
}

}  // namespace

class HeadlessDriver final : public Driver, public DriverTestPort {
public:
    // The size must be parsed first, since the pointer starts at the centre: 512,384 on a 1024x768
    // screen.
    HeadlessDriver() {
        State& s = S();
        ParseScreen(s);
        s.px = s.ipx = s.w / 2;
        s.py = s.ipy = s.h / 2;
        if (const char* b = std::getenv("ZPM_BEEP_LOG")) s.beepLog = b;
    }
    const char* name() const override { return "headless"; }
    int32_t screenWidth() const override { return S().w; }
    int32_t screenHeight() const override { return S().h; }
    std::vector<RECTL> monitors() override {
        std::lock_guard<std::mutex> g(S().m);
        if (S().monitors.empty()) return {RECTL{0, 0, S().w, S().h}};
        return S().monitors;
    }
    int dpi() override { return S().dpi; }

    bool queryPointer(int32_t* x, int32_t* y) override {
        std::lock_guard<std::mutex> g(S().m);
        *x = S().px;
        *y = S().py;
        return true;
    }
    // Moves both the delivered and the injected position and queues no event. Motions already in
    // the queue still carry their own coordinates and move the pointer again when taken.
    void setPointerPos(int32_t x, int32_t y) override {
        std::lock_guard<std::mutex> g(S().m);
        S().px = S().ipx = std::clamp(x, 0, S().w - 1);
        S().py = S().ipy = std::clamp(y, 0, S().h - 1);
    }
    void setPointerVisible(bool v) override {
        std::lock_guard<std::mutex> g(S().m);
        S().pointerVisible = v;
    }
    // The high bit means held and the low bit means toggled, so a lock key that is on and still
    // pressed gives 0x8001.
    int16_t keyState(uint16_t vk) override {
        std::lock_guard<std::mutex> g(S().m);
        int16_t r = 0;
        if (S().down.count(vk)) r |= int16_t(0x8000);
        if (S().toggled.count(vk)) r |= 0x0001;
        return r;
    }
    void beep(unsigned hz, unsigned ms) override {
        std::string log;
        {
            std::lock_guard<std::mutex> g(S().m);
            S().beeps.push_back({hz, ms});
            // The path is copied so that the file is written without holding `m`, and a slow disk
            // does not stall input.
            log = S().beepLog;
        }
        if (log.empty()) return;
        if (FILE* f = std::fopen(log.c_str(), "a")) {
            std::fprintf(f, "%u %u\n", hz, ms);
            std::fclose(f);
        }
    }
    void topLevelShown(const TopLevelInfo& i) override { Note("shown " + Describe(i)); }
    void topLevelHidden(HWND h) override { Note("hidden " + std::to_string(h)); }
    void topLevelChanged(const TopLevelInfo& i) override { Note("changed " + Describe(i)); }
    void topLevelRaised(HWND h) override { Note("raised " + std::to_string(h)); }
    void topLevelDestroyed(HWND h) override { Note("destroyed " + std::to_string(h)); }
    void topLevelFocused(HWND h) override { Note("focused " + std::to_string(h)); }
    void captureScreen(const Rect& r, Surface&) override {
        Note("capture " + std::to_string(r.x0) + "," + std::to_string(r.y0) + "," + std::to_string(r.x1) +
             "," + std::to_string(r.y1));
    }
    void present(const Rect* rects, int n, const Surface& screen) override {
        // Done before `m` is taken: `Show` has a lock of its own, and the two are never held
        // together here.
        Show(rects, n, screen);
        std::lock_guard<std::mutex> g(S().m);
        ++S().presents;
        for (int i = 0; i < n; ++i) S().presented = S().presented.unite(rects[i]);
    }

    // A negative timeout waits without limit. False means a timeout or a wake with nothing queued;
    // if an event and a wake are both pending, the event is returned and the wake is used up with
    // it.
    bool waitEvent(InputEvent* ev, int timeoutMs) override {
        State& s = S();
        std::unique_lock<std::mutex> g(s.m);
        auto ready = [&] { return !s.events.empty() || s.woken; };
        if (timeoutMs < 0)
            s.cv.wait(g, ready);
        else
            s.cv.wait_for(g, std::chrono::milliseconds(timeoutMs), ready);
        s.woken = false;
        if (s.events.empty()) return false;
        *ev = s.events.front();
        s.events.pop_front();
        // Under the same lock as the pop, so no other thread can see the event gone but the
        // pointer and keys not yet updated.
        Consume(s, *ev);
        return true;
    }
    void platformStarted() override { ArmExitSnapshot(); }
    DriverTestPort* testPort() override { return this; }

    // The test port.
    bool simulatesInput() const override { return true; }
    void inject(InputEvent ev) override { Inject(ev); }
    void setInjectTargets(bool toHooks, bool toWindows) override { SetInjectTargets(toHooks, toWindows); }
    uint64_t injectedCount() override { return InjectedCount(); }
    bool runScriptLine(const std::string& line) override { return RunScriptLine(line); }
    bool snapshot(const std::string& path) override { return Snapshot(path); }
    std::vector<std::pair<unsigned, unsigned>> beeps() override {
        std::vector<std::pair<unsigned, unsigned>> out;
        for (const Beep& b : Beeps()) out.emplace_back(b.hz, b.ms);
        return out;
    }
    bool pointerVisible() override { return PointerVisible(); }
    bool setScreen(int32_t w, int32_t h, const std::vector<RECTL>& monitors) override {
        return SetScreen(w, h, monitors);
    }
    std::vector<std::string> takeShellLog() override { return TakeShellLog(); }
    uint64_t presented(Rect* box) override { return Presented(box); }

    void wake() override {
        {
            // Setting the flag under the lock keeps it from slipping in between a waiter's check
            // and its sleep, where the notification would be missed.
            std::lock_guard<std::mutex> g(S().m);
            S().woken = true;
        }
        S().cv.notify_all();
    }
};

HeadlessDriver* Active() { return DriverIsOpen() ? g_active : nullptr; }

void ArmExitSnapshot() {
    const char* snap = std::getenv("ZPM_SNAPSHOT_AT_EXIT");
    if (!Active() || !snap || !*snap) return;
    // Static because the captureless exit handler needs to reach it. Being constructed before
    // `atexit` registers the handler, it is destroyed only after the handler has run.
    static std::string path = snap;
    std::atexit([] { Snapshot(path); });
}

void Inject(InputEvent ev) {
    State& s = S();
    {
        std::lock_guard<std::mutex> g(s.m);
        // Only a Motion moves the injected position; any other event has its coordinates replaced
        // by it. On 1024x768 a Motion to 2000,-5 is queued as 1023,0, and a ButtonDown injected
        // next carries 1023,0 too.
        if (ev.kind == InputEvent::Kind::Motion) {
            s.ipx = std::clamp(ev.x, 0, s.w - 1);
            s.ipy = std::clamp(ev.y, 0, s.h - 1);
        }
        ev.x = s.ipx;
        ev.y = s.ipy;
        if (!ev.timeMs) ev.timeMs = ClockMs();
        ev.toHooks = s.toHooks;
        ev.toWindows = s.toWindows;
        s.events.push_back(ev);
        ++s.injected;
    }
    s.cv.notify_all();
}

// The size changes at once, but the delivered pointer position follows only when `waitEvent` takes
// the event. Bad sizes are refused before anything is touched.
bool SetScreen(int32_t w, int32_t h, const std::vector<RECTL>& monitors) {
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return false;
    State& s = S();
    {
        std::lock_guard<std::mutex> g(s.m);
        s.w = w;
        s.h = h;
        s.monitors = monitors;
        s.ipx = std::clamp(s.ipx, 0, w - 1);
        s.ipy = std::clamp(s.ipy, 0, h - 1);
        InputEvent ev;
        ev.kind = InputEvent::Kind::ScreenChanged;
        // Addressed to neither hooks nor windows, whatever `SetInjectTargets` chose, and not
        // counted in `injected`.
        ev.toHooks = ev.toWindows = false;
        ev.area = Rect{0, 0, w, h};
        ev.timeMs = ClockMs();
        ev.x = s.ipx;  // the pointer stays on the screen
        ev.y = s.ipy;
        s.events.push_back(ev);
    }
    s.cv.notify_all();
    return true;
}

void SetInjectTargets(bool toHooks, bool toWindows) {
    std::lock_guard<std::mutex> g(S().m);
    S().toHooks = toHooks;
    S().toWindows = toWindows;
}

uint64_t InjectedCount() {
    std::lock_guard<std::mutex> g(S().m);
    return S().injected;
}

std::vector<Beep> Beeps() {
    std::lock_guard<std::mutex> g(S().m);
    return S().beeps;
}

bool PointerVisible() {
    std::lock_guard<std::mutex> g(S().m);
    return S().pointerVisible;
}

std::vector<std::string> TakeShellLog() {
    std::lock_guard<std::mutex> g(S().m);
    std::vector<std::string> out;
    // Swapping empties the log under the lock, which also makes room again under the limit in
    // `Note`.
    out.swap(S().shellLog);
    return out;
}

// The union restarts on each call, even when `box` is null; the count keeps running.
uint64_t Presented(Rect* box) {
    std::lock_guard<std::mutex> g(S().m);
    if (box) *box = S().presented;
    S().presented = Rect{};
    return S().presents;
}

// Gives the injected position, not the delivered one, so relative moves add up while earlier ones
// are still queued: from 512, two moves by 10 end at 532.
void PointerPos(int32_t* x, int32_t* y) {
    std::lock_guard<std::mutex> g(S().m);
    *x = S().ipx;
    *y = S().ipy;
}

}  // namespace zpm::headless

namespace zpm {

std::unique_ptr<Driver> CreateHeadlessDriver() {
    auto d = std::make_unique<headless::HeadlessDriver>();
    headless::g_active = d.get();
    // Started last because the reader runs in its own thread and may inject at once; by now the
    // constructor, which fills the state without locking, has finished.
    if (const char* script = std::getenv("ZPM_INPUT"); script && *script) headless::StartScriptReader(script);
    return d;
}

}  // namespace zpm
