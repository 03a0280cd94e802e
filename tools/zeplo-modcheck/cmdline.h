// cmdline.h — zeplo-modcheck's command line.
#pragma once

#include <string>

namespace modcheck {

struct Options {
    std::string module;  // PATH/NAME.DLL, or a bare name searched in LIBPATH
    long frames = 4000;  // draw calls per window size
    int width = 640, height = 480;
    std::string dialogPng;  // screen with the configuration dialog open
    bool help = false;
};

extern const char kUsage[];

// False with a message for the user in `error`.
bool ParseCommandLine(int argc, char** argv, Options& o, std::string& error);

}  // namespace modcheck
