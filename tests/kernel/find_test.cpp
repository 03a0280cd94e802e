// find_test.cpp — DosFindFirst/Next/Close: patterns and the attribute
// filter a file-open dialog relies on.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "drives.h"
#include "pm/dos.h"

namespace {

// Checks file searches and attribute queries against a small tree on drive D: that holds plain,
// hidden and mixed-case names. Most pattern tests go through one helper, which runs a search from
// first call to close and returns the names in the order they came. Other tests call the search
// functions directly to look at record contents, batches, error codes and handle reuse. The record
// count is passed in as the number wanted and comes back as the number filled, so it has to be set
// again before each call.
class FileSearch : public WithDriveD {
protected:
    // The base fixture runs first because it maps D: to the directory filled here. The mixed case
    // lets the patterns show that matching ignores it, and the five bytes of alpha.dll serve the
    // size check.
    void SetUp() override {
        WithDriveD::SetUp();
        dir_.touch("alpha.dll", "12345");
        dir_.touch("Beta.DLL");
        dir_.touch("gamma.txt");
        dir_.touch(".hidden.dll");
        dir_.mkdir("sub");
        dir_.mkdir(".hdir");
        dir_.touch("sub/inner.dll");
    }

    // All names a search yields, one entry per call.
    std::vector<std::string> Names(const std::string& spec, USHORT attr, USHORT* rcFirst = nullptr) {
        std::vector<std::string> out;
        // Asks for a new handle, which the first call stores back in h for the calls that follow.
        HDIR h = HDIR_CREATE;
        FILEFINDBUF b;
        USHORT n = 1;
        USHORT rc = DosFindFirst(spec.c_str(), &h, attr, &b, sizeof b, &n, 0);
        if (rcFirst) *rcFirst = rc;
        while (rc == NO_ERROR) {
            EXPECT_EQ(n, 1);
            EXPECT_EQ(b.cchName, std::strlen(reinterpret_cast<char*>(b.achName)));
            out.push_back(reinterpret_cast<char*>(b.achName));
            // The previous call overwrote n with the number of records it returned.
            n = 1;
            rc = DosFindNext(h, &b, sizeof b, &n);
        }
        EXPECT_EQ(rc, ERROR_NO_MORE_FILES);
        // An empty list means the first call failed, so there is no open search to close.
        if (!out.empty()) {
            EXPECT_EQ(DosFindClose(h), NO_ERROR);
        }
        return out;
    }
};

using V = std::vector<std::string>;

// The order of the expected names matters too: they are in byte order, with the dot before
// capitals and capitals before small letters, so Beta.DLL comes before alpha.dll. The directory
// and hidden attributes add entries to the normal files instead of selecting only those kinds.
// "*.*" also matches a name without a dot, such as "sub".
TEST_F(FileSearch, PatternsAndAttributes) {
    struct Case {
        std::string spec;
        USHORT attr;
        V names;
    } cases[] = {
        {"D:\\*.DLL", FILE_NORMAL, {"Beta.DLL", "alpha.dll"}},
        {"D:\\*.*", FILE_NORMAL, {"Beta.DLL", "alpha.dll", "gamma.txt"}},
        {"D:\\*.*", FILE_DIRECTORY, {"Beta.DLL", "alpha.dll", "gamma.txt", "sub"}},
        {"D:\\*.DLL", FILE_HIDDEN, {".hidden.dll", "Beta.DLL", "alpha.dll"}},
        {"D:\\*",
         FILE_HIDDEN | FILE_DIRECTORY,
         {".hdir", ".hidden.dll", "Beta.DLL", "alpha.dll", "gamma.txt", "sub"}},
        {"D:\\?ETA.dll", FILE_NORMAL, {"Beta.DLL"}},
        {"D:\\SUB\\*.*", FILE_DIRECTORY, {".", "..", "inner.dll"}},
        {"D:\\sub\\*.*", FILE_NORMAL, {"inner.dll"}},
        {dir_ / "*.txt", FILE_NORMAL, {"gamma.txt"}},
        {"D:\\ALPHA.DLL", FILE_NORMAL, {"alpha.dll"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Names(c.spec, c.attr), c.names) << c.spec << " attr " << c.attr;
}

TEST_F(FileSearch, RelativeSpecsSearchTheCurrentDirectory) {
    // Drives count from 1 for A:, so 4 is D:. With D: current, "*.*" and "D:*.*" both start in its
    // current directory, "sub".
    ASSERT_EQ(DosSelectDisk(4), NO_ERROR);
    ASSERT_EQ(DosChDir("SUB", 0), NO_ERROR);
    EXPECT_EQ(Names("*.*", FILE_NORMAL), V{"inner.dll"});
    EXPECT_EQ(Names("D:*.*", FILE_NORMAL), V{"inner.dll"});
    EXPECT_EQ(Names("..\\*.txt", FILE_NORMAL), V{"gamma.txt"});
}

TEST_F(FileSearch, EntriesCarryAttributesAndSizes) {
    HDIR h = HDIR_CREATE;
    FILEFINDBUF b[3];
    USHORT n = 3;
    // Four entries match: Beta.DLL, alpha.dll, gamma.txt and sub. Three fill the array, and the
    // next call returns the fourth with n lowered to 1.
    ASSERT_EQ(DosFindFirst("D:\\*.*", &h, FILE_DIRECTORY, b, sizeof b, &n, 0), NO_ERROR);
    ASSERT_EQ(n, 3) << "several records in one call";
    EXPECT_STREQ(reinterpret_cast<char*>(b[1].achName), "alpha.dll");
    EXPECT_EQ(b[1].cbFile, 5u);
    EXPECT_EQ(b[1].attrFile & FILE_DIRECTORY, 0);
    n = 3;
    ASSERT_EQ(DosFindNext(h, b, sizeof b, &n), NO_ERROR);
    ASSERT_EQ(n, 1);
    EXPECT_STREQ(reinterpret_cast<char*>(b[0].achName), "sub");
    EXPECT_EQ(b[0].attrFile, FILE_DIRECTORY) << "a plain directory has the directory attribute alone";
    EXPECT_EQ(DosFindClose(h), NO_ERROR);
    EXPECT_EQ(DosFindNext(h, b, sizeof b, &n), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosFindClose(h), ERROR_INVALID_HANDLE);
}

TEST_F(FileSearch, Failures) {
    HDIR h = HDIR_CREATE;
    FILEFINDBUF b;
    USHORT n = 1;
    EXPECT_EQ(DosFindFirst("D:\\nothing*", &h, FILE_NORMAL, &b, sizeof b, &n, 0), ERROR_NO_MORE_FILES);
    // A search that matches nothing also sets the count to zero.
    EXPECT_EQ(n, 0);
    n = 1;
    EXPECT_EQ(DosFindFirst("D:\\NOSUCH\\*.*", &h, FILE_NORMAL, &b, sizeof b, &n, 0), ERROR_PATH_NOT_FOUND);
    n = 1;
    EXPECT_EQ(DosFindFirst("Q:\\*.*", &h, FILE_NORMAL, &b, sizeof b, &n, 0), ERROR_INVALID_DRIVE);
    n = 1;
    // One byte less than a full record is already too small, even though the matching names are
    // short.
    EXPECT_EQ(DosFindFirst("D:\\*.*", &h, FILE_NORMAL, &b, sizeof b - 1, &n, 0), ERROR_BUFFER_OVERFLOW);
    // This is neither a special handle value nor one that a search returned.
    h = 1234;
    EXPECT_EQ(DosFindFirst("D:\\*.*", &h, FILE_NORMAL, &b, sizeof b, &n, 0), ERROR_INVALID_HANDLE);
}

TEST_F(FileSearch, TheSystemHandleIsReused) {
    HDIR h = HDIR_SYSTEM;
    FILEFINDBUF b;
    USHORT n = 1;
    ASSERT_EQ(DosFindFirst("D:\\*.txt", &h, FILE_NORMAL, &b, sizeof b, &n, 0), NO_ERROR);
    EXPECT_EQ(h, HDIR_SYSTEM);
    n = 1;
    // Starts again without a close in between; the result must come from the new pattern, not from
    // the rest of the *.txt search.
    ASSERT_EQ(DosFindFirst("D:\\*.DLL", &h, FILE_NORMAL, &b, sizeof b, &n, 0), NO_ERROR);
    EXPECT_STREQ(reinterpret_cast<char*>(b.achName), "Beta.DLL") << "a new search on the same handle";
    EXPECT_EQ(DosFindClose(h), NO_ERROR);
}

// One path's attributes are those a search of its folder reports; a folder
// its user may not write to is a plain folder.
TEST_F(FileSearch, OnePathsAttributes) {
    dir_.mkdir("locked");
    // Mode 0555 removes write permission; the table expects the directory attribute alone for it.
    chmod((dir_.path() + "/locked").c_str(), 0555);
    struct Case {
        const char* path;
        USHORT rc, attr;
    } cases[] = {
        {"D:\\SUB", NO_ERROR, FILE_DIRECTORY},
        {"D:\\sub\\", NO_ERROR, FILE_DIRECTORY},
        {"D:\\", NO_ERROR, FILE_DIRECTORY},
        {"D:\\.hdir", NO_ERROR, FILE_DIRECTORY | FILE_HIDDEN},
        {"D:\\locked", NO_ERROR, FILE_DIRECTORY},
        {"D:\\ALPHA.DLL", NO_ERROR, FILE_NORMAL},
        {"D:\\nosuch.dll", ERROR_FILE_NOT_FOUND, 0},
        {"D:\\NOSUCH\\x.dll", ERROR_PATH_NOT_FOUND, 0},
        {"Q:\\", ERROR_INVALID_DRIVE, 0},
    };
    for (const Case& c : cases) {
        // A start value that no case expects, so a successful call that writes nothing is noticed.
        USHORT attr = 0xFFFF;
        EXPECT_EQ(DosQFileMode(c.path, &attr, 0), c.rc) << c.path;
        if (c.rc == NO_ERROR) {
            EXPECT_EQ(attr, c.attr) << c.path;
        }
    }
    chmod((dir_.path() + "/locked").c_str(), 0755);
}

// Closing is counted, so a caller that forgets shows.
TEST_F(FileSearch, OpenSearchesAreCounted) {
    // The test compares with this count instead of zero, so searches already open do not affect
    // it.
    const int before = ZpmTestOpenSearchCount();
    HDIR h = HDIR_CREATE;
    FILEFINDBUF b;
    USHORT n = 1;
    ASSERT_EQ(DosFindFirst("D:\\*.*", &h, FILE_NORMAL, &b, sizeof b, &n, 0), NO_ERROR);
    EXPECT_EQ(ZpmTestOpenSearchCount(), before + 1);
    EXPECT_EQ(DosFindClose(h), NO_ERROR);
    EXPECT_EQ(ZpmTestOpenSearchCount(), before);
}

}  // namespace
