// journal.h — recording of drawing calls for tests (pm/testing_gpi.h).
#pragma once

#include <string>

#include "pm/gpi.h"

namespace zpm {

// Whether calls on hps are being recorded; check before formatting.
bool JournalWants(HPS hps);
// Records "call(args)".
void JournalAdd(HPS hps, const char* call, const std::string& args, LONG result);

std::string FormatPoints(const POINTL* pts, LONG n);
std::string FormatText(const char* s, LONG n);

}  // namespace zpm
