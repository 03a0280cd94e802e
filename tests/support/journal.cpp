// journal.cpp — see support/journal.h.
#include "support/journal.h"

#include <cstdio>

namespace zpmtest {

// Sorts and parses the text lines of a drawing journal. A line that fits several prefixes is kept
// once, and the order of the lines stays.
std::vector<std::string> OnlyCalls(const std::vector<std::string>& lines, std::vector<const char*> prefixes) {
    std::vector<std::string> out;
    for (const std::string& l : lines)
        for (const char* p : prefixes)
            if (l.rfind(p, 0) == 0) {
                out.push_back(l);
                break;
            }
    return out;
}

Pt PointOf(const std::string& call) {
    Pt p;
    const auto open = call.find('(');
    // Reading starts after the parenthesis; numbers that cannot be read stay 0.
    if (open != std::string::npos) std::sscanf(call.c_str() + open + 1, "%ld,%ld", &p.x, &p.y);
    return p;
}

}  // namespace zpmtest
