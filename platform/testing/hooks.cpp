// hooks.cpp — the test port as the testing library finds it.
#include "testing/hooks.h"

#include <cstdio>
#include <cstdlib>

namespace zpm::testing {

PlatformTestPort& Port() {
    static PlatformTestPort* port = [] {
        auto* p = static_cast<PlatformTestPort*>(ZpmTestPort(kTestPortVersion));
        if (!p) {
            std::fprintf(stderr, "zeplo: libzeplo-pm-testing does not match libzeplo-pm (test port %u)\n",
                         unsigned(kTestPortVersion));
            std::abort();
        }
        return p;
    }();
    return *port;
}

}  // namespace zpm::testing
