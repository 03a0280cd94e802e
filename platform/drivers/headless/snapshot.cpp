// snapshot.cpp — what the headless display shows, and that picture as a PNG
// file.  The picture is the driver's own, made of what was presented to it,
// as a real display's would be; a snapshot first has the window core present
// what is still pending, so it shows everything drawn before it was asked.
#include <algorithm>
#include <mutex>

#include "drivers/headless/headless.h"
#include "drivers/pngfile.h"

namespace zpm::headless {
namespace {

struct Picture {
    std::mutex m;
    Surface shown;
};

Picture& P() {
    static Picture* p = new Picture;  // presented to until the process ends
    return *p;
}

}  // namespace

void Show(const Rect* rects, int n, const Surface& screen) {
    Picture& p = P();
    std::lock_guard<std::mutex> g(p.m);
    if (p.shown.width() != screen.width() || p.shown.height() != screen.height())
        p.shown.resizeKeeping(screen.width(), screen.height());  // as the framebuffer does
    for (int i = 0; i < n; ++i) {
        const Rect r = rects[i].intersect(screen.bounds());
        if (r.empty()) continue;
        for (int32_t y = r.y0; y < r.y1; ++y)
            std::copy(screen.row(y) + r.x0, screen.row(y) + r.x1, p.shown.row(y) + r.x0);
    }
}

bool Snapshot(const std::string& path) {
    if (Platform().presentNow) Platform().presentNow();
    // Encoding is slow; it works on a copy so presenting need not wait for it.
    Surface copy;
    {
        Picture& p = P();
        std::lock_guard<std::mutex> g(p.m);
        copy = p.shown;
    }
    if (copy.width() == 0 && DriverIsOpen())
        copy.resize(TheDriver().screenWidth(), TheDriver().screenHeight());
    return WritePngFile(path, copy, copy.bounds());
}

}  // namespace zpm::headless
