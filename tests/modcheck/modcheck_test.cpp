// modcheck_test.cpp — zeplo-modcheck as a module author runs it: every
// module of the system and the example pass, and each broken module fails
// with the line of its own fault and no other.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What one run of the tool left behind. exitCode stays -1 when the tool could not be started or
// did not exit normally, so it can't be mistaken for the 0, 1 or 2 the tests expect.
struct Outcome {
    int exitCode = -1;
    std::vector<std::string> lines;
    std::string text;
    // The checks named on FAIL lines.
    std::set<std::string> failed() const {
        std::set<std::string> out;
        // The name is what stands between "FAIL " and the first colon: "FAIL draw 8x6: ..." gives
        // "draw 8x6". Being a set, the result holds a check once even if it fails on several
        // lines.
        for (const auto& l : lines)
            if (l.rfind("FAIL ", 0) == 0) out.insert(l.substr(5, l.find(':') - 5));
        return out;
    }
    // Finds a check's line whatever its first word is, so passes and failures are both found. The
    // colon is part of the comparison, so "draw" does not match "draw 8x6:". The first match wins,
    // and an empty string means the check was not reported.
    std::string line(const std::string& check) const {
        for (const auto& l : lines) {
            const auto space = l.find(' ');
            if (space != std::string::npos && l.compare(space + 1, check.size() + 1, check + ":") == 0)
                return l;
        }
        return "";
    }
};

// A variable that is set but empty counts as unset and gives the fallback.
std::string Env(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v && *v ? v : fallback;
}

Outcome Modcheck(const std::string& args) {
    // The shell splits args as they stand, so callers must quote paths themselves. Stderr is
    // merged in because the tests also look for error messages in the text.
    const std::string cmd = "'" + Env("ZPM_BIN_DIR", ".") + "/zeplo-modcheck' " + args + " 2>&1";
    Outcome r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[1024];
    while (fgets(buf, sizeof buf, p)) r.text += buf;
    // pclose waits for the tool and returns a wait status, not the exit code, which has to be
    // extracted from it.
    const int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Splitting waits until all output is read, since a line longer than the buffer arrives in
    // pieces.
    std::istringstream in(r.text);
    for (std::string l; std::getline(in, l);) r.lines.push_back(l);
    return r;
}

const char* const kChecks[] = {
    "load",         "exports",  "name",      "erase",       "options",         "dialog",
    "draw 640x480", "draw 8x6", "draw time", "status byte", "scratch buffers", "objects"};

// Libraries of the system that are no graphics modules.
const std::set<std::string> kNotModules = {"ZEPHOOK.DLL", "ZEPDRAW.DLL", "ZEPRSRC.DLL"};

// Known faults of a module of the system, allowed until mended (none now).
const std::multimap<std::string, std::string> kKnownFaults = {};

void ExpectAllPass(const fs::path& module) {
    const Outcome r = Modcheck("'" + module.string() + "'");
    std::set<std::string> allowed;
    for (auto [it, end] = kKnownFaults.equal_range(module.filename().string()); it != end; ++it)
        allowed.insert(it->second);
    // A check that was silently skipped leaves no FAIL line, so the presence of each one is tested
    // separately.
    for (const char* check : kChecks) EXPECT_NE(r.line(check), "") << module << " has no line for " << check;
    for (const auto& f : r.failed()) EXPECT_TRUE(allowed.count(f)) << module << ":\n" << r.text;
    // A module with an allowed fault may exit non-zero, so the exit code is binding only for
    // modules without one.
    if (allowed.empty()) {
        EXPECT_EQ(r.exitCode, 0) << module << ":\n" << r.text;
    }
    std::printf("%s\n%s", module.filename().c_str(), r.text.c_str());
}

// The system's modules as built; read when the tests are listed, so each
// module is a test of its own.
std::vector<std::string> SystemModules() {
    std::vector<std::string> modules;
    std::error_code ec;
    // With the error code, a directory that can't be opened gives an empty list instead of an
    // exception while the tests are still being registered.
    for (const auto& entry : fs::directory_iterator(Env("ZPM_DLL_DIR", "."), ec)) {
        const std::string file = entry.path().filename().string();
        if (entry.path().extension() == ".DLL" && !kNotModules.count(file)) modules.push_back(file);
    }
    // Directory order is unspecified; sorting keeps the order of the tests stable.
    std::sort(modules.begin(), modules.end());
    return modules;
}

class SystemModule : public testing::TestWithParam<std::string> {};

TEST_P(SystemModule, PassesEveryCheck) { ExpectAllPass(fs::path(Env("ZPM_DLL_DIR", ".")) / GetParam()); }

INSTANTIATE_TEST_SUITE_P(Built, SystemModule, testing::ValuesIn(SystemModules()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             // Test names may not contain a dot, so "ZEPQIX.DLL" becomes "ZEPQIX".
                             return info.param.substr(0, info.param.find('.'));
                         });

// The parameterized tests cover only what the directory holds, so a module that was not built
// would merely lose its test. Here it fails by name.
TEST(Modcheck, EveryModuleOfTheSystemIsChecked) {
    const auto modules = SystemModules();
    for (const char* m :
         {"ZEPQIX.DLL", "ZEPTRQX.DLL", "ZEPOVQX.DLL", "ZEPBXQX.DLL", "ZEPPNTS.DLL", "ZEPSPC.DLL"})
        EXPECT_NE(std::find(modules.begin(), modules.end(), m), modules.end()) << m;
}

TEST(Modcheck, ExampleAndSoundTestModulePass) {
    for (const char* name : {"ZEPBOUNC.DLL", "ZEPOK.DLL"}) ExpectAllPass(fs::path(MODCHECK_DLL_DIR) / name);
}

struct Broken {
    const char* module;
    std::set<std::string> failing;  // the checks that must fail, and no others
    const char* check;              // the line of the fault itself
    const char* reason;             // a part of its reason
};

TEST(Modcheck, EachBrokenModuleFailsWithItsOwnLine) {
    // One fault can fail several checks: ZEPNOCFG's missing export fails "dialog" too, but the
    // reason is looked for only on the "exports" line.
    const Broken table[] = {
        {"ZEPNOCFG", {"exports", "dialog"}, "exports", "not exported: ZEPLOCONFIGPROC"},
        {"ZEPOUTSD",
         {"draw 640x480", "draw 8x6"},
         "draw 640x480",
         "pels drawn outside the window by frame 3"},
        {"ZEPLEAK", {"objects"}, "objects", "2 window presentation space(s) left after ZEPLOTERMPROC"},
        {"ZEPSLOW", {"draw time"}, "draw time", "after the idle flag was cleared"},
    };
    for (const auto& b : table) {
        const Outcome r =
            Modcheck(std::string("--frames 200 '") + MODCHECK_DLL_DIR + "/" + b.module + ".DLL'");
        EXPECT_EQ(r.exitCode, 1) << b.module << ":\n" << r.text;
        // Comparing whole sets catches an extra failure as well as a missing one.
        EXPECT_EQ(r.failed(), b.failing) << b.module << ":\n" << r.text;
        EXPECT_NE(r.line(b.check).find(b.reason), std::string::npos) << b.module << ":\n" << r.text;
        std::printf("%s\n%s", b.module, r.text.c_str());
    }
}

TEST(Modcheck, BadCommandLinesAndMissingFilesAreReported) {
    const Outcome size = Modcheck("--size 10x 'x.DLL'");
    EXPECT_EQ(size.exitCode, 2);
    EXPECT_NE(size.text.find("bad size '10x'"), std::string::npos) << size.text;
    const Outcome none = Modcheck("");
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_NE(none.text.find("no module given"), std::string::npos) << none.text;
    const Outcome missing = Modcheck("/nonexistent/ZEPNONE.DLL");
    // A module that can't be loaded counts as a failed check, with exit code 1; 2 is for command
    // lines the tool can't use.
    EXPECT_EQ(missing.exitCode, 1);
    // After a failed load no other check is reported.
    EXPECT_EQ(missing.lines.size(), 1u) << missing.text;
    EXPECT_NE(missing.line("load").find("FAIL load: cannot load /nonexistent/ZEPNONE.DLL"), std::string::npos)
        << missing.text;
}

}  // namespace
