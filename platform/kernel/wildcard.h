// wildcard.h — file-name patterns with "*" and "?", without regard to case.
#pragma once

#include <string_view>

namespace zpm {

// "*" matches any run of characters, "?" any one.  As on the original
// system, a pattern ending in ".*" also matches a name without a dot, so
// "*.*" matches every name.
bool WildcardMatch(std::string_view pattern, std::string_view name);

}  // namespace zpm
