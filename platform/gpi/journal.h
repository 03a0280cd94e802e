// journal.h — recording of drawing calls for tests (pm/testing_gpi.h, whose
// calls the testing library makes over these through the test port).
#pragma once

#include <string>

#include "pm/gpi.h"
#include "pm/testing_gpi.h"

namespace zpm {

// Whether calls on hps are being recorded; check before formatting.
bool JournalWants(HPS hps);
// Records "call(args)".
void JournalAdd(HPS hps, const char* call, const std::string& args, LONG result);

std::string FormatPoints(const POINTL* pts, LONG n);
std::string FormatText(const char* s, LONG n);

// Starts recording the calls on hps (every PS when 0), dropping what was
// recorded; stops; drops; what was recorded.  They take the SystemLock.
void JournalStart(HPS hps);
void JournalStop();
void JournalClear();
ULONG JournalCount();
bool JournalEntry(ULONG index, ZPMJOURNALENTRY* entry);
std::string JournalText();  // one text per line

}  // namespace zpm
