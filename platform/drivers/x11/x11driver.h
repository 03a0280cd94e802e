// x11driver.h — the x11 display driver: the platform's screen on a real X
// server.
//
// One Xlib connection (XInitThreads) guarded by one mutex serves every
// thread; the platform's input thread sleeps in poll() on the connection and
// a wake pipe without holding the mutex.  A thread that made a round trip may
// have pulled events into Xlib's queue behind the poller's back, so every
// locked section ends by nudging the poller when events wait there.
//
// Start reading at x11driver.cpp (opening the display); windows.cpp shows
// top-level windows, present.cpp pushes pixels, input.cpp and rawinput.cpp
// turn events into InputEvents, pointer.cpp does pointer, keyboard and bell,
// grabs.cpp holds the input while the saver shows, randr.cpp follows the
// screen's size and knows its monitors and dpi.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <array>
#include <atomic>
#include <bitset>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "drivers/driver.h"
#include "drivers/x11/frameimage.h"
#include "drivers/x11/pixels.h"

namespace zpm::x11 {

// A platform top-level window and the X window that shows it.
struct TopLevel {
    enum class Kind : uint8_t { Saver, Managed };
    TopLevelInfo info;
    Kind kind = Kind::Managed;
    Window xwin = 0;
    bool shown = false;   // the platform shows it
    bool mapped = false;  // the server reported it mapped
    Rect rows;            // the framebuffer area it shows
};

class X11Driver final : public Driver, public DriverTestPort {
public:
    // Opens the display named by DISPLAY; nullptr with a message on stderr
    // when it or a needed extension is missing.
    static std::unique_ptr<X11Driver> Open();
    ~X11Driver() override;

    const char* name() const override { return "x11"; }
    int32_t screenWidth() const override { return width_.load(); }
    int32_t screenHeight() const override { return height_.load(); }
    std::vector<RECTL> monitors() override;
    int dpi() override { return dpi_; }

    void topLevelShown(const TopLevelInfo&) override;
    void topLevelHidden(HWND) override;
    void topLevelChanged(const TopLevelInfo&) override;
    void topLevelRaised(HWND) override;
    void topLevelDestroyed(HWND) override;
    void topLevelFocused(HWND) override;

    void captureScreen(const Rect&, Surface&) override;
    void present(const Rect*, int, const Surface&) override;
    void stagePresent(const Rect*, int, const Surface&) override;
    void sendPresent() override;
    bool presentsRectanglesTogether() const override { return sharedImage_.load(); }

    bool queryPointer(int32_t* x, int32_t* y) override;
    void setPointerPos(int32_t, int32_t) override;
    void setPointerVisible(bool) override;
    int16_t keyState(uint16_t) override;
    void beep(unsigned hz, unsigned ms) override;

    bool waitEvent(InputEvent* ev, int timeoutMs) override;
    void wake() override;
    int refreshRate() const override { return 60; }

    // The test port: what the driver did.
    DriverTestPort* testPort() override { return this; }
    bool cursorHidden() override;
    int cursorHidesOutstanding() override;
    unsigned long xWindowOf(HWND) override;
    bool usesSharedMemory() const override { return image_.sharedMemory(); }
    void sync() override;
    bool copyFramebuffer(uint32_t* px, int width, int height) override;

private:
    X11Driver() = default;
    bool connect();

    // A locked section of Xlib use; on leaving it wakes the poller when
    // events are queued in Xlib.  live() is false once the display is gone.
    class Session {
    public:
        explicit Session(X11Driver& d);
        ~Session();
        bool live() const;
        Session(const Session&) = delete;
        Session& operator=(const Session&) = delete;

    private:
        X11Driver& d_;
        std::lock_guard<std::mutex> lock_;
    };
    void nudge();

    // windows.cpp
    TopLevel* find(HWND);
    TopLevel* findByWindow(Window);
    void createWindow(TopLevel&);
    void setManagedProperties(TopLevel&);
    void setTitle(TopLevel&);
    void mapWindow(TopLevel&);
    void focusNow(TopLevel&);
    void giveFocusBack(TopLevel&);
    bool windowManagerRunning();
    Rect rowsOf(const RECTL&) const;

    // input.cpp
    void pump(std::vector<Rect>* exposed);
    void handleCore(XEvent&, std::vector<Rect>* exposed);
    void handleKey(XEvent&);
    InputEvent windowEvent(InputEvent::Kind, const TopLevel&, int wx, int wy) const;
    bool lostConnection();
    // Safe inside Xlib (from the I/O error handler): flags, message, wake.
    void connectionLost();

    // rawinput.cpp
    void handleRaw(int evtype, const XIRawEvent*);
    void flushMotion(uint32_t now);
    void placeMotion(const XIDeviceEvent*);
    void runTimers(uint32_t now);
    int msToNextTimer(uint32_t now) const;
    InputEvent hookEvent(InputEvent::Kind, uint32_t now);
    void describeKey(unsigned keycode, InputEvent* ev);
    bool keyIsDown(unsigned keycode);

    // pointer.cpp
    void applyBlankCursor(Window);

    // randr.cpp
    void openRandr();
    bool handleScreenEvent(XEvent&);
    void readDpi();

    // grabs.cpp
    void grabInput(TopLevel&);
    void endGrabs(Window);
    bool tryGrabs(Window, bool ownerEvents);
    void releaseGrabs();
    bool inputIsDown();
    void inputReleased();
    void runGrabTimer(uint32_t now);
    int msToGrabTimer(uint32_t now) const;

    Display* dpy_ = nullptr;
    std::string displayName_;
    int screen_ = 0;
    Window root_ = 0;
    // Written by the input thread with the mutex held; read by any thread.
    std::atomic<int32_t> width_{0}, height_{0};
    int rrEvent_ = -1;         // first RandR event number; -1 without RandR
    bool rrMonitors_ = false;  // RandR 1.5: XRRGetMonitors
    int dpi_ = 96;
    Visual* visual_ = nullptr;
    int depth_ = 0;
    PixelFormat format_;
    GC gc_ = nullptr;
    int xiOpcode_ = -1;
    bool xfixes_ = false;
    FrameImage image_;
    std::atomic<bool> sharedImage_{false};  // image_ is in shared memory; read without the mutex
    // Copied into image_ by stagePresent, put by sendPresent: per X window,
    // its damaged parts (window coordinates) and their bounding box in the
    // framebuffer, whose origin (ox, oy) is the window's.  sentDirect_:
    // stagePresent sent rectangles that still need a flush.
    struct Put {
        Window xwin;
        std::vector<XRectangle> parts;
        Rect box;
        int ox, oy;
    };
    std::vector<Put> staged_;
    bool sentDirect_ = false;

    struct Atoms {
        Atom wmProtocols, wmDeleteWindow, netWmName, utf8String, motifHints, netWmWindowType, netWmTypeDialog,
            netWmTypeNormal, netWmPid;
    } atoms_{};

    std::mutex mu_;
    std::atomic<bool> dead_{false};
    std::atomic<bool> lossDelivered_{false};  // ConnectionLost handed to the platform
    std::map<HWND, TopLevel> tops_;
    HWND pendingFocus_ = 0;
    Window previousFocus_ = 0;  // another application's focus the saver took
    bool cursorHidden_ = false;
    int hidesOutstanding_ = 0;
    Cursor blankCursor_ = 0;
    struct Grabs {
        Window window = 0;  // the grab window: the saver's, or the root while lingering
        bool keyboard = false, pointer = false;
        bool retrying = false;   // another client held one; tried again until retryUntil
        bool lingering = false;  // the saver hid with input down; released once it is up
        uint32_t retryUntil = 0, nextMs = 0;
    } grabs_;

    int wakeRead_ = -1, wakeWrite_ = -1;
    std::atomic<bool> wakeRequested_{false};

    // Input state, touched only by the input thread (inside waitEvent).
    std::deque<InputEvent> pending_;
    std::bitset<256> coreDown_;  // keys down in our windows, for repeats
    bool motionPending_ = false;
    uint32_t lastMotionQuery_ = 0;
    int32_t lastX_ = 0, lastY_ = 0;
    // The pending motion's position came with it (placeMotion): no query.
    bool placed_ = false;
    HWND placedWindow_ = 0;
    int16_t placedShifts_ = 0;
    struct Repeat {
        unsigned keycode = 0;
        InputEvent key;
        uint32_t nextMs = 0;
        uint32_t intervalMs = 40;
    };
    std::optional<Repeat> repeat_;
    std::bitset<256> rawDown_;
};

}  // namespace zpm::x11
