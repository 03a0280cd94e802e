// session.h — the platform side of a check: a headless screen a little
// larger than the window, a throw-away profile, a saver-like window at the
// lower left, and the screen around it painted with a pattern so that
// anything a module draws outside the window shows.
#pragma once

#include <string>
#include <vector>

#include "pm/pm.h"
#include "pm/testing_gpi.h"

namespace modcheck {

class Session {
public:
    ~Session();
    // Before any platform call: headless driver, screen size, profile.
    bool prepare(int maxWidth, int maxHeight, std::string& error);
    bool open(std::string& error);

    HAB hab() const { return hab_; }
    HMQ hmq() const { return hmq_; }
    HWND frame() const { return frame_; }
    HWND window() const { return client_; }
    const std::string& profilePath() const { return profile_; }

    // Sizes the window, paints the pattern around it and blanks it (the
    // host's activation); remembers the screen for outsideChanges().
    void activate(int width, int height);
    // Blanks the window again, as the host does at each activation.
    void blank();
    // Pels outside the window that differ from the pattern; the first one in
    // *first (screen coordinates, y up).
    long outsideChanges(POINTL* first);
    // Serves this thread's queue (paint requests a module caused).
    void pump();

    static ZPMGPIOBJECTS Objects();

private:
    std::vector<ULONG> readScreen();

    std::string dir_, profile_;
    HAB hab_ = 0;
    HMQ hmq_ = 0;
    HWND frame_ = 0, client_ = 0;
    LONG screenW_ = 0, screenH_ = 0;
    int width_ = 0, height_ = 0;
    std::vector<ULONG> pattern_;
};

}  // namespace modcheck
