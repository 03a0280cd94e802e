// journal.cpp — the drawing journal: a bounded list of recorded calls.
#include "gpi/journal.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/lock.h"
#include "pm/testing_gpi.h"

namespace zpm {
namespace {

// Records drawing calls in one process-wide list that stops growing at a fixed size. A drawing
// call asks JournalWants first, formats its arguments and hands them to JournalAdd; neither takes
// the SystemLock, so the caller must hold it. The start, stop and read functions lock for
// themselves, and stopping keeps the entries for reading.
struct Entry {
    std::string call, text;
    HPS hps;
    LONG result;
};

struct Journal {
    bool on = false;
    HPS only = 0;
    std::vector<Entry> entries;
};

// A runaway test should not eat the machine.
constexpr size_t kMaxEntries = 2'000'000;

Journal& J() {
    static Journal* j = new Journal;
    return *j;
}

}  // namespace

bool JournalWants(HPS hps) {
    const Journal& j = J();
    return j.on && (j.only == 0 || j.only == hps);
}

void JournalAdd(HPS hps, const char* call, const std::string& args, LONG result) {
    Journal& j = J();
    // Once full, the journal keeps the oldest entries and silently drops new ones.
    if (j.entries.size() >= kMaxEntries) return;
    j.entries.push_back({call, std::string(call) + "(" + args + ")", hps, result});
}

std::string FormatPoints(const POINTL* pts, LONG n) {
    std::string s;
    if (!pts) return s;
    for (LONG i = 0; i < n; ++i) {
        if (i) s += ' ';
        s += std::to_string(pts[i].x) + "," + std::to_string(pts[i].y);
    }
    return s;
}

std::string FormatText(const char* s, LONG n) {
    std::string out = "\"";
    if (s)
        for (LONG i = 0; i < n && s[i]; ++i) {
            if (s[i] == '"' || s[i] == '\\') out += '\\';
            out += s[i];
        }
    return out + "\"";
}

void JournalStart(HPS hps) {
    SystemLock lock;
    J().entries.clear();
    // Set after the old entries are dropped, so one journal never mixes two filters.
    J().only = hps;
    J().on = true;
}

void JournalStop() {
    SystemLock lock;
    J().on = false;
}

void JournalClear() {
    SystemLock lock;
    J().entries.clear();
}

ULONG JournalCount() {
    SystemLock lock;
    return ULONG(J().entries.size());
}

bool JournalEntry(ULONG i, ZPMJOURNALENTRY* e) {
    SystemLock lock;
    if (!e || i >= J().entries.size()) return false;
    const Entry& src = J().entries[i];
    std::memset(e, 0, sizeof *e);
    // snprintf cuts a long text to the field and still terminates it; JournalText returns it
    // whole.
    std::snprintf(e->szCall, sizeof e->szCall, "%s", src.call.c_str());
    std::snprintf(e->szText, sizeof e->szText, "%s", src.text.c_str());
    e->hps = src.hps;
    e->lResult = src.result;
    return true;
}

std::string JournalText() {
    SystemLock lock;
    std::string all;
    for (const Entry& e : J().entries) all += e.text + "\n";
    return all;
}

}  // namespace zpm
