// inifile_test.cpp — the profile's text form on its own.
#include "profile/inifile.h"

#include <gtest/gtest.h>

namespace {

using zpm::Bytes;
using zpm::DamagedLine;
using zpm::IniFile;

// Checks the profile's text form in memory, with no file involved. Parse turns text into an
// IniFile and lists the lines it could not use, Set and DeleteApp change the records, and
// Serialize gives the text back. Some tests compare records and others the exact text, so the
// order of lines, the blank lines and the damaged lines matter as much as the values.
TEST(IniFile, ParsesRecordsAndToleratesHandEditing) {
    std::vector<DamagedLine> damaged;
    IniFile f = IniFile::Parse("[ZEPLO]\r\nA = 0a0B \r\n\n  [ZEPQIX]  \nOPTIONS=\n# note\n", &damaged);
    EXPECT_TRUE(damaged.empty());
    ASSERT_NE(f.Find("ZEPLO", "A"), nullptr);
    EXPECT_EQ(*f.Find("ZEPLO", "A"), (Bytes{0x0A, 0x0B}));
    ASSERT_NE(f.Find("ZEPQIX", "OPTIONS"), nullptr);
    EXPECT_TRUE(f.Find("ZEPQIX", "OPTIONS")->empty());
    EXPECT_EQ(f.Find("ZEPQIX", "A"), nullptr) << "keys belong to their section";
}

TEST(IniFile, DamageIsReportedWithLineNumbers) {
    struct Case {
        const char* line;
        bool damaged;
    } cases[] = {
        {"KEY=00", false},   {"KEY=", false}, {"KEY=0", true}, {"KEY=0x12", true}, {"=00", true},
        {"KEY", true},       {"[", true},     {"[]", true},    {"; c", false},     {"", false},
        {"KEY=00 11", true}, {"K=ZZ", true},  {"\r=00", true}, {" \t =00", true},  {"K\rL=00", true},
    };
    for (const auto& c : cases) {
        std::vector<DamagedLine> damaged;
        IniFile::Parse(std::string("[APP]\n") + c.line + "\n", &damaged);
        EXPECT_EQ(!damaged.empty(), c.damaged) << c.line;
        if (!damaged.empty()) {
            EXPECT_EQ(damaged[0].number, 2);
            EXPECT_EQ(damaged[0].text, c.line);
        }
    }
}

// What is written reads back as the same records, and damage stays damage.
TEST(IniFile, WhatIsWrittenReadsBackTheSame) {
    for (const char* text : {"[A]\n\r=01\n", "[A]\r\n \r=01\r\nK=02\n", "[A]\n\t=\n", "[\r]\nK=01"}) {
        std::vector<DamagedLine> first, second;
        IniFile f = IniFile::Parse(text, &first);
        std::string written = f.Serialize();
        IniFile g = IniFile::Parse(written, &second);
        // Writing must settle after one pass: the second parse has to give the same text and the
        // same number of damaged lines. A stray carriage return or tab must not turn into an empty
        // key on the way.
        EXPECT_EQ(g.Serialize(), written) << text;
        EXPECT_EQ(first.size(), second.size()) << text;
        for (const auto& app : f.Apps()) {
            EXPECT_EQ(f.Keys(app), g.Keys(app)) << text;
            for (const auto& key : f.Keys(app)) {
                EXPECT_FALSE(key.empty()) << text;
                ASSERT_NE(g.Find(app, key), nullptr) << text;
                EXPECT_EQ(*f.Find(app, key), *g.Find(app, key)) << text;
            }
        }
    }
}

TEST(IniFile, FirstCopyWinsAndWritingDropsTheOthers) {
    IniFile f = IniFile::Parse("[A]\nK=01\n[B]\nK=02\n[A]\nK=03\nL=04\n", nullptr);
    EXPECT_EQ(*f.Find("A", "K"), Bytes{1});
    EXPECT_EQ(f.Keys("A"), (std::vector<std::string>{"K", "L"}));
    // Set rewrites the first K in place and removes K=03, while L=04 keeps its section alive.
    f.Set("A", "K", {9});
    EXPECT_EQ(f.Serialize(), "[A]\nK=09\n[B]\nK=02\n[A]\nL=04\n");
    f.Set("A", "M", {});
    EXPECT_EQ(f.Serialize(), "[A]\nK=09\n[B]\nK=02\n[A]\nL=04\nM=\n")
        << "a new key ends the app's last section";
}

TEST(IniFile, NewKeysGoBeforeTheBlankLinesThatEndASection) {
    IniFile f = IniFile::Parse("[A]\nK=01\n\n[B]\nX=00\n", nullptr);
    f.Set("A", "N", {2});
    EXPECT_EQ(f.Serialize(), "[A]\nK=01\nN=02\n\n[B]\nX=00\n");
}

TEST(IniFile, DeletingAnApplicationKeepsItsDamagedLines) {
    IniFile f = IniFile::Parse("[A]\nK=01\nbroken\n[B]\nX=00\n[A]\nL=02\n", nullptr);
    // Both [A] sections lose their records. The first header stays to hold the damaged line, the
    // second has nothing left and goes, and A no longer counts as an application.
    f.DeleteApp("A");
    EXPECT_EQ(f.Serialize(), "[A]\nbroken\n[B]\nX=00\n");
    EXPECT_FALSE(f.HasApp("A"));
    EXPECT_EQ(f.Apps(), std::vector<std::string>{"B"});
}

TEST(IniFile, RoundTripsEveryByte) {
    IniFile f;
    Bytes all(256);
    // The values include the codes of newline, = and [, which would upset the line format if they
    // were stored raw instead of as hex.
    for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(i);
    f.Set("APP", "ALL", all);
    IniFile g = IniFile::Parse(f.Serialize(), nullptr);
    ASSERT_NE(g.Find("APP", "ALL"), nullptr);
    EXPECT_EQ(*g.Find("APP", "ALL"), all);
}

}  // namespace
