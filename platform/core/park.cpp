// Placeholder until the kernel's thread table provides suspension.
#include "core/park.h"

namespace zpm {
void ParkPoint() {}
}  // namespace zpm
