// profile_test.cpp — PrfQueryProfileData / PrfWriteProfileData /
// PrfQueryProfileSize on the user profile.
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <optional>

#include "fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Checks the Prf calls against a real file from both sides: some tests write through the calls and
// compare the text, others put text in the file and read it back through the calls. For a refused
// call the return value is not enough, so the tests also check that the caller's buffers and the
// file are unchanged. Where messages are expected, stderr is captured around the calls and
// compared afterwards.
class Profile : public ProfileFile {};

TEST_F(Profile, RecordsComeBackExactly) {
    Bytes big(1000);
    // The low byte of i * 37 takes 256 different values before it repeats, because 37 is odd, so a
    // shifted or shortened record would not compare equal. For example, i = 7 gives 259, stored as
    // 3.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 37);
    Bytes path(255, 0);
    // The 14 characters of the path are followed by 241 zero bytes, which must come back too: a
    // record is not a string that ends at its first zero.
    std::memcpy(path.data(), "/usr/bin/xlock", 14);
    struct Case {
        const char* app;
        const char* key;
        Bytes value;
    } cases[] = {
        {"ZEPLO", "MISCOPTIONS", {0x02, 0, 0, 0}},
        {"ZEPLO", "ACTIVATECORNER", {3}},
        {"ZEPLO", "PGMPATH", path},
        {"ZEPLO", "EMPTY", {}},
        {"ZEPQIX", "OPTIONS", {1, 0, 2, 0, 0xFF, 0xFF, 0, 0x80}},
        {"ZEPSPC", "OPTIONS", big},
    };
    for (const auto& c : cases) ASSERT_TRUE(Write(c.app, c.key, c.value)) << c.key;
    ZpmTestResetProfile();  // read from the file, not from memory
    for (const auto& c : cases) {
        EXPECT_EQ(Read(c.app, c.key), c.value) << c.app << "/" << c.key;
        // No record here is 12345 bytes long, so a call that returned TRUE without storing the
        // size would be noticed.
        ULONG size = 12345;
        EXPECT_TRUE(PrfQueryProfileSize(HINI_USERPROFILE, c.app, c.key, &size));
        EXPECT_EQ(size, c.value.size());
    }
    EXPECT_NE(text().find("[ZEPLO]\nMISCOPTIONS=02000000\nACTIVATECORNER=03\n"), std::string::npos) << text();
    EXPECT_NE(text().find("\nEMPTY=\n"), std::string::npos);
}

TEST_F(Profile, RewritingAKeyChangesOnlyThatKey) {
    ASSERT_TRUE(Write("ZEPLO", "A", {1}));
    ASSERT_TRUE(Write("ZEPLO", "B", {2}));
    ASSERT_TRUE(Write("OTHER", "A", {3}));
    ASSERT_TRUE(Write("ZEPLO", "A", {9, 9}));
    // A stays ahead of B although its value grew from one byte to two, and the new section is set
    // off by a blank line.
    EXPECT_EQ(text(), "[ZEPLO]\nA=0909\nB=02\n\n[OTHER]\nA=03\n");
}

TEST_F(Profile, ProfileHandles) {
    ASSERT_TRUE(PrfWriteProfileData(HINI_PROFILE, "APP", "K", "\x05", 1)) << "0 is the user profile too";
    EXPECT_EQ(Read("APP", "K"), Bytes{5});
    BYTE b = 0;
    ULONG cb = 1;
    // APP/K exists in the user profile, so these calls would succeed if another handle fell back
    // to it.
    EXPECT_FALSE(PrfQueryProfileData(HINI_SYSTEMPROFILE, "APP", "K", &b, &cb));
    EXPECT_FALSE(PrfQueryProfileData(0x1234, "APP", "K", &b, &cb));
    EXPECT_FALSE(PrfWriteProfileData(HINI_SYSTEMPROFILE, "APP", "K", &b, 1));
}

TEST_F(Profile, ShortBufferGetsWhatFits) {
    ASSERT_TRUE(Write("ZEPLO", "MISCOPTIONS", {0x11, 0x22, 0x33, 0x44}));
    uint8_t buf[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    // A buffer smaller than the record is not an error: two of the four bytes are copied, the call
    // returns TRUE and cb stays 2. The result does not tell that bytes were left out, so a caller
    // who needs the full length asks PrfQueryProfileSize.
    ULONG cb = 2;
    EXPECT_TRUE(PrfQueryProfileData(HINI_USERPROFILE, "ZEPLO", "MISCOPTIONS", buf, &cb));
    EXPECT_EQ(cb, 2u);
    EXPECT_EQ(buf[0], 0x11);
    EXPECT_EQ(buf[1], 0x22);
    EXPECT_EQ(buf[2], 0xAA) << "nothing past the buffer's size";
}

TEST_F(Profile, MissingRecordsLeaveBufferAndSizeAlone) {
    ASSERT_TRUE(Write("ZEPLO", "NUMDLLS", {2, 0}));
    // The last two pairs differ from the stored record only in case, so they show that names are
    // matched exactly.
    struct Case {
        const char* app;
        const char* key;
    } cases[] = {{"ZEPLO", "SELECTEDDLL"}, {"NOAPP", "NUMDLLS"}, {"zeplo", "NUMDLLS"}, {"ZEPLO", "numdlls"}};
    for (const auto& c : cases) {
        uint8_t buf[4] = {0xAA, 0xAA, 0xAA, 0xAA};
        ULONG cb = sizeof buf;
        EXPECT_FALSE(PrfQueryProfileData(HINI_USERPROFILE, c.app, c.key, buf, &cb)) << c.app << "/" << c.key;
        EXPECT_EQ(cb, sizeof buf);
        EXPECT_EQ(buf[0], 0xAA);
        ULONG size = 77;
        EXPECT_FALSE(PrfQueryProfileSize(HINI_USERPROFILE, c.app, c.key, &size));
        EXPECT_EQ(size, 77u);
    }
    ULONG cb = 4;
    // The record exists, so these calls fail because of the NULL pointers alone.
    EXPECT_FALSE(PrfQueryProfileData(HINI_USERPROFILE, "ZEPLO", "NUMDLLS", nullptr, &cb));
    EXPECT_FALSE(PrfQueryProfileData(HINI_USERPROFILE, "ZEPLO", "NUMDLLS", nullptr, nullptr));
}

TEST_F(Profile, NoFileIsAnEmptyProfile) {
    EXPECT_EQ(Read("ZEPLO", "MISCOPTIONS"), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(path_)) << "reading creates nothing";
}

TEST_F(Profile, NullNamesListDeleteOrFail) {
    ASSERT_TRUE(Write("ZEPLO", "A", {1}));
    ASSERT_TRUE(Write("ZEPLO", "B", {2}));
    ASSERT_TRUE(Write("ZEPQIX", "OPTIONS", {3}));
    // A list has a zero byte after each name and one more at the end, so two keys of one letter
    // take five bytes.
    EXPECT_EQ(Read("ZEPLO", nullptr), (Bytes{'A', 0, 'B', 0, 0})) << "the application's keys";
    EXPECT_EQ(Read(nullptr, nullptr),
              (Bytes{'Z', 'E', 'P', 'L', 'O', 0, 'Z', 'E', 'P', 'Q', 'I', 'X', 0, 0}));
    EXPECT_EQ(Read("NOAPP", nullptr), std::nullopt);

    EXPECT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "ZEPLO", "A", nullptr, 0))
        << "NULL data deletes the key";
    EXPECT_EQ(Read("ZEPLO", "A"), std::nullopt);
    EXPECT_EQ(Read("ZEPLO", "B"), Bytes{2});
    EXPECT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "ZEPLO", nullptr, nullptr, 0))
        << "NULL key deletes the app";
    EXPECT_EQ(Read("ZEPLO", "B"), std::nullopt);
    EXPECT_EQ(Read("ZEPQIX", "OPTIONS"), Bytes{3});
    // The blank line that parted the two sections goes with ZEPLO, leaving the remaining section
    // at the top.
    EXPECT_EQ(text(), "[ZEPQIX]\nOPTIONS=03\n");

    uint8_t v = 1;
    EXPECT_FALSE(PrfWriteProfileData(HINI_USERPROFILE, nullptr, "K", &v, 1));
    // None of these keys would read back as written: = would end the name early, a newline would
    // split the line, the outer space would be trimmed, a semicolon would start a comment and an
    // empty name is damage.
    for (const char* bad : {"", "A=B", "two\nlines", " padded", ";comment"})
        EXPECT_FALSE(PrfWriteProfileData(HINI_USERPROFILE, "ZEPLO", bad, &v, 1)) << bad;
    for (const char* bad : {"", "two\nlines", "padded "})
        EXPECT_FALSE(PrfWriteProfileData(HINI_USERPROFILE, bad, "K", &v, 1)) << bad;
    EXPECT_EQ(text(), "[ZEPQIX]\nOPTIONS=03\n") << "refused writes change nothing";
}

TEST_F(Profile, DamagedLinesAreReportedOnceIgnoredAndKept) {
    const std::string damaged =
        "junk before any section\n"
        "[ZEPLO]\n"
        "MISCOPTIONS=02000000\n"
        "NUMDLLS=0G00\n"
        "no equals sign here\n"
        "ODD=123\n"
        "; a comment\n"
        "ACTIVATECORNER=01\n";
    writeText(damaged);
    // The capture spans reads and writes alike, because a write that changes the file must not
    // make the damaged lines be reported again.
    testing::internal::CaptureStderr();
    EXPECT_EQ(Read("ZEPLO", "MISCOPTIONS"), (Bytes{2, 0, 0, 0}));
    EXPECT_EQ(Read("ZEPLO", "ACTIVATECORNER"), Bytes{1});
    EXPECT_EQ(Read("ZEPLO", "NUMDLLS"), std::nullopt) << "bad hex is absent";
    EXPECT_EQ(Read("ZEPLO", "ODD"), std::nullopt);
    ASSERT_TRUE(Write("ZEPLO", "NEVERCORNER", {1}));
    ASSERT_TRUE(Write("ZEPLO", "MISCOPTIONS", {0, 0, 0, 0}));
    EXPECT_EQ(Read("ZEPLO", "NUMDLLS"), std::nullopt);
    std::string err = testing::internal::GetCapturedStderr();

    // Lines count from 1: 1 is text before any section, 4 has a letter that is no hex digit, 5 has
    // no equals sign and 6 has an odd number of digits.
    for (const char* line : {":1: ", ":4: ", ":5: ", ":6: "}) {
        std::string where = path_ + line;
        size_t first = err.find(where);
        EXPECT_NE(first, std::string::npos) << where << " in\n" << err;
        EXPECT_EQ(err.find(where, first + 1), std::string::npos) << "reported once: " << where;
    }
    EXPECT_EQ(err.find(":7: "), std::string::npos) << "a comment is no damage";
    // The changed record stays in its place and the new one goes to the end of the section, with
    // the damaged lines and the comment untouched between them.
    EXPECT_EQ(text(),
              "junk before any section\n"
              "[ZEPLO]\n"
              "MISCOPTIONS=00000000\n"
              "NUMDLLS=0G00\n"
              "no equals sign here\n"
              "ODD=123\n"
              "; a comment\n"
              "ACTIVATECORNER=01\n"
              "NEVERCORNER=01\n");
}

TEST_F(Profile, ChangesByAnotherWriterAreSeen) {
    ASSERT_TRUE(Write("ZEPLO", "A", {1}));
    EXPECT_EQ(Read("ZEPLO", "A"), Bytes{1});
    // The new text is exactly as long as the old, so comparing file sizes alone would miss the
    // change.
    writeText("[ZEPLO]\nA=02\n");  // as another process would, through a new file
    EXPECT_EQ(Read("ZEPLO", "A"), Bytes{2});
}

TEST_F(Profile, DefaultLocationIsCreatedPrivate) {
    // Without USER_INI the path is built from XDG_CONFIG_HOME. It is set to a directory inside the
    // test's own that does not exist yet, so the write has to create the whole path and the user's
    // real profile is left alone.
    unsetenv("USER_INI");
    std::string xdg = dir_ + "/config";
    setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
    ASSERT_TRUE(Write("ZEPLO", "A", {1}));
    unsetenv("XDG_CONFIG_HOME");
    std::string file = xdg + "/zeplo/user.ini";
    struct stat st;
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(stat((xdg + "/zeplo").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(xdg + "/zeplo")) {
        ++entries;
        EXPECT_EQ(e.path().filename(), "user.ini") << "no temporary or lock file left";
    }
    EXPECT_EQ(entries, 1);
}

TEST_F(Profile, AnUnreadableProfileIsNotOverwritten) {
    writeText("[ZEPLO]\nA=01\n");
    std::filesystem::create_directory(dir_ + "/blocker");
    setenv("USER_INI", (dir_ + "/blocker").c_str(), 1);  // a directory: cannot be read as a file
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Write("ZEPLO", "A", {2}));
    EXPECT_FALSE(Write("ZEPLO", "B", {2}));
    EXPECT_EQ(Read("ZEPLO", "A"), std::nullopt);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(std::filesystem::is_directory(dir_ + "/blocker"));
    // The whole of stderr is compared, so the two writes and the read may give this one line
    // between them and nothing else.
    std::string msg = "zeplo: cannot read the profile " + dir_ + "/blocker: Is a directory\n";
    EXPECT_EQ(err, msg) << "said once";
}

// A batch reaches the file in one rewrite: nothing before the commit, then
// every record of it at once; a refused write in it fails alone.
TEST_F(Profile, ABatchIsCommittedInOneRewrite) {
    writeText("[ZEPLO]\nA=01\nKEEP=07\n");
    struct stat before, after;
    ASSERT_EQ(stat(path_.c_str(), &before), 0);
    ZpmPrfBeginBatch(HINI_USERPROFILE);
    EXPECT_TRUE(Write("ZEPLO", "A", {2}));
    EXPECT_TRUE(Write("ZEPLO", "B", {3}));
    EXPECT_FALSE(Write("ZEPLO", "BAD=KEY", {4}));
    // Deleting KEEP and setting it again moves it behind B. If the batch dropped the delete, KEEP
    // would keep its old place before B and the text compared after the commit would differ.
    EXPECT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "ZEPLO", "KEEP", nullptr, 0));
    EXPECT_TRUE(Write("ZEPLO", "KEEP", {8}));
    // A rewrite that put a new file in place would change the inode even if the text were the
    // same, which the text comparison alone could not show.
    ASSERT_EQ(stat(path_.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "written before the commit";
    EXPECT_EQ(text(), "[ZEPLO]\nA=01\nKEEP=07\n");
    EXPECT_TRUE(ZpmPrfCommitBatch(HINI_USERPROFILE));
    EXPECT_EQ(text(), "[ZEPLO]\nA=02\nB=03\nKEEP=08\n") << "in the order written";
    EXPECT_FALSE(ZpmPrfCommitBatch(HINI_USERPROFILE)) << "no batch is open";
    EXPECT_TRUE(Write("ZEPLO", "C", {9})) << "writes go straight to the file again";
    EXPECT_EQ(Read("ZEPLO", "C"), Bytes{9});
}

TEST_F(Profile, AFailedCommitWritesNothing) {
    std::filesystem::create_directory(dir_ + "/blocker");
    setenv("USER_INI", (dir_ + "/blocker").c_str(), 1);
    testing::internal::CaptureStderr();
    ZpmPrfBeginBatch(HINI_USERPROFILE);
    // Inside a batch the write returns TRUE although the target cannot be written. The failure
    // first shows in the result of the commit, so a caller must check that one.
    EXPECT_TRUE(Write("ZEPLO", "A", {2}));
    EXPECT_FALSE(ZpmPrfCommitBatch(HINI_USERPROFILE));
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(std::filesystem::is_empty(dir_ + "/blocker"));
}

}  // namespace
