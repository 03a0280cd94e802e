// checks.h — the checks of one module, run in the order a host uses it:
// load and bind, name and erase queries, init and term through the scratch
// profile, the configuration dialog, drawing at two window sizes, and the
// objects left over at the end.  Each check prints one line.
#pragma once

#include <string>

#include "cmdline.h"
#include "profile_file.h"
#include "session.h"
#include "zeplobind.h"

namespace modcheck {

// One "ok CHECK: detail" or "FAIL CHECK: reason" line per check.
class Report {
public:
    void ok(const std::string& check, const std::string& detail);
    void fail(const std::string& check, const std::string& reason);
    bool allPassed() const { return allPassed_; }

private:
    bool allPassed_ = true;
};

// Names the check under way, for the line a crash inside the module prints.
void EnterCheck(const char* check);
void InstallCrashReport();

// The two host buffers of init and term, each followed by a guard that a
// module must not write.
struct HostBuffers {
    static constexpr unsigned char kGuard = 0xA5;
    BYTE scratch[ZEPLO_SCRATCH_SIZE] = {};
    BYTE guardScratch[32];
    BYTE reserved[ZEPLO_RESERVED_SIZE] = {};
    BYTE guardReserved[32];
    HostBuffers();
    // The buffer written past, or nullptr.
    const char* overrun() const;
};

class Checker {
public:
    Checker(const Options& o, Session& s) : options_(o), session_(s) {}
    ~Checker();
    // Runs every check; true when all passed.
    bool run();

    // For the draw check (drawcheck.cpp).
    const Options& options() const { return options_; }
    Session& session() { return session_; }
    Report& report() { return report_; }
    const ZeploEntries& entries() const { return e_; }
    HMODULE module() const { return hmod_; }

private:
    bool load();
    void checkExports();
    void checkName();
    void checkErase();
    void checkOptions();
    void checkDialog();
    void checkDrawing();
    void checkBuffers();

    bool init(HWND hwnd, const char* when);
    bool term(HWND hwnd, const char* when);
    std::map<std::string, Record> records() const { return OptionsRecords(session_.profilePath()); }

    const Options& options_;
    Session& session_;
    Report report_;
    ZeploEntries e_;
    HMODULE hmod_ = 0;
    HostBuffers buffers_;
    std::string overrunWhen_;
    std::string app_;  // the module's profile application, once term wrote it
};

// Draws at the two window sizes, watching time, the idle flag, the status
// byte and the screen outside the window (drawcheck.cpp).
void CheckDrawing(Checker& c);

}  // namespace modcheck
