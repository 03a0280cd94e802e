// zeplo-preview — renders a Zeplo graphics module (or a draw-library
// algorithm) without the saver: headless to PNG and animated GIF, or live in
// an X11 window.  The steps: read the command line, set up the platform's
// environment, load the module, make the saver-like window, init, draw the
// frames, term, write the pictures.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "cmdline.h"
#include "gallery.h"
#include "image.h"
#include "renderer.h"
#include "stage.h"

using namespace preview;

namespace {

int Fail(const std::string& message, int code = 1) {
    std::fprintf(stderr, "zeplo-preview: %s\n", message.c_str());
    return code;
}

// The saver's own default pace (the host's activation monitor uses the same).
constexpr long kDefaultFramesPerSecond = 60;

long FramesPerSecond(const PreviewOptions& o) {
    if (o.fps) return *o.fps;
    if (const char* env = std::getenv("ZEPLO_FPS"); env && *env) {
        char* end = nullptr;
        const long v = std::strtol(env, &end, 10);
        if (*end == '\0' && v >= 0 && v <= 1000) return v;
        std::fprintf(stderr, "zeplo-preview: ignoring ZEPLO_FPS=%s (expected 0 to 1000)\n", env);
    }
    return kDefaultFramesPerSecond;
}

const char* StatusText(BYTE status) {
    switch (status) {
        case 1:
            return "Bitmap not found in DLL";
        case 2:
            return "Can't load resource DLL. Not in LIBPATH";
        case 3:
            return "Can't create bitmap HPS";
        default:
            return nullptr;
    }
}

}  // namespace

int main(int argc, char** argv) {
    PreviewOptions options;
    std::string error;
    if (!ParseCommandLine(argc, argv, options, error)) return Fail(error, 2);
    if (options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (!options.gallery.empty()) return RunGallery(options);
    const long fps = FramesPerSecond(options);

    Image background;
    if (!options.background.empty() && !ReadPng(options.background, background, error)) return Fail(error);

    Environment environment;
    if (!environment.prepare(options, error)) return Fail(error);

    auto renderer =
        options.source == Source::Module ? MakeModuleRenderer(options) : MakeAlgorithmRenderer(options);
    if (!renderer->open(error)) return Fail(error);

    Stage stage;
    if (!stage.open(options, "zeplo-preview: " + renderer->name(), error)) return Fail(error);
    // A picture given is the screen the saver covers, as with keep-screen: it
    // stays even for a module whose erase flag asks for black.
    const bool haveBackground = !background.pixels.empty();
    stage.prepare(renderer->erasesFirst() && !haveBackground, haveBackground ? &background : nullptr);

    GifWriter gif;
    if (!options.gif.empty()) {
        const long pace = fps > 0 ? fps : kDefaultFramesPerSecond;
        const int delay = int(std::max(2L, (options.every * 100 + pace / 2) / pace));
        const Image first = stage.capture();
        if (!gif.open(options.gif, first.width, first.height, delay, error)) return Fail(error);
    }

    // Live, without --frames, the preview runs until a key or a click.
    const long frames = options.window && !options.framesGiven ? -1 : options.frames;
    BYTE idleFlag = 1;
    int result = 0;
    renderer->begin(stage.hab(), stage.window());
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; frames < 0 || i < frames; ++i) {
        HPS hps = WinGetPS(stage.window());
        const BYTE status = renderer->frame(stage.hab(), hps, stage.window(), &idleFlag, i == 0);
        WinReleasePS(hps);
        if (const char* text = StatusText(status)) {
            result =
                Fail(renderer->name() + " stopped: \"" + text + "\" (status " + std::to_string(status) + ")");
            break;
        }
        if (!options.gif.empty() && i % options.every == 0 && !gif.add(stage.capture(), error)) {
            result = Fail(error);
            break;
        }
        if (!stage.pump()) break;
        if (options.window && fps > 0)
            std::this_thread::sleep_until(start + std::chrono::microseconds((i + 1) * 1000000 / fps));
    }
    renderer->end(stage.hab(), stage.window());

    if (result == 0 && !options.gif.empty() && !gif.close(error)) result = Fail(error);
    if (result == 0 && !options.png.empty() && !stage.writePng(options.png, error)) result = Fail(error);
    return result;
}
