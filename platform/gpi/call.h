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

// Runs get(ps) for a known hps, else returns `failure`, with no journal
// entry: for calls that read a PS rather than draw with it.
template <class T, class Get>
T QueryPS(HPS hps, T failure, Get&& get) {
    SystemLock lock;
    PresentationSpace* ps = Gpi().ps.find(hps);
    return ps ? T(get(*ps)) : failure;
}

// The journal text of a call whose one argument is a number.
template <class N>
auto NumArg(N n) {
    return [n] { return std::to_string(n); };
}

inline std::string Pt(const POINTL* p) {
    return p ? std::to_string(p->x) + "," + std::to_string(p->y) : "null";
}

inline std::string Rc(const RECTL* r) {
    return r ? std::to_string(r->xLeft) + "," + std::to_string(r->yBottom) + "," + std::to_string(r->xRight) +
                   "," + std::to_string(r->yTop)
             : "null";
}

}  // namespace zpm
