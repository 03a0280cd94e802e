// journal.h — what one piece of drawing did, read back through the drawing
// journal: the calls `draw(hps)` makes on a presentation space of `hwnd`.
#pragma once

#include <string>
#include <vector>

#include "pm/pm.h"
#include "pm/testing.h"

namespace zpmtest {

// On a PS the caller keeps.
template <class Draw>
std::vector<std::string> JournalOf(HPS hps, Draw draw) {
    ZpmJournalStart(hps);
    draw(hps);
    std::vector<std::string> lines = ZpmJournalLines();
    ZpmJournalStop();
    return lines;
}

// On a PS of the window got for the call and released after it.
template <class Draw>
std::vector<std::string> JournalOfWindow(HWND hwnd, Draw draw) {
    HPS hps = WinGetPS(hwnd);
    std::vector<std::string> lines = JournalOf(hps, draw);
    WinReleasePS(hps);
    return lines;
}

// The lines that start with one of the prefixes ("Gpi", "Win").
std::vector<std::string> OnlyCalls(const std::vector<std::string>& lines, std::vector<const char*> prefixes);

struct Pt {
    long x = 0, y = 0;
    bool operator==(const Pt&) const = default;
};

// The first point of a call text: "GpiLine(3,4)" -> (3, 4).
Pt PointOf(const std::string& call);

}  // namespace zpmtest
