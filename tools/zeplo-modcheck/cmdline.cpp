// cmdline.cpp — see cmdline.h.
#include "cmdline.h"

#include <cerrno>
#include <cstdlib>

namespace modcheck {

// Fills an Options in one left-to-right pass and stops at the first argument it cannot use, with a
// message naming it. Option values are taken through a lambda that advances the loop index, and
// numbers pass through ParseLong, which tests the range before it stores anything. Options that
// are absent keep the values the caller passed in, while a failed parse can leave earlier ones
// already stored.
const char kUsage[] =
    "usage: zeplo-modcheck [--frames N] [--size WxH] [--dialog-png FILE] PATH/NAME.DLL\n"
    "Loads a graphics module as the Zeplo host does and checks that it keeps the\n"
    "module contract; one line per check, \"ok\" or \"FAIL\" with the reason.\n"
    "  --frames N         draw calls at each of the two window sizes (default 4000)\n"
    "  --size WxH         the larger window size (default 640x480; the other is 8x6)\n"
    "  --dialog-png FILE  also write the screen with the configuration dialog open\n"
    "Exit status: 0 when every check passed, 1 when one failed, 2 for a bad command line.\n";

namespace {

// Session::activate() narrows each side to SHORT, which this limit fits. The size message below
// spells out 4096 by hand, so the two change together.
constexpr long kMaxSide = 4096;

// strtol sets errno on overflow but does not reset it, hence the clearing first. The end pointer
// must reach the terminator, so "40x" fails; `out` is untouched on failure.
bool ParseLong(const std::string& text, long low, long high, long& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < low || v > high) return false;
    out = v;
    return true;
}

}  // namespace

bool ParseCommandLine(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--frames") {
            if (!value(v)) return false;
            if (!ParseLong(v, 1, 10000000L, o.frames)) {
                error = "bad frame count '" + v + "': expected a number from 1 to 10000000";
                return false;
            }
        } else if (arg == "--size") {
            if (!value(v)) return false;
            // The split is at the first x: "640x480x2" gives "640" and "480x2", and the second
            // part fails on its trailing text.
            const auto x = v.find_first_of("xX");
            long w = 0, h = 0;
            if (x == std::string::npos || !ParseLong(v.substr(0, x), 16, kMaxSide, w) ||
                !ParseLong(v.substr(x + 1), 16, kMaxSide, h)) {
                error =
                    "bad size '" + v + "': expected WIDTHxHEIGHT, each from 16 to 4096 (for example 640x480)";
                return false;
            }
            o.width = int(w);
            o.height = int(h);
        } else if (arg == "--dialog-png") {
            if (!value(o.dialogPng)) return false;
        } else if (!arg.empty() && arg[0] == '-') {
            error = "unknown option " + arg;
            return false;
        } else if (o.module.empty()) {
            o.module = arg;
        } else {
            error = "one module at a time: " + o.module + " and " + arg;
            return false;
        }
    }
    // Help waives the module, but a bad argument beside --help has already failed in the loop.
    if (!o.help && o.module.empty()) {
        error = "no module given";
        return false;
    }
    return true;
}

}  // namespace modcheck
