// desktopbus.cpp — org.freedesktop.ScreenSaver on the session bus (sd-bus),
// served by a thread of its own, and the command line's control options.
//
// An inhibit is tracked by its caller's unique name, so it ends when the
// caller leaves the bus, whether or not it said UnInhibit.
//
// XResetScreenSaver (a video player, `xset s reset`) counts as input.  Only
// the X server sees it, in its screen-saver idle time, and it matters only
// when the saver could come by time-out: so the thread sleeps until the idle
// watcher's count is about to reach the time-out and asks the server then.
// A server idle time shorter than the saver's own means a reset since: the
// saver is held back until the server's idle time reaches the time-out too,
// which is when it would have come had the reset been input.  While the saver
// shows, the server is asked a few times a second, and a reset hides it.
#include "desktopbus.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <systemd/sd-bus.h>
#include <systemd/sd-event.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>

#include "activation.h"
#include "hoststate.h"

std::atomic<bool> g_saverInhibited{false};
std::atomic<bool> g_activateAsked{false};
std::atomic<bool> g_deactivateAsked{false};

namespace {

constexpr const char kService[] = "org.freedesktop.ScreenSaver";
constexpr const char kInterface[] = "org.freedesktop.ScreenSaver";
constexpr const char* kPaths[] = {"/org/freedesktop/ScreenSaver", "/ScreenSaver"};
// What the standard interface lacks, for `zeplo --exit` and `--status`; also
// the saver's own name, held when another program has the standard one.
constexpr const char kControlInterface[] = "org.zeplo.Saver";
constexpr const char kControlName[] = "org.zeplo.Saver";

constexpr ULONG kTickMs = 40;        // one count of IdleLimit
constexpr ULONG kAheadMs = 150;      // the server is asked this long before the time-out
constexpr ULONG kSlackMs = 100;      // idle times closer than this are the same input
constexpr ULONG kShownPollMs = 250;  // while shown: how soon a reset hides the saver
constexpr uint64_t kAccuracyUs = 1000;
constexpr uint64_t kNeverMs = 1u << 30;  // 12 days

std::atomic<unsigned> g_visibilityChanges{0};
std::atomic<ULONG> g_idleCountSince{0};
std::atomic<int> g_wake{-1};

struct Inhibitor {
    std::string app, reason;
    sd_bus_track* track = nullptr;
};

class Service {
public:
    bool start();
    void stop();

private:
    bool openBus();
    void openIdleTime();
    void run();
    void evaluate();
    void catchUpVisibility();
    bool serverIdle(ULONG* ms);
    void whileShown();
    void whileHidden(ULONG now);
    void arm(ULONG inMs);
    void publish();
    void emitActiveChanged(bool active);
    void dropInhibitor(uint32_t cookie);
    void userActivity();

    static int Woken(sd_event_source*, int, uint32_t, void*);
    static int TimerDue(sd_event_source*, uint64_t, void*);
    static int Inhibit(sd_bus_message*, void*, sd_bus_error*);
    static int UnInhibit(sd_bus_message*, void*, sd_bus_error*);
    static int GetActive(sd_bus_message*, void*, sd_bus_error*);
    static int SetActive(sd_bus_message*, void*, sd_bus_error*);
    static int GetActiveTime(sd_bus_message*, void*, sd_bus_error*);
    static int SimulateUserActivity(sd_bus_message*, void*, sd_bus_error*);
    static int Exit(sd_bus_message*, void*, sd_bus_error*);
    static int Inhibitors(sd_bus_message*, void*, sd_bus_error*);
    static int CallerLeft(sd_bus_track*, void*);
    static int BusLost(sd_bus_message*, void*, sd_bus_error*);
    static const sd_bus_vtable kVtable[];
    static const sd_bus_vtable kControlVtable[];

    sd_bus* bus_ = nullptr;
    sd_event* event_ = nullptr;
    sd_event_source* wakeSource_ = nullptr;
    sd_event_source* timer_ = nullptr;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::map<uint32_t, Inhibitor> inhibitors_;
    uint32_t nextCookie_ = 1;
    bool active_ = false;
    unsigned seenChanges_ = 0;
    ULONG activeSinceMs_ = 0;
    Display* x_ = nullptr;  // for the idle time only
    XScreenSaverInfo* idle_ = nullptr;
    // Hidden: the count last checked against the server, and a hold after a reset.
    bool checked_ = false;
    ULONG checkedSince_ = 0;
    bool holding_ = false;
    ULONG holdUntilMs_ = 0;
    // Shown: the server's idle time at the last look, and when that was.
    ULONG shownIdleMs_ = 0;
    ULONG shownLookMs_ = 0;
};

Service g_service;

// Where the watcher's count stands: its cycle's start, or the last input
// since (the semaphore's clear), which it does not wake for while hidden.
ULONG IdleCountSince() {
    ULONG since = g_idleCountSince.load(), input = 0;
    if (g_hsemInput && DosQuerySemClearTime(g_hsemInput, &input) == NO_ERROR && LONG(input - since) > 0)
        since = input;
    return since;
}

bool SaverVisible() {
    HWND saver = std::atomic_ref<HWND>(g_hwndSaver).load();
    return saver && WinIsWindowVisible(saver);
}

void Wake() {
    int fd = g_wake.load();
    uint64_t one = 1;
    if (fd < 0) return;
    [[maybe_unused]] ssize_t n = ::write(fd, &one, sizeof one);
}

const sd_bus_vtable Service::kVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Inhibit", "ss", "u", Service::Inhibit, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("UnInhibit", "u", "", Service::UnInhibit, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("GetActive", "", "b", Service::GetActive, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("SetActive", "b", "b", Service::SetActive, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("GetActiveTime", "", "u", Service::GetActiveTime, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("SimulateUserActivity", "", "", Service::SimulateUserActivity, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_SIGNAL("ActiveChanged", "b", 0),
    SD_BUS_VTABLE_END,
};

const sd_bus_vtable Service::kControlVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Exit", "", "", Service::Exit, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Inhibitors", "", "a(ss)", Service::Inhibitors, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END,
};

bool Service::openBus() {
    int r = sd_bus_open_user(&bus_);
    if (r < 0) {
        // Said on a desktop only: a headless run has nobody to ask for no saver.
        const char* display = std::getenv("DISPLAY");
        const char* driver = std::getenv("ZPM_DRIVER");
        if (display && *display && !(driver && std::strcmp(driver, "headless") == 0))
            std::fprintf(stderr, "zeplo: no D-Bus session bus (%s); programs cannot inhibit the saver\n",
                         std::strerror(-r));
        bus_ = nullptr;
        return false;
    }
    for (const char* path : kPaths) {
        sd_bus_add_object_vtable(bus_, nullptr, path, kInterface, kVtable, this);
        sd_bus_add_object_vtable(bus_, nullptr, path, kControlInterface, kControlVtable, this);
    }
    r = sd_bus_request_name(bus_, kControlName, 0);
    if (r < 0) {
        std::fprintf(stderr,
                     "zeplo: %s is taken on the session bus (%s); zeplo --status cannot reach this saver\n",
                     kControlName, std::strerror(-r));
        bus_ = sd_bus_flush_close_unref(bus_);
        return false;
    }
    // Another screen saver or desktop may serve the standard name: the
    // control options still reach this one by its own.
    r = sd_bus_request_name(bus_, kService, 0);
    if (r < 0)
        std::fprintf(stderr,
                     "zeplo: %s is taken on the session bus (%s); programs cannot inhibit this saver\n",
                     kService, std::strerror(-r));
    return true;
}

void Service::openIdleTime() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return;
    int event = 0, error = 0;
    x_ = XOpenDisplay(nullptr);
    if (x_ && XScreenSaverQueryExtension(x_, &event, &error)) idle_ = XScreenSaverAllocInfo();
    if (x_ && !idle_) {
        XCloseDisplay(x_);
        x_ = nullptr;
    }
}

bool Service::start() {
    if (!openBus()) return false;
    // Kept open for the life of the process: the monitor may still wake us
    // while the service stops.
    if (g_wake.load() < 0) g_wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (sd_event_new(&event_) < 0 || sd_bus_attach_event(bus_, event_, SD_EVENT_PRIORITY_NORMAL) < 0 ||
        sd_event_add_io(event_, &wakeSource_, g_wake.load(), EPOLLIN, Woken, this) < 0 ||
        sd_event_add_time_relative(event_, &timer_, CLOCK_MONOTONIC, 0, kAccuracyUs, TimerDue, this) < 0) {
        std::fputs("zeplo: the session bus service could not start its event loop\n", stderr);
        stop();
        return false;
    }
    sd_event_source_set_enabled(timer_, SD_EVENT_OFF);
    sd_bus_match_signal(bus_, nullptr, nullptr, "/org/freedesktop/DBus/Local", "org.freedesktop.DBus.Local",
                        "Disconnected", BusLost, this);
    openIdleTime();
    // The watcher was started just before; its first count may not be noted yet.
    ULONG none = 0;
    g_idleCountSince.compare_exchange_strong(none, DosQueryMilliseconds());
    seenChanges_ = g_visibilityChanges.load();
    active_ = SaverVisible();
    if (active_) activeSinceMs_ = DosQueryMilliseconds();
    evaluate();
    thread_ = std::thread([this] { run(); });
    return true;
}

void Service::stop() {
    if (thread_.joinable()) {
        stopping_ = true;
        Wake();
        thread_.join();
    }
    for (auto& [cookie, in] : inhibitors_) sd_bus_track_unref(in.track);
    inhibitors_.clear();
    holding_ = false;
    g_saverInhibited = false;
    timer_ = sd_event_source_unref(timer_);
    wakeSource_ = sd_event_source_unref(wakeSource_);
    if (bus_) sd_bus_detach_event(bus_);
    bus_ = sd_bus_flush_close_unref(bus_);
    event_ = sd_event_unref(event_);
    if (idle_) XFree(idle_);
    if (x_) XCloseDisplay(x_);
    idle_ = nullptr;
    x_ = nullptr;
}

void Service::run() {
    if (!stopping_) sd_event_loop(event_);
}

int Service::Woken(sd_event_source*, int fd, uint32_t, void* self) {
    auto* s = static_cast<Service*>(self);
    uint64_t n = 0;
    [[maybe_unused]] ssize_t got = ::read(fd, &n, sizeof n);
    if (s->stopping_) return sd_event_exit(s->event_, 0);
    s->evaluate();
    return 0;
}

int Service::TimerDue(sd_event_source*, uint64_t, void* self) {
    static_cast<Service*>(self)->evaluate();
    return 0;
}

void Service::arm(ULONG inMs) {
    sd_event_source_set_time_relative(timer_, uint64_t(inMs) * 1000u);
    sd_event_source_set_enabled(timer_, SD_EVENT_ONESHOT);
}

// Everything the thread does besides answering calls: after a wake from the
// show/hide path, a timer, or a change of the inhibits.
void Service::evaluate() {
    catchUpVisibility();
    if (!idle_) return;
    if (active_)
        whileShown();
    else
        whileHidden(DosQueryMilliseconds());
}

void Service::catchUpVisibility() {
    unsigned changes = g_visibilityChanges.load();
    unsigned n = changes - seenChanges_;
    seenChanges_ = changes;
    bool now = SaverVisible();
    if (now != active_) {
        active_ = now;
        if (now) {
            activeSinceMs_ = DosQueryMilliseconds();
            shownIdleMs_ = 0;
            shownLookMs_ = activeSinceMs_;
        } else {
            checked_ = false;
        }
        emitActiveChanged(now);
    } else if (n >= 2) {
        // Shown and hidden again (or the reverse) between two looks.
        emitActiveChanged(!now);
        emitActiveChanged(now);
    }
}

bool Service::serverIdle(ULONG* ms) {
    if (!idle_ || !XScreenSaverQueryInfo(x_, DefaultRootWindow(x_), idle_)) return false;
    *ms = ULONG(idle_->idle);
    return true;
}

void Service::whileShown() {
    if (holding_) {
        holding_ = false;
        publish();
    }
    ULONG idle = 0, now = DosQueryMilliseconds();
    if (serverIdle(&idle)) {
        // It only grows until input or a reset; input has hidden the saver
        // already, so taking it again changes nothing.
        if (idle + kSlackMs < shownIdleMs_ + (now - shownLookMs_)) userActivity();
        shownIdleMs_ = idle;
        shownLookMs_ = now;
    }
    arm(kShownPollMs);
}

void Service::whileHidden(ULONG now) {
    sd_event_source_set_enabled(timer_, SD_EVENT_OFF);
    // Nothing comes by time-out while a program asks for no saver; the end
    // of its inhibit looks again.
    if (!inhibitors_.empty()) return;
    // A time-out of weeks (a negative /T wraps to one) is never reached.
    ULONG timeout = ULONG(std::clamp<uint64_t>(uint64_t(IdleLimit.load()) * kTickMs, kTickMs, kNeverMs));
    ULONG ahead = std::min(kAheadMs, timeout / 2);
    if (holding_ && LONG(holdUntilMs_ - now) > 0) return arm(holdUntilMs_ - now);
    ULONG since = IdleCountSince();
    bool due = IdleFlag != 0;
    ULONG counted = now - since;
    if (!due && counted + ahead < timeout) return arm(timeout - ahead - counted);
    if (holding_ || !checked_ || checkedSince_ != since) {
        checked_ = true;
        checkedSince_ = since;
        ULONG server = 0;
        bool resetSince =
            serverIdle(&server) && server + kSlackMs < std::min(due ? timeout : counted, timeout);
        holding_ = resetSince;
        publish();
        if (holding_) {
            holdUntilMs_ = now + (timeout - server);
            return arm(timeout - server);
        }
    }
    // Due, or about to be: it shows (which wakes us) unless a corner keeps
    // it away; look again before a new count could reach the time-out.
    arm(timeout - ahead);
}

// The monitor reads these on its next pass.
void Service::publish() {
    g_saverInhibited = !inhibitors_.empty() || holding_;
    WakeActivationMonitor();
}

void Service::emitActiveChanged(bool active) {
    for (const char* path : kPaths)
        sd_bus_emit_signal(bus_, path, kInterface, "ActiveChanged", "b", int(active));
}

void Service::userActivity() {
    g_activateAsked = false;
    g_deactivateAsked = true;
    if (g_hsemInput) DosSemClear(g_hsemInput);  // as the hook does on input
    WakeActivationMonitor();
}

void Service::dropInhibitor(uint32_t cookie) {
    auto it = inhibitors_.find(cookie);
    if (it == inhibitors_.end()) return;
    sd_bus_track_unref(it->second.track);
    inhibitors_.erase(it);
    // A saver that is due would come at once: held until the server's idle
    // time is looked at, so a reset during the inhibit still counts.
    if (inhibitors_.empty() && idle_ && !active_) {
        holding_ = true;
        holdUntilMs_ = DosQueryMilliseconds();
    }
    publish();
    evaluate();
}

int Service::Inhibit(sd_bus_message* m, void* self, sd_bus_error*) {
    auto* s = static_cast<Service*>(self);
    const char *app = nullptr, *reason = nullptr;
    int r = sd_bus_message_read(m, "ss", &app, &reason);
    if (r < 0) return r;
    uint32_t cookie = s->nextCookie_++;
    if (cookie == 0) cookie = s->nextCookie_++;
    Inhibitor in{app, reason, nullptr};
    r = sd_bus_track_new(s->bus_, &in.track, CallerLeft, s);
    if (r < 0) return r;
    r = sd_bus_track_add_sender(in.track, m);
    if (r < 0) {
        sd_bus_track_unref(in.track);
        return r;
    }
    s->inhibitors_[cookie] = in;
    s->publish();
    s->evaluate();
    return sd_bus_reply_method_return(m, "u", cookie);
}

int Service::CallerLeft(sd_bus_track* track, void* self) {
    auto* s = static_cast<Service*>(self);
    for (auto& [cookie, in] : s->inhibitors_)
        if (in.track == track) {
            s->dropInhibitor(cookie);
            break;
        }
    return 0;
}

// The bus went away (the session's dbus-daemon ended): no caller can end
// its inhibit any more, so none holds (sd-bus ends the tracks as well; this
// does not depend on it).  Resets still count.
int Service::BusLost(sd_bus_message*, void* self, sd_bus_error*) {
    auto* s = static_cast<Service*>(self);
    std::fputs("zeplo: lost the D-Bus session bus; programs cannot inhibit the saver any more\n", stderr);
    while (!s->inhibitors_.empty()) s->dropInhibitor(s->inhibitors_.begin()->first);
    return 0;
}

int Service::UnInhibit(sd_bus_message* m, void* self, sd_bus_error* err) {
    auto* s = static_cast<Service*>(self);
    uint32_t cookie = 0;
    int r = sd_bus_message_read(m, "u", &cookie);
    if (r < 0) return r;
    if (!s->inhibitors_.count(cookie))
        return sd_bus_error_setf(err, SD_BUS_ERROR_INVALID_ARGS, "No inhibit has the cookie %u", cookie);
    s->dropInhibitor(cookie);
    return sd_bus_reply_method_return(m, "");
}

int Service::GetActive(sd_bus_message* m, void*, sd_bus_error*) {
    return sd_bus_reply_method_return(m, "b", int(SaverVisible()));
}

int Service::SetActive(sd_bus_message* m, void* self, sd_bus_error*) {
    auto* s = static_cast<Service*>(self);
    int on = 0;
    int r = sd_bus_message_read(m, "b", &on);
    if (r < 0) return r;
    if (on) {
        g_activateAsked = true;
        WakeActivationMonitor();
    } else {
        s->userActivity();
    }
    return sd_bus_reply_method_return(m, "b", 1);
}

int Service::GetActiveTime(sd_bus_message* m, void* self, sd_bus_error*) {
    auto* s = static_cast<Service*>(self);
    s->catchUpVisibility();
    uint32_t seconds = s->active_ ? uint32_t((DosQueryMilliseconds() - s->activeSinceMs_) / 1000) : 0;
    return sd_bus_reply_method_return(m, "u", seconds);
}

int Service::SimulateUserActivity(sd_bus_message* m, void* self, sd_bus_error*) {
    static_cast<Service*>(self)->userActivity();
    return sd_bus_reply_method_return(m, "");
}

int Service::Exit(sd_bus_message* m, void*, sd_bus_error*) {
    int r = sd_bus_reply_method_return(m, "");
    // The orderly end of a close signal: the settings are written.
    ::kill(::getpid(), SIGTERM);
    return r;
}

int Service::Inhibitors(sd_bus_message* m, void* self, sd_bus_error*) {
    auto* s = static_cast<Service*>(self);
    sd_bus_message* reply = nullptr;
    int r = sd_bus_message_new_method_return(m, &reply);
    if (r >= 0) r = sd_bus_message_open_container(reply, 'a', "(ss)");
    for (auto it = s->inhibitors_.begin(); r >= 0 && it != s->inhibitors_.end(); ++it)
        r = sd_bus_message_append(reply, "(ss)", it->second.app.c_str(), it->second.reason.c_str());
    if (r >= 0) r = sd_bus_message_close_container(reply);
    if (r >= 0) r = sd_bus_send(nullptr, reply, nullptr);
    sd_bus_message_unref(reply);
    return r;
}

// The client side: one call to the running saver.
class Client {
public:
    ~Client() { sd_bus_flush_close_unref(bus_); }
    bool open() {
        int r = sd_bus_open_user(&bus_);
        if (r < 0) std::fprintf(stderr, "zeplo: no D-Bus session bus (%s)\n", std::strerror(-r));
        return r >= 0;
    }
    // The unique name that owns `name`, empty when none.
    std::string owner(const char* name) {
        sd_bus_creds* creds = nullptr;
        const char* unique = nullptr;
        std::string found;
        if (sd_bus_get_name_creds(bus_, name, SD_BUS_CREDS_UNIQUE_NAME, &creds) >= 0 &&
            sd_bus_creds_get_unique_name(creds, &unique) >= 0 && unique)
            found = unique;
        sd_bus_creds_unref(creds);
        return found;
    }
    // The reply, or null with the reason on stderr.
    sd_bus_message* call(const char* interface, const char* method, const char* types, ...) {
        sd_bus_error err = SD_BUS_ERROR_NULL;
        sd_bus_message *msg = nullptr, *reply = nullptr;
        int r = sd_bus_message_new_method_call(bus_, &msg, kControlName, kPaths[0], interface, method);
        if (r >= 0 && types && *types) {
            va_list ap;
            va_start(ap, types);
            r = sd_bus_message_appendv(msg, types, ap);
            va_end(ap);
        }
        if (r >= 0) r = sd_bus_call(bus_, msg, 0, &err, &reply);
        sd_bus_message_unref(msg);
        if (r < 0) {
            if (sd_bus_error_has_name(&err, SD_BUS_ERROR_SERVICE_UNKNOWN) ||
                sd_bus_error_has_name(&err, SD_BUS_ERROR_NAME_HAS_NO_OWNER))
                std::fprintf(stderr,
                             "zeplo: no screen saver is running on the session bus (a zeplo still "
                             "showing its main dialog is not watching yet)\n");
            else
                std::fprintf(stderr, "zeplo: %s failed: %s\n", method,
                             err.message ? err.message : std::strerror(-r));
            sd_bus_error_free(&err);
            return nullptr;
        }
        return reply;
    }

private:
    sd_bus* bus_ = nullptr;
};

int PrintStatus(Client& c) {
    sd_bus_message* reply = c.call(kInterface, "GetActive", "");
    if (!reply) return 1;
    int active = 0;
    sd_bus_message_read(reply, "b", &active);
    sd_bus_message_unref(reply);
    uint32_t seconds = 0;
    if (active && (reply = c.call(kInterface, "GetActiveTime", ""))) {
        sd_bus_message_read(reply, "u", &seconds);
        sd_bus_message_unref(reply);
    }
    if (active)
        std::printf("active for %u s\n", seconds);
    else
        std::printf("inactive\n");
    if ((reply = c.call(kControlInterface, "Inhibitors", ""))) {
        if (sd_bus_message_enter_container(reply, 'a', "(ss)") > 0) {
            const char *app = nullptr, *reason = nullptr;
            while (sd_bus_message_read(reply, "(ss)", &app, &reason) > 0)
                std::printf("inhibited by %s: %s\n", app, reason);
        }
        sd_bus_message_unref(reply);
    }
    std::string standard = c.owner(kService);
    if (standard != c.owner(kControlName))
        std::printf("%s\n", standard.empty()
                                ? "org.freedesktop.ScreenSaver is not served: programs cannot inhibit "
                                  "this saver"
                                : "org.freedesktop.ScreenSaver belongs to another program: inhibits "
                                  "there do not reach this saver");
    return 0;
}

}  // namespace

void StartDesktopBus() { g_service.start(); }
void StopDesktopBus() { g_service.stop(); }

void NoteIdleCountStart() { g_idleCountSince = DosQueryMilliseconds(); }

void NoteSaverVisibility() {
    g_visibilityChanges.fetch_add(1);
    Wake();
}

int RunControlCommand(int argc, char** argv) {
    if (argc != 2) return -1;
    std::string opt = argv[1];
    if (opt != "--activate" && opt != "--deactivate" && opt != "--exit" && opt != "--status") return -1;
    Client c;
    if (!c.open()) return 1;
    if (opt == "--status") return PrintStatus(c);
    sd_bus_message* reply = opt == "--exit" ? c.call(kControlInterface, "Exit", "")
                                            : c.call(kInterface, "SetActive", "b", int(opt == "--activate"));
    if (!reply) return 1;
    sd_bus_message_unref(reply);
    return 0;
}
