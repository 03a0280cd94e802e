// zeplorand.h — the random generator a module keeps for itself: the C
// library's classic one (state * 214013 + 2531011, 15 bits out).  Each module
// holds its own state, at 1 when it loads unless the module seeds it.
#pragma once

#include "pm/types.h"

struct ZeploRandom {
    ULONG state = 1;

    void seed(ULONG s) { state = s; }
    SHORT next() {
        state = state * 214013u + 2531011u;
        return SHORT((state >> 16) & 0x7fff);
    }
    // next() % n for n at least 1; a window without room keeps its points
    // on its edge instead of dividing by zero.
    LONG below(LONG n) { return n > 0 ? LONG(SHORT(next() % SHORT(n))) : 0; }
};
