// checks.cpp — see checks.h.  Everything runs on this (the main) thread, as
// the host calls a module only from its main thread; a helper thread only
// closes the configuration dialog and watches draw calls.
#include "checks.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <thread>

#include "pm/testing_dialog.h"
#include "pm/testing_window.h"

namespace modcheck {

namespace {

// The host keeps display names in list slots of this many characters.
constexpr size_t kNameLimit = 64;

// A plain array with static storage, so OnCrash can read the name without touching an object the
// crash may have left half changed.
char g_check[64] = "load";

// Ends the process at once with status 1: no destructors run and stdio is not flushed, which is
// why Report flushes after each line. The name has at most 63 characters, so the whole line fits
// in the buffer.
void OnCrash(int sig) {
    char line[160];
    const int n = std::snprintf(line, sizeof line, "FAIL %s: the module crashed (signal %d)\n", g_check, sig);
    if (n > 0) (void)!write(STDOUT_FILENO, line, size_t(n));
    _exit(1);
}

// Polls every 2 ms. The flag is tested before the clock, so a flag set during the last sleep still
// counts as in time.
bool WaitUntil(const std::atomic<bool>& flag, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!flag.load()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Lists only the counts that grew; an empty text means nothing was left over. With 1 bitmap before
// and 3 after it gives "2 bitmap(s)". Skipping equal or smaller counts also keeps the unsigned
// subtraction from wrapping.
std::string ObjectsText(const ZPMGPIOBJECTS& before, const ZPMGPIOBJECTS& after) {
    std::string text;
    auto add = [&](ULONG b, ULONG a, const char* what) {
        if (a <= b) return;
        if (!text.empty()) text += ", ";
        text += std::to_string(a - b) + " " + what;
    };
    add(before.cWindowPS, after.cWindowPS, "window presentation space(s)");
    add(before.cMemoryPS, after.cMemoryPS, "memory presentation space(s)");
    add(before.cDC, after.cDC, "device context(s)");
    add(before.cBitmaps, after.cBitmaps, "bitmap(s)");
    return text;
}

}  // namespace

void Report::ok(const std::string& check, const std::string& detail) {
    std::printf("ok %s: %s\n", check.c_str(), detail.c_str());
    std::fflush(stdout);
}

// One failure settles the overall result: nothing sets allPassed_ back to true.
void Report::fail(const std::string& check, const std::string& reason) {
    allPassed_ = false;
    std::printf("FAIL %s: %s\n", check.c_str(), reason.c_str());
    std::fflush(stdout);
}

// Copies the name, cut to 63 characters if longer, so the caller's string need not outlive the
// call.
void EnterCheck(const char* check) { std::snprintf(g_check, sizeof g_check, "%s", check); }

// The handlers apply to the whole process, helper thread included. SIGABRT also covers a failed
// assertion or an uncaught exception in the module.
void InstallCrashReport() {
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) std::signal(sig, OnCrash);
}

HostBuffers::HostBuffers() {
    std::memset(guardScratch, kGuard, sizeof guardScratch);
    std::memset(guardReserved, kGuard, sizeof guardReserved);
}

// Any guard byte that differs from kGuard counts as spoiled. Scratch is tested first, so it is the
// one named when both guards are hit. The guards are filled only on construction, so damage stays
// visible to later calls.
const char* HostBuffers::overrun() const {
    auto spoiled = [](const BYTE* g, size_t n) {
        for (size_t i = 0; i < n; ++i)
            if (g[i] != kGuard) return true;
        return false;
    };
    if (spoiled(guardScratch, sizeof guardScratch)) return "the 830-byte scratch buffer";
    if (spoiled(guardReserved, sizeof guardReserved)) return "the 256-byte reserved buffer";
    return nullptr;
}

// load sets the handle back to 0 when it fails, so only a module that was really loaded is freed.
Checker::~Checker() {
    if (hmod_) DosFreeModule(hmod_);
}

// Only a failed load stops the run; later checks report and go on. The order matters: checkName
// needs a profile not yet written, checkDialog uses the app_ found by checkOptions, and
// checkBuffers sums up what the init and term calls before it recorded.
bool Checker::run() {
    InstallCrashReport();
    if (!load()) return false;
    // Counted after loading but before the first call into the module, so the comparison at the
    // end covers all its init and term rounds.
    const ZPMGPIOBJECTS before = Session::Objects();
    checkExports();
    checkName();
    checkErase();
    checkOptions();
    checkDialog();
    checkDrawing();
    checkBuffers();

    EnterCheck("objects");
    const std::string left = ObjectsText(before, Session::Objects());
    if (left.empty())
        report_.ok("objects", "no presentation space, device context or bitmap left after ZEPLOTERMPROC");
    else
        report_.fail("objects", left + " left after ZEPLOTERMPROC");
    return report_.allPassed();
}

// Loaded as the host loads a module: DosLoadModule (a bare name searched in
// LIBPATH, a name with "/" taken as a path), entry points by name.
bool Checker::load() {
    EnterCheck("load");
    char failName[256] = {};
    const USHORT rc = DosLoadModule(failName, sizeof failName, options_.module.c_str(), &hmod_);
    if (rc != 0) {
        hmod_ = 0;
        std::string why = rc == ERROR_FILE_NOT_FOUND || rc == ERROR_PATH_NOT_FOUND ? "no such module"
                                                                                   : "not a loadable module";
        // The loader may name a different module from the one asked for, such as one it depends
        // on; the name is added only when it says something new.
        if (failName[0] && options_.module != failName) why += std::string(" (") + failName + ")";
        report_.fail("load", "cannot load " + options_.module + ": " + why + ", rc = " + std::to_string(rc));
        return false;
    }
    // A name that isn't found gives nullptr. The checks test for that before calling an entry
    // point.
    BindZeploEntries(
        [&](PCSZ name) -> void* {
            PFN pfn = nullptr;
            return DosGetProcAddr(hmod_, name, &pfn) == 0 ? reinterpret_cast<void*>(pfn) : nullptr;
        },
        &e_);
    report_.ok("load", options_.module + " loaded");
    return true;
}

// Calls nothing in the module. Missing names are gathered first, so that one line lists them all.
void Checker::checkExports() {
    std::string missing;
    const std::pair<const void*, const char*> table[] = {
        {reinterpret_cast<const void*>(e_.draw), ZEPLO_EXPORT_DRAW},
        {reinterpret_cast<const void*>(e_.queryName), ZEPLO_EXPORT_NAME},
        {reinterpret_cast<const void*>(e_.queryErase), ZEPLO_EXPORT_ERASE},
        {reinterpret_cast<const void*>(e_.init), ZEPLO_EXPORT_INIT},
        {reinterpret_cast<const void*>(e_.term), ZEPLO_EXPORT_TERM},
        {reinterpret_cast<const void*>(e_.config), ZEPLO_EXPORT_CONFIG}};
    for (const auto& [fn, name] : table) {
        if (fn) continue;
        missing += missing.empty() ? "" : ", ";
        missing += name;
    }
    if (missing.empty())
        report_.ok("exports", "all six entry points found by name");
    else
        report_.fail("exports", "not exported: " + missing);
}

void Checker::checkName() {
    EnterCheck("name");
    if (!e_.queryName) return report_.fail("name", "not checked: no " ZEPLO_EXPORT_NAME);
    PSZ name = nullptr;
    e_.queryName(&name);
    if (!name) return report_.fail("name", "the name query stored no address");
    // Looks at 65 bytes, so a name of exactly 64 characters with its zero after them passes and
    // one of 65 fails.
    const void* end = std::memchr(name, 0, kNameLimit + 1);
    if (!end)
        return report_.fail("name",
                            "no terminating zero within " + std::to_string(kNameLimit) + " characters");
    if (!*name) return report_.fail("name", "the display name is empty");
    // No init or term has run yet, so a profile file found here is put down to the query. Moving
    // this check after checkOptions would make it fail for every module that saves its options.
    if (access(session_.profilePath().c_str(), F_OK) == 0)
        return report_.fail("name", "the name query, made before init, wrote the profile");
    report_.ok("name", std::string("\"") + name + "\"");
}

void Checker::checkErase() {
    EnterCheck("erase");
    if (!e_.queryErase) return report_.fail("erase", "not checked: no " ZEPLO_EXPORT_ERASE);
    // The result is a 16-bit number rather than a bool, so values other than 0 and 1 can be told
    // apart and reported.
    const USHORT erase = e_.queryErase();
    if (erase > 1) return report_.fail("erase", "returned " + std::to_string(erase) + ", not 0 or 1");
    report_.ok("erase", erase ? "1 (starts on a window cleared to black)" : "0 (draws over the screen)");
}

// Callers must first make sure the entry point exists. The result tells whether options were read
// from the profile, so FALSE is no failure by itself; checkOptions judges it. Only the first
// overrun is kept, because the guard stays spoiled and later calls would be blamed for it too.
bool Checker::init(HWND hwnd, const char* when) {
    EnterCheck(when);
    const BOOL rc = e_.init(session_.hab(), hwnd, buffers_.scratch, buffers_.reserved);
    if (const char* b = buffers_.overrun(); b && overrunWhen_.empty())
        overrunWhen_ = std::string(ZEPLO_EXPORT_INIT) + " wrote past the end of " + b;
    return rc != FALSE;
}

// Gets the same two buffers as init, so whatever the module left in them is still there. Overruns
// are recorded as in init.
bool Checker::term(HWND hwnd, const char* when) {
    EnterCheck(when);
    const BOOL rc = e_.term(session_.hab(), hwnd, buffers_.scratch, buffers_.reserved);
    if (const char* b = buffers_.overrun(); b && overrunWhen_.empty())
        overrunWhen_ = std::string(ZEPLO_EXPORT_TERM) + " wrote past the end of " + b;
    return rc != FALSE;
}

// Term writes the record, init reads it back and the next term writes the
// same bytes: the options survive a host's stop and start.
void Checker::checkOptions() {
    if (!e_.init || !e_.term) return report_.fail("options", "not checked: no init or term entry point");
    // The result is judged only further down, once term has run and its record has been looked at,
    // so a missing or malformed record is reported first.
    const bool readDefaults = init(session_.window(), "options");
    term(session_.window(), "options");
    const auto first = records();
    if (first.empty()) return report_.fail("options", "term wrote no \"" ZEPLO_OPTIONS_KEY "\" record");
    if (first.size() > 1)
        return report_.fail("options", "term wrote \"" ZEPLO_OPTIONS_KEY "\" records under " +
                                           std::to_string(first.size()) + " applications");
    // Set before the remaining tests, so checkDialog can still compare records when this check
    // fails below.
    app_ = first.begin()->first;
    const Record& written = first.begin()->second;
    // An odd length can't be made of 16-bit fields: 5 bytes fail, 6 pass.
    if (written.empty() || written.size() % 2)
        return report_.fail("options", "the record of " + std::to_string(written.size()) +
                                           " bytes is not a sequence of 16-bit fields");
    if (readDefaults) return report_.fail("options", "init returned TRUE with no record in the profile");
    // The second round starts from the record just written, so this time init must return TRUE.
    const bool readBack = init(session_.window(), "options");
    term(session_.window(), "options");
    const auto second = records();
    if (!readBack) return report_.fail("options", "init returned FALSE on the record term wrote");
    // A record under a second application is a failure too, even if the first one is unchanged.
    const auto again = second.find(app_);
    if (second.size() != 1 || again == second.end() || again->second != written)
        return report_.fail("options", "the record did not round-trip: term wrote " + RecordText(written) +
                                           ", then after init and term " +
                                           (again == second.end() ? "nothing" : RecordText(again->second)));
    report_.ok("options", app_ + " " ZEPLO_OPTIONS_KEY " = " + RecordText(written) + " (" +
                              std::to_string(written.size()) + " bytes) round-trips through term and init");
}

// Opens the dialog between init and term as the module manager does, closes
// it with Escape from a helper thread, and expects the record unchanged.
void Checker::checkDialog() {
    if (!e_.config) return report_.fail("dialog", "not checked: no " ZEPLO_EXPORT_CONFIG);
    if (!e_.init || !e_.term) return report_.fail("dialog", "not checked: no init or term entry point");
    // Read before init, to be compared with what the term at the end writes.
    const auto before = records();
    init(session_.frame(), "dialog");
    EnterCheck("dialog");
    // The dialog counts as open once the depth rises above this starting value.
    const ULONG depth = ZpmTestModalDepth();
    // Both threads use these two flags while running, so they are atomic. The plain variables
    // below are written only by the helper and read here only after the join.
    std::atomic<bool> returned{false}, finished{false};
    bool opened = false, escapeClosed = false;
    USHORT dialogId = 0;
    const HMQ hmq = session_.hmq();
    // The configuration call holds this thread for as long as its dialog is open, so another
    // thread has to find the dialog and close it.
    std::thread helper([&] {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Ends when the call returns, a dialog appears or ten seconds pass.
        while (!returned && ZpmTestModalDepth() <= depth && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const HWND dlg = returned ? 0 : ZpmTestTopDialog();
        opened = dlg != 0;
        if (opened) {
            // Lets the dialog settle before its picture is taken and the key is sent.
            ZpmTestWaitIdle();
            dialogId = WinQueryWindowUShort(dlg, QWS_ID);
            if (!options_.dialogPng.empty()) ZpmTestSnapshot(options_.dialogPng.c_str());
            ZpmTestInjectKey(VK_ESC, 0, ZPM_KEY_PRESS);
            escapeClosed = WaitUntil(returned, std::chrono::seconds(5));
            if (!escapeClosed) {
                // Cancel is only a way out: it lets the call return so that the failure can be
                // reported normally. escapeClosed stays false, so the check still fails.
                WinPostMsg(dlg, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPVOID);
                // With both ignored, the main thread is still held in the call and can't go on, so
                // the helper prints the failure itself and ends the process.
                if (!WaitUntil(returned, std::chrono::seconds(5))) {
                    std::printf("FAIL dialog: dialog %u ignores both Escape and Cancel\n", dialogId);
                    std::fflush(stdout);
                    _exit(1);
                }
            }
        }
        // The flag must be set before the message is posted. The other way round, the main thread
        // could take the message, find finished still false and block in WinGetMsg with nothing
        // left to wake it.
        finished = true;
        WinPostQueueMsg(hmq, WM_NULL, MPVOID, MPVOID);
    });
    e_.config(session_.frame(), hmod_);
    returned = true;
    // The helper's waits for an idle system need this queue served.
    while (!finished) {
        QMSG q;
        // A FALSE return means WM_QUIT; it is not dispatched, and the loop goes on until the
        // helper is done.
        if (WinGetMsg(session_.hab(), &q, 0, 0, 0)) WinDispatchMsg(session_.hab(), &q);
    }
    helper.join();
    // The loop can end on the flag alone, with the helper's last message still in the queue.
    session_.pump();
    // term comes before the second reading because it is what writes the record, and before the
    // verdicts so that every outcome below leaves the module stopped.
    term(session_.frame(), "dialog");
    const auto after = records();

    if (!opened) return report_.fail("dialog", ZEPLO_EXPORT_CONFIG " returned without opening a dialog");
    const std::string which = "dialog " + std::to_string(dialogId);
    if (!escapeClosed) return report_.fail("dialog", which + " opened but Escape did not close it");
    // The count tests come first so that at() finds the record in both maps.
    if (!app_.empty() && before.count(app_) && after.count(app_) && before.at(app_) != after.at(app_))
        return report_.fail("dialog", which + ": Escape changed the options record from " +
                                          RecordText(before.at(app_)) + " to " + RecordText(after.at(app_)));
    report_.ok("dialog", which + " opened and closed on Escape, options unchanged");
}

void Checker::checkDrawing() {
    // Picks the first missing entry point in the order draw, init, term; nullptr means all three
    // are there.
    const char* missing = !e_.draw   ? ZEPLO_EXPORT_DRAW
                          : !e_.init ? ZEPLO_EXPORT_INIT
                          : !e_.term ? ZEPLO_EXPORT_TERM
                                     : nullptr;
    if (missing) return report_.fail("draw", std::string("not checked: no ") + missing);
    init(session_.window(), "draw");
    // Reports its own results through the Checker; the init and term around it keep the module
    // started for all of the drawing.
    CheckDrawing(*this);
    term(session_.window(), "draw");
}

// Reports once for all the init and term rounds, naming the first call that wrote too far.
void Checker::checkBuffers() {
    if (overrunWhen_.empty())
        report_.ok("scratch buffers", "init and term keep within both buffers");
    else
        report_.fail("scratch buffers", overrunWhen_);
}

}  // namespace modcheck
