// cmdline.h — the host's command line: /T seconds, /N, /K, /R, each also
// as -x and in lower case, and the Linux habits --help (-h, /?) and
// --version.  Pure: the result is applied by the caller, and what the user
// should be told comes back as lines for stderr.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "pm/types.h"

enum class CommandLineAction { Run, Help, Version };

struct CommandLineResult {
    CommandLineAction action = CommandLineAction::Run;
    BYTE hostOptions = 0;  // HO_NOMAINDLG, HO_TIMEOUTWARN, HO_NOCLEAR to OR in
    BYTE drawFlags = 0;    // DF_RANDOM to OR in
    bool haveTimeout = false;
    ULONG idleLimit = 0;             // ticks, when haveTimeout
    int used = 0;                    // arguments examined before parsing stopped
    std::vector<std::string> notes;  // lines for stderr, without the newline
};

// args: the arguments after the program name.  A time-out never locks the
// user out: "/T 5" takes the next argument, "/T" or "/Tx" without a number
// keeps the limit it had, and a limit under one second becomes one second;
// each of these is noted.  Negative and wrapped values never expire (noted).
CommandLineResult ParseCommandLine(std::span<const char* const> args);

// The text after "/T" read as a 16-bit signed decimal number: leading blanks
// and tabs, an optional sign, digits up to the first non-digit, wrapping in
// 16 bits as the original conversion did.  No digits gives 0; *hasDigits
// (when given) tells the two apart.
SHORT ParseTimeoutSeconds(const char* text, bool* hasDigits = nullptr);

// Seconds to ticks: over 1800 becomes 120 (and sets *tooLarge); 25 ticks a
// second; a negative value is kept, sign-extended, so it never expires.
ULONG TimeoutToTicks(SHORT seconds, bool* tooLarge);

// Applies a parse result to HostOptions, DrawFlags and IdleLimit.
void ApplyCommandLine(const CommandLineResult& r);

// The texts of --help and --version.
std::string UsageText();
std::string VersionText();
