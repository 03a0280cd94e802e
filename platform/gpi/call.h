// call.h — the shape every PS call has: take the lock, look up the handle,
// act, record the call in the journal, return the platform's code.
#pragma once

#include <string>

#include "core/lock.h"
#include "gpi/journal.h"
#include "gpi/state.h"

namespace zpm {

// Runs act(ps) for a known hps, else returns `failure`; records
// "name(args())" with the result when the journal wants it.
template <class Args, class Act>
LONG OnPS(HPS hps, const char* name, Args&& args, LONG failure, Act&& act) {
    SystemLock lock;
    PresentationSpace* ps = Gpi().ps.find(hps);
    // Arguments are taken before the call, which may write into them.
    bool record = JournalWants(hps);
    std::string text = record ? args() : std::string();
    LONG r = ps ? LONG(act(*ps)) : failure;
    if (record) JournalAdd(hps, name, text, r);
    return r;
}

inline std::string Pt(const POINTL* p) {
    return p ? std::to_string(p->x) + "," + std::to_string(p->y) : "null";
}

}  // namespace zpm
