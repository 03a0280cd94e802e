// paths_test.cpp — drive letters, current directories, path mapping.
#include "kernel/paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>

#include "drives.h"
#include "pm/dos.h"

namespace {

// Checks drive selection, the current directory kept for each drive, and the mapping between
// platform paths and Linux paths. Two helpers show both sides of the same state: one asks the
// kernel for a drive's directory, the other asks Linux for the process's working directory. The
// tests change drives or directories and compare the two, since only a change on the current drive
// should move the process. The mapping tests then convert paths directly, including relative ones
// that depend on that state.
std::string CurDir(USHORT drive) {
    BYTE buf[512];
    USHORT cb = sizeof buf;
    if (DosQCurDir(drive, buf, &cb) != NO_ERROR) return "<error>";
    return reinterpret_cast<char*>(buf);
}

std::string Cwd() {
    char buf[4096];
    return getcwd(buf, sizeof buf) ? buf : "";
}

class Drives : public WithDriveD {};

TEST_F(Drives, MapShowsCAndTheConfiguredDrive) {
    USHORT cur = 0;
    ULONG map = 0;
    ASSERT_EQ(DosQCurDisk(&cur, &map), NO_ERROR);
    // Bit 0 stands for A:, so C: and D: are bits 2 and 3, which makes 12. Drive numbers start at 1
    // instead, so C: is 3.
    EXPECT_EQ(map, (1u << 2) | (1u << 3)) << "C: and D:";
    EXPECT_EQ(cur, 3) << "the working directory is on C:";
    // 26 is Z:, which is not mapped. 0 is no drive here, although the directory query accepts it
    // as the current drive.
    EXPECT_EQ(DosSelectDisk(26), ERROR_INVALID_DRIVE);
    EXPECT_EQ(DosSelectDisk(0), ERROR_INVALID_DRIVE);
    BYTE buf[8];
    USHORT cb = sizeof buf;
    EXPECT_EQ(DosQCurDir(5, buf, &cb), ERROR_INVALID_DRIVE);
}

TEST_F(Drives, ChangingDirectoriesIgnoresCaseAndStaysInsideTheDrive) {
    dir_.mkdir("Saver/Modules");
    ASSERT_EQ(DosSelectDisk(4), NO_ERROR);
    EXPECT_EQ(Cwd(), dir_.path());
    EXPECT_EQ(CurDir(4), "");

    ASSERT_EQ(DosChDir("SAVER\\MODULES", 0), NO_ERROR);
    EXPECT_EQ(CurDir(0), "Saver\\Modules") << "the real names, joined with backslashes";
    EXPECT_EQ(Cwd(), dir_ / "Saver/Modules");

    ASSERT_EQ(DosChDir("..", 0), NO_ERROR);
    EXPECT_EQ(CurDir(4), "Saver");
    // Three steps up from "Saver" are more than the path has; the extra ones stop at the root of
    // D: and do not reach the parent of the temporary directory.
    ASSERT_EQ(DosChDir("D:\\..\\..\\..", 0), NO_ERROR);
    EXPECT_EQ(CurDir(4), "") << "never above the drive's root";
    EXPECT_EQ(Cwd(), dir_.path());

    EXPECT_EQ(DosChDir("\\NoSuchDir", 0), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(DosChDir("Q:\\", 0), ERROR_INVALID_DRIVE);
    // Both failed changes leave the directory as it was.
    EXPECT_EQ(CurDir(4), "");
}

TEST_F(Drives, EachDriveKeepsItsOwnDirectory) {
    dir_.mkdir("sub");
    ASSERT_EQ(DosSelectDisk(3), NO_ERROR);
    std::string onC = Cwd();
    // Only D:'s remembered directory changes, because C: is current. Selecting D: below is what
    // moves the process into "sub".
    ASSERT_EQ(DosChDir("D:\\SUB", 0), NO_ERROR);
    EXPECT_EQ(Cwd(), onC) << "another drive's directory does not move us";
    EXPECT_EQ(CurDir(4), "sub");
    ASSERT_EQ(DosSelectDisk(4), NO_ERROR);
    EXPECT_EQ(Cwd(), dir_ / "sub");
    ASSERT_EQ(DosSelectDisk(3), NO_ERROR);
    EXPECT_EQ(Cwd(), onC);
}

TEST_F(Drives, LinuxPathsSelectTheirDrive) {
    dir_.mkdir("deep/er");
    ASSERT_EQ(DosChDir((dir_ / "DEEP/ER").c_str(), 0), NO_ERROR);
    USHORT cur = 0;
    ULONG map = 0;
    DosQCurDisk(&cur, &map);
    // C: covers the whole Linux tree and D: a directory inside it, so the longer match wins. A
    // path outside that directory, such as /tmp, goes to C:.
    EXPECT_EQ(cur, 4) << "D: holds the path more closely than C:";
    EXPECT_EQ(CurDir(4), "deep\\er");
    ASSERT_EQ(DosChDir("/tmp", 0), NO_ERROR);
    DosQCurDisk(&cur, &map);
    EXPECT_EQ(cur, 3);
    EXPECT_EQ(CurDir(3), "tmp");
}

TEST_F(Drives, ShortBufferReportsTheSizeNeeded) {
    dir_.mkdir("abcdef");
    ASSERT_EQ(DosChDir("D:\\abcdef", 0), NO_ERROR);
    BYTE buf[4];
    USHORT cb = sizeof buf;
    EXPECT_EQ(DosQCurDir(4, buf, &cb), ERROR_BUFFER_OVERFLOW);
    // The six letters of "abcdef" and the NUL need 7 bytes, and the buffer has 4.
    EXPECT_EQ(cb, 7);
}

}  // namespace

namespace {

class Mapping : public WithDriveD {};

// Parts that exist take their spelling from the disk. A last part that is new or a pattern keeps
// the spelling given, while a missing folder before it is an error.
TEST_F(Mapping, PlatformPathsBecomeLinuxPathsAndBack) {
    dir_.mkdir("Saver/Mods");
    dir_.touch("Saver/Mods/ZepQix.Dll");
    using zpm::PathError;
    struct Case {
        std::string in;
        std::optional<std::string> out;
        PathError err;
    } cases[] = {
        {"D:\\SAVER\\MODS\\ZEPQIX.DLL", dir_ / "Saver/Mods/ZepQix.Dll", PathError::None},
        {"D:/saver/mods/*.DLL", dir_ / "Saver/Mods/*.DLL", PathError::None},
        {"D:\\SAVER\\NEWFILE.TXT", dir_ / "Saver/NEWFILE.TXT", PathError::None},
        {"D:\\..\\..\\SAVER", dir_ / "Saver", PathError::None},
        {"D:\\", dir_.path(), PathError::None},
        {"D:\\NOSUCH\\X", std::nullopt, PathError::PathNotFound},
        {"Q:\\X", std::nullopt, PathError::InvalidDrive},
        {"C:\\", "/", PathError::None},
        {"C:\\TMP", "/tmp", PathError::None},
        {dir_ / "SAVER/mods", dir_ / "Saver/Mods", PathError::None},
    };
    for (const auto& c : cases) {
        // Starts as an error, so the cases that expect None also check that success writes the
        // value.
        PathError err = PathError::InvalidDrive;
        EXPECT_EQ(zpm::PlatformToLinuxPath(c.in, &err), c.out) << c.in;
        EXPECT_EQ(err, c.err) << c.in;
    }
    EXPECT_EQ(zpm::LinuxToPlatformPath(dir_ / "Saver/Mods"), "D:\\Saver\\Mods");
    EXPECT_EQ(zpm::LinuxToPlatformPath(dir_.path()), "D:\\");
    EXPECT_EQ(zpm::LinuxToPlatformPath("/usr/lib"), "C:\\usr\\lib");
}

TEST_F(Mapping, RelativePathsFollowTheDrivesCurrentDirectory) {
    dir_.mkdir("a/b");
    ASSERT_EQ(DosChDir("D:\\A", 0), NO_ERROR);
    // C: is still current, so "D:B" has to start from D:'s own directory, "a", and gives a/b.
    EXPECT_EQ(zpm::PlatformToLinuxPath("D:B"), dir_ / "a/b");
    ASSERT_EQ(DosSelectDisk(4), NO_ERROR);
    // From "a" this goes to a/b, back to "a", up to the root and down to "a" again. The leading
    // backslash below starts at the root of the current drive instead.
    EXPECT_EQ(zpm::PlatformToLinuxPath("B\\..\\..\\A"), dir_ / "a");
    EXPECT_EQ(zpm::PlatformToLinuxPath("\\A"), dir_ / "a");
}

}  // namespace
