// module_test.cpp — loading modules by name, their exports and resources.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "pm/dos.h"
#include "pm/resource.h"
#include "pm/testing_kernel.h"
#include "support.h"

namespace {

// The test program's own resources, found through module handle 0.
const char kOwnDialog[] = "own-700";
// The size includes the terminating NUL, so "own-700" counts as 8 bytes.
const RESOURCEENTRY kOwnEntries[] = {{RT_DIALOG, 700, kOwnDialog, sizeof kOwnDialog}};

// Gives each test a known LIBPATH and checks afterwards that the number of loaded modules is back
// where it began. A test therefore has to free a module once for each successful load, even when
// it expected the load to fail.
class Modules : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("LIBPATH");
        hadLibPath_ = old != nullptr;
        if (old) oldLibPath_ = old;
        // A missing directory and an empty entry come first, so a module is found only if the
        // search passes over both and reaches the last entry.
        setenv("LIBPATH", "/nonexistent/zpm::" ZPM_TEST_DLL_DIR, 1);
        baseline_ = ZpmTestLoadedModuleCount();
    }
    void TearDown() override {
        // An unset variable is put back as unset, because an empty LIBPATH is not the same as
        // none.
        if (hadLibPath_)
            setenv("LIBPATH", oldLibPath_.c_str(), 1);
        else
            unsetenv("LIBPATH");
        EXPECT_EQ(ZpmTestLoadedModuleCount(), baseline_) << "a module was left loaded";
    }
    bool hadLibPath_ = false;
    std::string oldLibPath_;
    int baseline_ = 0;
};

TEST_F(Modules, LoadsByNameIgnoringCaseAndCountsReferences) {
    char fail[64] = "untouched";
    HMODULE a = 0, b = 0;
    // Each successful load adds a reference to the same module. The three loads here are matched
    // by three frees below, and only the fourth free finds the handle invalid.
    ASSERT_EQ(DosLoadModule(fail, sizeof fail, "KTESTMOD", &a), NO_ERROR);  // the file is ktestmod.dll
    EXPECT_NE(a, 0);
    ASSERT_EQ(DosLoadModule(fail, sizeof fail, "KTestMod", &b), NO_ERROR);
    EXPECT_EQ(a, b) << "the same file gives the same handle";
    HMODULE c = 0;
    ASSERT_EQ(DosLoadModule(fail, sizeof fail, "ktestmod.DLL", &c), NO_ERROR) << "an extension given is kept";
    EXPECT_EQ(c, a);

    char name[512];
    ASSERT_EQ(DosGetModName(a, sizeof name, reinterpret_cast<PCHAR>(name)), NO_ERROR);
    EXPECT_NE(std::strstr(name, "/ktestmod.dll"), nullptr) << name;

    EXPECT_EQ(DosFreeModule(a), NO_ERROR);
    EXPECT_EQ(DosFreeModule(a), NO_ERROR);
    EXPECT_EQ(DosFreeModule(a), NO_ERROR);
    EXPECT_EQ(DosFreeModule(a), ERROR_INVALID_HANDLE) << "freed three times, loaded three times";
}

TEST_F(Modules, ProceduresAreTheModulesOwnExportsByExactName) {
    HMODULE h = 0;
    ASSERT_EQ(DosLoadModule(nullptr, 0, "KTESTMOD", &h), NO_ERROR);
    PFN fn = nullptr;
    ASSERT_EQ(DosGetProcAddr(h, "KTESTPROC", &fn), NO_ERROR);
    // The generic pointer must be cast back to the function's real type before the call; the
    // result 42 shows that it is the right export.
    EXPECT_EQ(reinterpret_cast<int (*)(void)>(fn)(), 42);
    struct Case {
        HMODULE h;
        const char* name;
        USHORT rc;
    } cases[] = {
        {h, "ktestproc", ERROR_PROC_NOT_FOUND},  // exact case only
        {h, "NOSUCHPROC", ERROR_PROC_NOT_FOUND},
        {h, "malloc", ERROR_PROC_NOT_FOUND},  // lives in libc, not in the module
        {h, "DosLoadModule", ERROR_PROC_NOT_FOUND},
        {0, "KTESTPROC", ERROR_INVALID_HANDLE},
        {static_cast<HMODULE>(h + 100), "KTESTPROC", ERROR_INVALID_HANDLE},
    };
    for (const auto& c : cases) {
        // A non-null start value shows that a failed lookup sets the pointer to null instead of
        // leaving it alone.
        fn = reinterpret_cast<PFN>(1);
        EXPECT_EQ(DosGetProcAddr(c.h, c.name, &fn), c.rc) << c.name;
        EXPECT_EQ(fn, nullptr);
    }
    DosFreeModule(h);
    // The only reference was freed just above, so the old handle no longer names a module.
    EXPECT_EQ(DosGetProcAddr(h, "KTESTPROC", &fn), ERROR_INVALID_HANDLE) << "stale handle";
}

TEST_F(Modules, FailuresGiveCodesAndTheFailingName) {
    struct Case {
        const char* name;
        USHORT rc;
    } cases[] = {
        {"NOSUCHMOD", ERROR_FILE_NOT_FOUND},
        {"JUNK", ERROR_BAD_EXE_FORMAT},
        {"junk.dll", ERROR_BAD_EXE_FORMAT},
        {ZPM_TEST_DLL_DIR "/NOSUCH.DLL", ERROR_FILE_NOT_FOUND},
        {"/nonexistent/dir/KTESTMOD.DLL", ERROR_PATH_NOT_FOUND},
        {"", ERROR_FILE_NOT_FOUND},
    };
    for (const auto& c : cases) {
        char fail[100];
        std::memset(fail, 'x', sizeof fail);
        // An arbitrary non-zero value, so the check for 0 proves that a failed load resets the
        // handle.
        HMODULE h = 77;
        EXPECT_EQ(DosLoadModule(fail, sizeof fail, c.name, &h), c.rc) << c.name;
        EXPECT_EQ(h, 0);
        EXPECT_STREQ(fail, c.name);
    }
    // Room for three characters and the NUL, so "NOSUCHMOD" comes back as "NOS".
    char small[4];
    HMODULE h = 0;
    EXPECT_EQ(DosLoadModule(small, sizeof small, "NOSUCHMOD", &h), ERROR_FILE_NOT_FOUND);
    EXPECT_STREQ(small, "NOS") << "truncated to the buffer, terminated";
}

// Code comes from the current directory only when LIBPATH names it.
TEST_F(Modules, PathsLoadDirectlyAndTheDefaultSearchSkipsTheCurrentDirectory) {
    HMODULE h = 0;
    // A name with a directory skips the LIBPATH search, but still gets the .dll extension and
    // still ignores case: the file is ktestmod.dll.
    ASSERT_EQ(DosLoadModule(nullptr, 0, ZPM_TEST_DLL_DIR "/KTESTMOD", &h), NO_ERROR);
    DosFreeModule(h);

    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(ZPM_TEST_DLL_DIR), 0);
    unsetenv("LIBPATH");
    // The module is in the current directory now, and LIBPATH is unset. The result is kept and
    // checked after the directory is restored, so a failed check cannot leave later tests in the
    // wrong place.
    USHORT fromDefault = DosLoadModule(nullptr, 0, "KTESTMOD", &h);
    // Frees the module even though this load should fail; otherwise teardown would report a second
    // failure.
    if (fromDefault == NO_ERROR) DosFreeModule(h);
    setenv("LIBPATH", ".", 1);
    USHORT named = DosLoadModule(nullptr, 0, "KTESTMOD", &h);
    if (named == NO_ERROR) DosFreeModule(h);
    ASSERT_EQ(chdir(cwd), 0);
    EXPECT_EQ(fromDefault, ERROR_FILE_NOT_FOUND) << "loaded from the current directory";
    EXPECT_EQ(named, NO_ERROR);
}

TEST_F(Modules, ResourcesComeFromTheModulesOwnTable) {
    HMODULE h = 0;
    ASSERT_EQ(DosLoadModule(nullptr, 0, "KTESTMOD", &h), NO_ERROR);
    const void* data = nullptr;
    ULONG size = 0;
    ASSERT_EQ(DosGetResource2(h, RT_DIALOG, 1000, &data, &size), NO_ERROR);
    EXPECT_STREQ(static_cast<const char*>(data), "dialog-1000");
    // The text has 11 characters and its NUL is counted, so the size is 12.
    EXPECT_EQ(size, sizeof "dialog-1000");
    ASSERT_EQ(DosGetResource2(h, RT_BITMAP, 5000, &data, &size), NO_ERROR);
    EXPECT_EQ(size, 5u);
    // The module has a resource 1000, but as a dialog; the lookup needs both type and number to
    // match, and a miss clears the data pointer.
    EXPECT_EQ(DosGetResource2(h, RT_BITMAP, 1000, &data, &size), ERROR_RESOURCE_NOT_FOUND) << "type matters";
    EXPECT_EQ(data, nullptr);
    // Number 700 is in the test program's table, so finding it here would mean that the two tables
    // were mixed.
    EXPECT_EQ(DosGetResource2(h, RT_DIALOG, 700, &data, &size), ERROR_RESOURCE_NOT_FOUND);

    ASSERT_EQ(DosGetResource2(0, RT_DIALOG, 700, &data, &size), NO_ERROR) << "the program's own";
    EXPECT_STREQ(static_cast<const char*>(data), "own-700");
    EXPECT_EQ(DosGetResource2(0, RT_DIALOG, 1000, &data, &size), ERROR_RESOURCE_NOT_FOUND);
    DosFreeModule(h);
    EXPECT_EQ(DosGetResource2(h, RT_DIALOG, 1000, &data, &size), ERROR_INVALID_HANDLE);
}

}  // namespace

// Provides the table that lookups through module handle 0 read, including the one for dialog 700
// above.
ZPM_RESOURCE_TABLE(kOwnEntries)
