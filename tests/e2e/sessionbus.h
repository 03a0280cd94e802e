// sessionbus.h — a session bus of the test's own (dbus-daemon), and a client
// of it that holds inhibits for as long as it stays connected, owns names
// and records the saver's ActiveChanged signals.
#pragma once

#include <signal.h>
#include <systemd/sd-bus.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace hosttest {

// Runs the daemon behind a pipe and reads back the two lines it prints, first its address, then
// its pid. If it prints nothing, address stays empty, which the fixture checks before using the
// bus.
class PrivateBus {
public:
    explicit PrivateBus(const std::string& dir) {
        // exec replaces popen's shell and --nofork keeps the daemon in that process, so it is the
        // very child pclose waits for.
        std::string cmd =
            "exec dbus-daemon --session --nofork --print-address=1 --print-pid=1 --address=unix:path=" + dir +
            "/bus";
        out_ = popen(cmd.c_str(), "r");
        char line[512];
        if (out_ && std::fgets(line, sizeof line, out_))
            address = std::string(line, std::strcspn(line, "\n"));
        if (out_ && std::fgets(line, sizeof line, out_)) pid_ = std::atoi(line);
    }
    ~PrivateBus() { end(); }
    // Ends the daemon now (a session that goes away).
    void end() {
        // The signal must come before pclose, which blocks until the child exits. Clearing both
        // fields lets the destructor run after an explicit end().
        if (pid_ > 0) kill(pid_, SIGTERM);
        if (out_) pclose(out_);
        pid_ = 0;
        out_ = nullptr;
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;
    std::string address;

private:
    FILE* out_ = nullptr;
    pid_t pid_ = 0;
};

class BusClient {
public:
    explicit BusClient(const std::string& address) {
        if (sd_bus_new(&bus_) < 0) return;
        sd_bus_set_address(bus_, address.c_str());
        sd_bus_set_bus_client(bus_, 1);
        // The unref returns null, so a failed start leaves ok() false.
        if (sd_bus_start(bus_) < 0) bus_ = sd_bus_unref(bus_);
    }
    ~BusClient() { close(); }
    BusClient(const BusClient&) = delete;
    BusClient& operator=(const BusClient&) = delete;
    // Both unref calls accept null and return null, so closing twice is harmless.
    void close() {
        match_ = sd_bus_slot_unref(match_);
        bus_ = sd_bus_flush_close_unref(bus_);
    }
    bool ok() const { return bus_ != nullptr; }
    // Calls a method of the saver; false when it failed.
    template <typename... A>
    bool call(const char* method, const char* types, sd_bus_message** reply, A... args) {
        // The variadic arguments must match the types string, such as a uint32_t for "u". A null
        // reply discards the answer.
        sd_bus_error err = SD_BUS_ERROR_NULL;
        int r = sd_bus_call_method(bus_, "org.freedesktop.ScreenSaver", "/ScreenSaver",
                                   "org.freedesktop.ScreenSaver", method, &err, reply, types, args...);
        sd_bus_error_free(&err);
        return r >= 0;
    }
    // Returns 0 when the call fails; the caller tests for that.
    uint32_t inhibit() {
        sd_bus_message* reply = nullptr;
        uint32_t cookie = 0;
        if (call("Inhibit", "ss", &reply, "player", "a film")) sd_bus_message_read(reply, "u", &cookie);
        sd_bus_message_unref(reply);
        return cookie;
    }
    std::optional<bool> active() {
        sd_bus_message* reply = nullptr;
        // sd-bus stores a "b" as an int, so a C++ bool here would be overrun.
        int on = 0;
        bool ok = call("GetActive", "", &reply) && sd_bus_message_read(reply, "b", &on) >= 0;
        sd_bus_message_unref(reply);
        // Empty means no answer, as distinct from false; StartOnBus polls until a value comes.
        return ok ? std::optional<bool>(on != 0) : std::nullopt;
    }
    bool own(const char* name) { return sd_bus_request_name(bus_, name, 0) >= 0; }

    // Records ActiveChanged of /org/freedesktop/ScreenSaver into changes;
    // pump() reads what has arrived.
    bool watchActiveChanged() {
        // The match keeps this as its user data, so the object must stay in place until close()
        // drops the slot.
        return sd_bus_match_signal(bus_, &match_, nullptr, "/org/freedesktop/ScreenSaver",
                                   "org.freedesktop.ScreenSaver", "ActiveChanged", Changed, this) >= 0;
    }
    void pump() {
        // Stops at 0, nothing left to handle, or at an error; it does not wait for new messages.
        while (sd_bus_process(bus_, nullptr) > 0) {
        }
    }
    std::vector<bool> changes;

private:
    static int Changed(sd_bus_message* m, void* self, sd_bus_error*) {
        int on = 0;
        if (sd_bus_message_read(m, "b", &on) >= 0) static_cast<BusClient*>(self)->changes.push_back(on != 0);
        return 0;
    }
    sd_bus* bus_ = nullptr;
    sd_bus_slot* match_ = nullptr;
};

}  // namespace hosttest
