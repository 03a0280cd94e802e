// wildcard.cpp — iterative "*"/"?" matching with one backtrack point.
#include "kernel/wildcard.h"

#include <string>

namespace zpm {
namespace {

// Matches a name against a pattern, first as given and then, for a pattern ending in ".*" and a
// name without a dot, once more with a dot added to the name; only a to z are folded.
char Up(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

bool Match(std::string_view p, std::string_view n) {
    size_t pi = 0, ni = 0, star = std::string_view::npos, mark = 0;
    while (ni < n.size()) {
        if (pi < p.size() && (p[pi] == '?' || (p[pi] != '*' && Up(p[pi]) == Up(n[ni])))) {
            ++pi, ++ni;
        } else if (pi < p.size() && p[pi] == '*') {
            star = pi++;
            mark = ni;
        } else if (star != std::string_view::npos) {
            // The latest star takes one more character and matching resumes behind it. For "*ab"
            // on "aab", "b" fails at index 1, mark goes from 0 to 1, and "ab" then fits.
            pi = star + 1;
            ni = ++mark;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == '*') ++pi;
    return pi == p.size();
}

}  // namespace

bool WildcardMatch(std::string_view pattern, std::string_view name) {
    if (Match(pattern, name)) return true;
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
        name.find('.') == std::string_view::npos)
        return Match(pattern, std::string(name) + ".");
    return false;
}

}  // namespace zpm
