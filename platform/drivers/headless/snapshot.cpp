// snapshot.cpp — the framebuffer as a PNG file.
#include "core/lock.h"
#include "core/screen.h"
#include "drivers/headless/headless.h"
#include "drivers/pngfile.h"

namespace zpm::headless {

bool Snapshot(const std::string& path) {
    // Encoding is slow; it works on a copy so drawing need not wait for it.
    Surface copy;
    {
        SystemLock lk;
        copy = ScreenSurface();
    }
    return WritePngFile(path, copy, copy.bounds());
}

}  // namespace zpm::headless
