// zeplo-modcheck — checks from outside that a graphics module keeps the
// module contract, the way the host uses it (checks.h lists the order).
// It runs on the headless driver with a throw-away profile, so it needs no
// display and leaves the user's settings alone.
#include <cstdio>

#include "checks.h"
#include "cmdline.h"
#include "session.h"

int main(int argc, char** argv) {
    using namespace modcheck;
    Options options;
    std::string error;
    if (!ParseCommandLine(argc, argv, options, error)) {
        std::fprintf(stderr, "zeplo-modcheck: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    if (options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    Session session;
    if (!session.prepare(options.width, options.height, error) || !session.open(error)) {
        std::fprintf(stderr, "zeplo-modcheck: %s\n", error.c_str());
        return 2;
    }
    Checker checker(options, session);
    return checker.run() ? 0 : 1;
}
