// hooks.h — what every file of the testing library shares: the platform's
// test port.
#pragma once

#include "testing/port.h"

namespace zpm::testing {

// The port of the platform this library was built with; a platform of
// another build ends the process with a message rather than misbehave.
PlatformTestPort& Port();

}  // namespace zpm::testing
