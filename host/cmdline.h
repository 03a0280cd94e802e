// cmdline.h — the host's command line: /T seconds, /N, /K, /R, each also
// as -x and in lower case.  Pure: the result is applied by the caller.
#pragma once

#include <span>

#include "pm/types.h"

struct CommandLineResult {
    BYTE hostOptions = 0;  // HO_NOMAINDLG, HO_TIMEOUTWARN, HO_NOCLEAR to OR in
    BYTE drawFlags = 0;    // DF_RANDOM to OR in
    bool haveTimeout = false;
    ULONG idleLimit = 0;   // ticks, when haveTimeout
    int used = 0;          // arguments examined before parsing stopped
};

// args: the arguments after the program name.
CommandLineResult ParseCommandLine(std::span<const char* const> args);

// The text after "/T" read as a 16-bit signed decimal number: leading blanks
// and tabs, an optional sign, digits up to the first non-digit, wrapping in
// 16 bits as the original conversion did.  No digits gives 0.
SHORT ParseTimeoutSeconds(const char* text);

// Seconds to ticks: over 1800 becomes 120 (and sets *tooLarge); 25 ticks a
// second; a negative value is kept, sign-extended, so it never expires.
ULONG TimeoutToTicks(SHORT seconds, bool* tooLarge);

// Applies a parse result to HostOptions, DrawFlags and IdleLimit.
void ApplyCommandLine(const CommandLineResult& r);
