// desktopbus.cpp — org.freedesktop.ScreenSaver on the session bus (sd-bus),
// served by a thread of its own, and the command line's control options.
//
// An inhibit is tracked by its caller's unique name, so it ends when the
// caller leaves the bus, whether or not it said UnInhibit.  The same thread
// watches the X server's screen-saver idle time: when it goes back without
// us seeing why, something called XResetScreenSaver (a video player, `xset
// s reset`), which counts as input like the hook's.
#include "desktopbus.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "hoststate.h"

std::atomic<bool> g_saverInhibited{false};
std::atomic<bool> g_activateAsked{false};
std::atomic<bool> g_deactivateAsked{false};

namespace {

constexpr const char kService[] = "org.freedesktop.ScreenSaver";
constexpr const char kInterface[] = "org.freedesktop.ScreenSaver";
constexpr const char* kPaths[] = {"/org/freedesktop/ScreenSaver", "/ScreenSaver"};
// What the standard interface lacks, for `zeplo --exit` and `--status`.
constexpr const char kControlInterface[] = "org.zeplo.Saver";
constexpr int kPollMs = 250;        // the saver's visibility, for ActiveChanged
constexpr ULONG kIdlePollMs = 250;  // the X server's idle time: well under a time-out

struct Inhibitor {
    std::string app, reason;
    sd_bus_track* track = nullptr;
};

class Service {
public:
    bool start();
    void stop();

private:
    void run();
    void watchSaver();
    void watchIdleTime();
    void emitActiveChanged(bool active);
    void dropInhibitor(uint32_t cookie);
    void userActivity();

    static int Inhibit(sd_bus_message*, void*, sd_bus_error*);
    static int UnInhibit(sd_bus_message*, void*, sd_bus_error*);
    static int GetActive(sd_bus_message*, void*, sd_bus_error*);
    static int SetActive(sd_bus_message*, void*, sd_bus_error*);
    static int GetActiveTime(sd_bus_message*, void*, sd_bus_error*);
    static int SimulateUserActivity(sd_bus_message*, void*, sd_bus_error*);
    static int Exit(sd_bus_message*, void*, sd_bus_error*);
    static int Inhibitors(sd_bus_message*, void*, sd_bus_error*);
    static int CallerLeft(sd_bus_track*, void*);
    static const sd_bus_vtable kVtable[];
    static const sd_bus_vtable kControlVtable[];

    sd_bus* bus_ = nullptr;
    int wake_ = -1;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::map<uint32_t, Inhibitor> inhibitors_;
    uint32_t nextCookie_ = 1;
    bool active_ = false;
    ULONG activeSinceMs_ = 0;
    Display* x_ = nullptr;  // for the idle time only
    XScreenSaverInfo* idle_ = nullptr;
    unsigned long lastIdleMs_ = 0;
    ULONG nextIdlePollMs_ = 0;
};

Service g_service;

bool SaverVisible() { return g_hwndSaver && WinIsWindowVisible(g_hwndSaver); }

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

bool Service::start() {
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
    r = sd_bus_request_name(bus_, kService, 0);
    if (r < 0) {
        std::fprintf(stderr,
                     "zeplo: %s is taken on the session bus (%s); programs cannot inhibit this saver\n",
                     kService, std::strerror(-r));
        bus_ = sd_bus_flush_close_unref(bus_);
        return false;
    }
    wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (const char* display = std::getenv("DISPLAY"); display && *display) {
        int event = 0, error = 0;
        x_ = XOpenDisplay(nullptr);
        if (x_ && XScreenSaverQueryExtension(x_, &event, &error)) idle_ = XScreenSaverAllocInfo();
        if (x_ && !idle_) {
            XCloseDisplay(x_);
            x_ = nullptr;
        }
    }
    active_ = SaverVisible();
    thread_ = std::thread([this] { run(); });
    return true;
}

void Service::stop() {
    if (!thread_.joinable()) return;
    stopping_ = true;
    uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(wake_, &one, sizeof one);
    thread_.join();
    for (auto& [cookie, in] : inhibitors_) sd_bus_track_unref(in.track);
    inhibitors_.clear();
    g_saverInhibited = false;
    bus_ = sd_bus_flush_close_unref(bus_);
    if (idle_) XFree(idle_);
    if (x_) XCloseDisplay(x_);
    idle_ = nullptr;
    x_ = nullptr;
    ::close(wake_);
    wake_ = -1;
}

void Service::run() {
    while (!stopping_) {
        for (;;) {
            int r = sd_bus_process(bus_, nullptr);
            if (r <= 0) break;
        }
        watchSaver();
        watchIdleTime();
        pollfd fds[2] = {{sd_bus_get_fd(bus_), short(sd_bus_get_events(bus_)), 0}, {wake_, POLLIN, 0}};
        int wait = kPollMs;
        uint64_t usec = 0;
        if (sd_bus_get_timeout(bus_, &usec) > 0 && usec != UINT64_MAX) {
            timespec ts{};
            clock_gettime(CLOCK_MONOTONIC, &ts);
            uint64_t now = uint64_t(ts.tv_sec) * 1000000u + uint64_t(ts.tv_nsec) / 1000u;
            int left = usec > now ? int((usec - now + 999) / 1000) : 0;
            if (left < wait) wait = left;
        }
        if (::poll(fds, 2, wait) < 0 && errno != EINTR) break;
    }
}

void Service::watchSaver() {
    bool now = SaverVisible();
    if (now == active_) return;
    active_ = now;
    if (now) activeSinceMs_ = DosQueryMilliseconds();
    emitActiveChanged(now);
}

void Service::emitActiveChanged(bool active) {
    for (const char* path : kPaths)
        sd_bus_emit_signal(bus_, path, kInterface, "ActiveChanged", "b", int(active));
}

void Service::watchIdleTime() {
    if (!idle_) return;
    ULONG now = DosQueryMilliseconds();
    if (LONG(now - nextIdlePollMs_) < 0) return;
    nextIdlePollMs_ = now + kIdlePollMs;
    if (!XScreenSaverQueryInfo(x_, DefaultRootWindow(x_), idle_)) return;
    // The idle time only grows until input or a reset; input has reached the
    // hook already, so treating it again changes nothing.
    if (idle_->idle < lastIdleMs_) userActivity();
    lastIdleMs_ = idle_->idle;
}

void Service::userActivity() {
    g_activateAsked = false;
    g_deactivateAsked = true;
    if (g_hsemInput) DosSemClear(g_hsemInput);  // as the hook does on input
}

void Service::dropInhibitor(uint32_t cookie) {
    auto it = inhibitors_.find(cookie);
    if (it == inhibitors_.end()) return;
    sd_bus_track_unref(it->second.track);
    inhibitors_.erase(it);
    g_saverInhibited = !inhibitors_.empty();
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
    g_saverInhibited = true;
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
    if (on)
        g_activateAsked = true;
    else
        s->userActivity();
    return sd_bus_reply_method_return(m, "b", 1);
}

int Service::GetActiveTime(sd_bus_message* m, void* self, sd_bus_error*) {
    auto* s = static_cast<Service*>(self);
    s->watchSaver();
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
    // The reply, or null with the reason on stderr.
    sd_bus_message* call(const char* interface, const char* method, const char* types, ...) {
        sd_bus_error err = SD_BUS_ERROR_NULL;
        sd_bus_message *msg = nullptr, *reply = nullptr;
        int r = sd_bus_message_new_method_call(bus_, &msg, kService, kPaths[0], interface, method);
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
                std::fprintf(stderr, "zeplo: no screen saver is running on the session bus\n");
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
    return 0;
}

}  // namespace

void StartDesktopBus() { g_service.start(); }
void StopDesktopBus() { g_service.stop(); }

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
