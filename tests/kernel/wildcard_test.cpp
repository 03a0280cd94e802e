// wildcard_test.cpp — "*" and "?" patterns, without regard to case.
#include "kernel/wildcard.h"

#include <gtest/gtest.h>

namespace {

// Runs pattern and name pairs through WildcardMatch and compares each answer with the expected
// one. A "?" takes exactly one character, "*" takes a run of any length, and the whole name must
// be used up, so "ABC" refuses "abcd". A final ".*" also accepts a name without a dot: "FOO.*"
// matches "FOO" but not "FOOBAR".
TEST(Wildcard, Table) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.DLL", "ZEPQIX.DLL", true},
        {"*.DLL", "zepqix.dll", true},
        {"*.DLL", "ZEPQIX.DL", false},
        {"*.DLL", "A.DLL.BAK", false},
        {"*.*", "README", true},
        {"*.*", "a.b.c", true},
        {"*", ".hidden", true},
        {"?EP*", "ZEPHOOK", true},
        {"?EP*", "EP", false},
        {"Z?P.DLL", "ZEP.DLL", true},
        {"Z?P.DLL", "ZP.DLL", false},
        {"*A*B*", "xxAyyBzz", true},
        {"*A*B*", "xxByyAzz", false},
        {"ABC", "abc", true},
        {"ABC", "abcd", false},
        {"FOO.*", "FOO", true},
        {"FOO.*", "FOOBAR", false},
        {"", "", true},
        {"*", "", true},
        {"?", "", false},
        {"**.DLL", "X.DLL", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zpm::WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
}

}  // namespace
