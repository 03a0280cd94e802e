// cmdline.cpp — parses zeplo-preview's arguments.  Every value is checked
// here, so the rest of the program can trust PreviewOptions.
#include "cmdline.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace preview {

// Turns the arguments into a PreviewOptions in two stages. The loop takes them one at a time,
// using three lambdas that build on each other: value() fetches the next argument, while number()
// and text() check it before storing. Rules that involve several options wait until the loop is
// over, so the order in which the user typed them does not matter. The first problem ends the
// parse with a message, and options read before it stay stored.
const char kUsage[] =
    "usage: zeplo-preview [--module NAME] [--frames N] [--size WxH] [--png FILE]\n"
    "                     [--gif FILE [--every K]] [--profile PATH] [--window] [--fps N]\n"
    "       zeplo-preview --algorithm N [--param P] [--module ZEPDRAW] ...\n"
    "       zeplo-preview --gallery DIR [--size WxH] [--frames N]\n"
    "\n"
    "Renders a Zeplo graphics module (or one of the draw library's algorithms)\n"
    "through the module contract, headless, and writes the last frame as PNG\n"
    "and, on request, the run as an animated GIF; or shows it live on X11.\n"
    "\n"
    "  --module NAME     module to load: a name searched in LIBPATH (ZEPQIX,\n"
    "                    ZEPTRQX, ...) or a path to a .DLL file (default ZEPQIX)\n"
    "  --algorithm N     run draw-library algorithm N (0-26) instead; the module\n"
    "                    defaults to ZEPDRAW\n"
    "  --param P         the algorithm's parameter (default 0)\n"
    "  --gallery DIR     a PNG and a short GIF of every module and every\n"
    "                    algorithm there is, into DIR (made if missing)\n"
    "  --frames N        draw calls to make (default 3000; with --window: run\n"
    "                    until a key or click unless given)\n"
    "  --size WxH        screen size (default 640x480)\n"
    "  --png FILE        write the last frame as PNG\n"
    "  --gif FILE        write an animated GIF of every K-th frame\n"
    "  --every K         frames between GIF frames (default 10)\n"
    "  --profile PATH    user profile to read and write (default: a throw-away one)\n"
    "  --background FILE PNG shown first as the screen the saver covers (as with\n"
    "                    the saver's /K): the screen effects take it apart, and it\n"
    "                    stays under modules that would start on black\n"
    "  --window          show it live in an X11 window (needs DISPLAY)\n"
    "  --fps N           frames per second for --window (default ZEPLO_FPS or 60;\n"
    "                    0 = as fast as possible); also sets the GIF's pace\n"
    "  --help            this text\n";

namespace {

// Accepts a decimal number only if it uses up the whole text and lies within low to high, both
// included. An overflow shows only in errno, which is therefore cleared before the call.
bool ParseLong(const char* text, long low, long high, long& out) {
    if (!text || !*text) return false;
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || v < low || v > high) return false;
    out = v;
    return true;
}

}  // namespace

// Both sides are parsed into locals first, so width and height change together or not at all.
// "640x" fails because the part after the x is empty, and "640" because there is no x.
bool ParseSize(const std::string& text, int& width, int& height) {
    const auto x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    long w = 0, h = 0;
    if (!ParseLong(text.substr(0, x).c_str(), 1, kMaxSide, w)) return false;
    if (!ParseLong(text.substr(x + 1).c_str(), 1, kMaxSide, h)) return false;
    width = int(w);
    height = int(h);
    return true;
}

bool ParseCommandLine(int argc, char** argv, PreviewOptions& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Stepping i here makes the loop pass over the value. The value is not tested for a
        // leading dash, so "--png --gif" takes "--gif" as the file name.
        auto value = [&](const char*& v) {
            if (i + 1 >= argc) {
                error = "option " + arg + " needs a value";
                return false;
            }
            v = argv[++i];
            return true;
        };
        // The limits serve both the test and the message, so a caller's range cannot differ from
        // the one the user is told.
        auto number = [&](long low, long high, long& out) {
            const char* v = nullptr;
            if (!value(v)) return false;
            if (!ParseLong(v, low, high, out)) {
                error = "bad value '" + std::string(v) + "' for " + arg + ": expected a whole number from " +
                        std::to_string(low) + " to " + std::to_string(high);
                return false;
            }
            return true;
        };
        // An empty string in PreviewOptions means the option was not given, as the checks after
        // the loop assume, so an empty value is refused here.
        auto text = [&](std::string& out) {
            const char* v = nullptr;
            if (!value(v)) return false;
            if (!*v) {
                error = "option " + arg + " needs a non-empty value";
                return false;
            }
            out = v;
            return true;
        };

        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--module") {
            if (!text(o.module)) return false;
            // Tells a module the user named from the default, which the string alone cannot show;
            // both the ZEPDRAW default and the gallery check depend on it.
            o.moduleGiven = true;
        } else if (arg == "--algorithm") {
            // This is the fixed range only; AlgorithmRenderer::open() also compares the number
            // with the count that the loaded library reports.
            if (!number(0, 26, o.algorithm)) return false;
            o.source = Source::Algorithm;
        } else if (arg == "--param") {
            // The range is that of a signed 32-bit number. Its lowest value is written as a
            // subtraction because 2147483648 does not fit a 32-bit long before the minus sign is
            // applied.
            if (!number(-2147483647L - 1, 2147483647L, o.param)) return false;
        } else if (arg == "--frames") {
            if (!number(1, 100000000L, o.frames)) return false;
            o.framesGiven = true;
        } else if (arg == "--size") {
            const char* v = nullptr;
            if (!value(v)) return false;
            if (!ParseSize(v, o.width, o.height)) {
                error = "bad size '" + std::string(v) + "': expected WIDTHxHEIGHT, each from 1 to " +
                        std::to_string(kMaxSide) + " (for example 640x480)";
                return false;
            }
        } else if (arg == "--png") {
            if (!text(o.png)) return false;
        } else if (arg == "--gif") {
            if (!text(o.gif)) return false;
        } else if (arg == "--every") {
            if (!number(1, 100000000L, o.every)) return false;
        } else if (arg == "--profile") {
            if (!text(o.profile)) return false;
        } else if (arg == "--background") {
            if (!text(o.background)) return false;
        } else if (arg == "--gallery") {
            if (!text(o.gallery)) return false;
        } else if (arg == "--window") {
            o.window = true;
        } else if (arg == "--fps") {
            long fps = 0;
            if (!number(0, 1000, fps)) return false;
            o.fps = fps;
        } else {
            error = "unknown argument '" + arg + "' (try --help)";
            return false;
        }
    }
    // Done after the loop so that --module wins on either side of --algorithm: "--algorithm 3"
    // alone loads ZEPDRAW, while "--algorithm 3 --module X" keeps X.
    if (o.source == Source::Algorithm && !o.moduleGiven) o.module = "ZEPDRAW";
    // --size and --frames may accompany --gallery. Unlike the next check, this one applies even
    // when --help is given.
    if (!o.gallery.empty() &&
        (o.window || !o.png.empty() || !o.gif.empty() || o.moduleGiven || o.source == Source::Algorithm)) {
        error =
            "--gallery makes its own pictures: it takes no --png, --gif, --window, --module or --algorithm";
        return false;
    }
    // Without an output file, a window or a gallery, a run would leave nothing to see. Help is
    // exempt, so "--help" alone succeeds.
    if (!o.help && o.gallery.empty() && !o.window && o.png.empty() && o.gif.empty()) {
        error = "nothing to do: give --png FILE, --gif FILE, --window or --gallery DIR";
        return false;
    }
    return true;
}

}  // namespace preview
