// stage.h — the platform side of a preview: the environment the platform
// starts with, the saver-like frame window the renderer draws into, reading
// the screen back, and pacing the live window.
#pragma once

#include <string>

#include "cmdline.h"
#include "image.h"
#include "pm/pm.h"

namespace preview {

// Sets what the platform reads when it starts (driver, screen size, profile,
// module search path).  Call before any platform call.  The throw-away
// profile is removed by the destructor.
class Environment {
public:
    ~Environment();
    bool prepare(PreviewOptions& options, std::string& error);

private:
    std::string tempDir_;
};

class Stage {
public:
    ~Stage();
    bool open(const PreviewOptions& options, const std::string& title, std::string& error);
    HAB hab() const { return hab_; }
    // The window the renderer draws into: the frame's client, which covers
    // the frame exactly (a frame's own PS is clipped by its client).
    HWND window() const { return client_; }

    // Before the first frame: black for a module that expects a cleared
    // window, else the picture (if any) as the screen it draws over; the
    // caller leaves out the black when a picture is given.
    void prepare(bool eraseFirst, const Image* background);
    Image capture();
    // Writes what the window shows as an RGB PNG.
    bool writePng(const std::string& path, std::string& error);
    // Serves the queue; false once the user asked to stop (key, click, close).
    bool pump();

private:
    HAB hab_ = 0;
    HMQ hmq_ = 0;
    HWND frame_ = 0, client_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace preview
