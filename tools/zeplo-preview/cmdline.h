// cmdline.h — the command line of zeplo-preview, parsed into PreviewOptions.
#pragma once

#include <optional>
#include <string>

namespace preview {

enum class Source { Module, Algorithm };

struct PreviewOptions {
    Source source = Source::Module;
    std::string module = "ZEPQIX";  // name searched in LIBPATH, or a path to NAME.DLL
    bool moduleGiven = false;
    long algorithm = 0;  // with Source::Algorithm
    long param = 0;
    long frames = 3000;
    bool framesGiven = false;
    int width = 640, height = 480;
    std::string png;  // empty = none
    std::string gif;
    long every = 10;          // GIF: every k-th frame
    std::string profile;      // empty = a throw-away profile
    std::string background;   // PNG shown first as the screen, whatever the erase flag
    std::string gallery;      // folder for one picture of every module and algorithm
    bool window = false;      // live on X11
    std::optional<long> fps;  // default ZEPLO_FPS, else 60
    bool help = false;
};

// Fills `out`, or returns false with a message naming the bad argument.
bool ParseCommandLine(int argc, char** argv, PreviewOptions& out, std::string& error);

// "640x480" -> 640, 480; each side 1 to kMaxSide.
inline constexpr int kMaxSide = 8192;
bool ParseSize(const std::string& text, int& width, int& height);

extern const char kUsage[];

}  // namespace preview
