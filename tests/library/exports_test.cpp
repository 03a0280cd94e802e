// exports_test.cpp — the names libzeplo-pm and libzeplo-pm-testing export,
// read back with nm: the C API and the test port in the one, the test hooks
// in the other, no C++ name in either, and no second platform in the
// testing library.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "testing/port.h"

namespace {

// The dynamic symbols `lib` defines (version nodes left out), or its NEEDED
// entries with `needed`.
std::vector<std::string> Nm(const std::string& lib, const char* options) {
    std::vector<std::string> out;
    const std::string cmd = std::string(ZPM_NM) + " -D " + options + " '" + lib + "'";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) {
        ADD_FAILURE() << "cannot run " << cmd;
        return out;
    }
    char line[512];
    while (std::fgets(line, sizeof line, p)) {
        std::string s(line);
        while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
        const auto space = s.rfind(' ');
        std::string name = space == std::string::npos ? s : s.substr(space + 1);
        if (const auto at = name.find('@'); at != std::string::npos) name.resize(at);
        if (s.find(" A ") != std::string::npos) continue;  // the version node
        out.push_back(name);
    }
    EXPECT_EQ(pclose(p), 0) << cmd;
    return out;
}

std::vector<std::string> Defined(const std::string& lib) { return Nm(lib, "--defined-only"); }

struct Library {
    const char* path;
    const char* allowed;  // every exported name matches
    const char* refused;  // no exported name matches
};

const Library kLibraries[] = {
    // The test hooks' names are refused here, the port's one entry aside.
    {ZPM_PM_LIBRARY, "(Win|Gpi|Dev|Dos|Prf|Zpm)[A-Z][A-Za-z0-9]*", "ZpmTest(?!Port$).*|ZpmJournal.*"},
    // Only the hooks: a Win*/Gpi*/Dos* name here would be a second platform.
    {ZPM_TESTING_LIBRARY, "Zpm(Test|Journal)[A-Z][A-Za-z0-9]*", "ZpmTestPort"},
};

TEST(PlatformLibraries, ExportOnlyTheirCNames) {
    for (const Library& lib : kLibraries) {
        SCOPED_TRACE(lib.path);
        const std::regex allowed(lib.allowed), refused(lib.refused);
        const std::vector<std::string> names = Defined(lib.path);
        EXPECT_GT(names.size(), 20u);
        for (const std::string& name : names) {
            EXPECT_TRUE(std::regex_match(name, allowed)) << name;
            EXPECT_FALSE(std::regex_match(name, refused)) << name;
        }
    }
}

TEST(PlatformLibraries, TheHooksSitOnThePlatformsOwnLibrary) {
    const std::vector<std::string> defined = Defined(ZPM_PM_LIBRARY);
    EXPECT_NE(std::find(defined.begin(), defined.end(), "ZpmTestPort"), defined.end());
    // The testing library takes the platform's state from libzeplo-pm
    // through the port, never a copy of its own.
    const std::vector<std::string> undefined = Nm(ZPM_TESTING_LIBRARY, "--undefined-only");
    EXPECT_NE(std::find(undefined.begin(), undefined.end(), "ZpmTestPort"), undefined.end());
}

// The port answers only the version it was built with, so a testing
// library of another build cannot misread it.
TEST(PlatformLibraries, ThePortAnswersItsOwnVersionOnly) {
    EXPECT_NE(ZpmTestPort(zpm::kTestPortVersion), nullptr);
    EXPECT_EQ(ZpmTestPort(zpm::kTestPortVersion + 1), nullptr);
    EXPECT_EQ(ZpmTestPort(0), nullptr);
}

}  // namespace
