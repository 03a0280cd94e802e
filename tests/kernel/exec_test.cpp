// exec_test.cpp — DosExecPgm: detached starts, no shell, error codes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "pm/dos.h"
#include "support.h"

using ktest::Eventually;
using ktest::TempDir;

namespace {

// "key value" lines of the helper's report; "arg" lines in order.
struct Report {
    std::map<std::string, std::string> fields;
    std::vector<std::string> args;
};

// Splits each line at its first space only, so "arg a b" yields the single argument "a b". A line
// without a space becomes a key with an empty value, and a file that cannot be opened gives an
// empty report.
Report ReadReport(const std::string& path) {
    Report r;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        size_t sp = line.find(' ');
        std::string k = line.substr(0, sp), v = sp == std::string::npos ? "" : line.substr(sp + 1);
        if (k == "arg")
            r.args.push_back(v);
        else
            r.fields[k] = v;
    }
    return r;
}

// Our own children that have not been reaped, on any of our threads.
std::string ChildrenOfThisProcess() {
    std::string all;
    // Linux lists children under the thread that started them, so one thread's list would not be
    // enough.
    for (const auto& t : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream in(t.path() / "children");
        std::string s;
        std::getline(in, s);
        all += s;
    }
    return all;
}

// Builds the argument block: a NUL after each string and one more to end the list, so {"a", "b"}
// becomes a, NUL, b, NUL, NUL. The NULs are added as characters because appending the literal "\0"
// would add nothing.
std::string ArgList(const std::vector<std::string>& args) {
    std::string s;
    for (const auto& a : args) s += a + '\0';
    return s + '\0';
}

TEST(ExecPgm, StartsDetachedWithoutAShellAndLeavesNoZombie) {
    TempDir dir;
    // A program whose name a shell would split and run twice.
    std::string prog = dir / "my prog;touch PWNED";
    std::filesystem::copy_file(ZPM_KERNEL_HELPER, prog);
    chmod(prog.c_str(), 0755);
    std::string report = dir / "report";
    std::string args = ArgList({prog, "report", report, "$(touch PWNED2)", "a b", "*"});

    int leaky = open("/dev/null", O_RDONLY);  // not close-on-exec
    // Starts non-empty, so the empty string expected below proves that a successful start cleared
    // it.
    char fail[50] = "x";
    RESULTCODES res{};
    ASSERT_EQ(DosExecPgm(reinterpret_cast<PCHAR>(fail), sizeof fail, EXEC_BACKGROUND, args.data(), nullptr,
                         &res, prog.c_str()),
              NO_ERROR);
    EXPECT_STREQ(fail, "");
    close(leaky);
    // The call does not wait for the program. The helper writes to a ".part" file and renames it,
    // so once the report exists it is complete.
    ASSERT_TRUE(Eventually([&] { return std::filesystem::exists(report); })) << "the program ran";
    Report r = ReadReport(report);

    EXPECT_EQ(r.args, (std::vector<std::string>{prog, "report", report, "$(touch PWNED2)", "a b", "*"}));
    EXPECT_FALSE(std::filesystem::exists(dir / "PWNED"));
    EXPECT_FALSE(std::filesystem::exists(dir / "PWNED2"));
    EXPECT_NE(std::stoi(r.fields["sid"]), getsid(0)) << "its own session";
    EXPECT_NE(std::stoi(r.fields["ppid"]), getpid()) << "not our child";
    for (const char* fd : {"fd0", "fd1", "fd2"}) EXPECT_EQ(r.fields[fd], "/dev/null") << fd;
    EXPECT_EQ(r.fields["extrafds"], "0") << "no descriptor of ours leaks into the program";
    // The result field holds 16 bits while a pid can be larger, so only the low bits are compared:
    // pid 70000 is reported as 4464.
    EXPECT_EQ(res.codeTerminate, static_cast<USHORT>(std::stoi(r.fields["pid"])));
    EXPECT_EQ(ChildrenOfThisProcess(), "") << "the intermediate child was reaped";
}

TEST(ExecPgm, AsyncIsDetachedToo) {
    TempDir dir;
    std::string report = dir / "report";
    std::string args = ArgList({"helper", "report", report});
    // The fail-name buffer and the result codes may both be null. The first argument need not
    // match the program's path.
    ASSERT_EQ(DosExecPgm(nullptr, 0, EXEC_ASYNC, args.data(), nullptr, nullptr, ZPM_KERNEL_HELPER), NO_ERROR);
    ASSERT_TRUE(Eventually([&] { return std::filesystem::exists(report); }));
    EXPECT_EQ(ReadReport(report).fields["fd1"], "/dev/null");
}

TEST(ExecPgm, WithoutArgumentsTheProgramGetsItsNameAndOurEnvironment) {
    TempDir dir;
    std::string script = dir / "run.sh";
    // The temporary stream closes at the end of this statement; Linux refuses to execute a file
    // that is still open for writing. The script also writes a ".part" file and moves it, so "out"
    // never appears half written.
    std::ofstream(script) << "#!/bin/sh\necho \"$0|$ZPM_EXEC_PROBE\" > \"$0.part\" && mv \"$0.part\" \""
                          << dir / "out"
                          << "\"\n";
    chmod(script.c_str(), 0755);
    setenv("ZPM_EXEC_PROBE", "inherited", 1);
    ASSERT_EQ(DosExecPgm(nullptr, 0, EXEC_BACKGROUND, nullptr, nullptr, nullptr, script.c_str()), NO_ERROR);
    ASSERT_TRUE(Eventually([&] { return std::filesystem::exists(dir / "out"); }));
    std::ifstream in(dir / "out");
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, script + "|inherited");
    unsetenv("ZPM_EXEC_PROBE");
}

TEST(ExecPgm, FailuresAreReportedAtOnce) {
    TempDir dir;
    dir.touch("plain.txt");
    dir.touch("noexec", "#!/bin/sh\n");
    dir.mkdir("adir");
    std::string junk = dir / "junk";
    // The literal is split because E is a hex digit and would otherwise be read as part of the
    // \x7f escape. The file is made executable below, so its contents are what fails, not its
    // permissions.
    dir.touch("junk",
              "\x7f"
              "ELF this is no program");
    chmod(junk.c_str(), 0755);
    struct Case {
        std::string prog;
        USHORT rc;
    } cases[] = {
        {"", ERROR_FILE_NOT_FOUND},
        {dir / "missing", ERROR_FILE_NOT_FOUND},
        {dir / "nodir/prog", ERROR_PATH_NOT_FOUND},
        {"C:\\NO\\SUCH\\PROG", ERROR_PATH_NOT_FOUND},
        {"zpm-no-such-program-anywhere", ERROR_FILE_NOT_FOUND},
        {dir / "plain.txt", ERROR_ACCESS_DENIED},
        {dir / "noexec", ERROR_ACCESS_DENIED},
        {dir / "adir", ERROR_ACCESS_DENIED},
        {junk, ERROR_BAD_EXE_FORMAT},
    };
    for (const auto& c : cases) {
        char fail[50];
        // Leaves no NUL in the buffer, so the string comparison below depends on the call writing
        // its own terminator.
        std::memset(fail, 'x', sizeof fail);
        EXPECT_EQ(DosExecPgm(reinterpret_cast<PCHAR>(fail), sizeof fail, EXEC_BACKGROUND, nullptr, nullptr,
                             nullptr, c.prog.c_str()),
                  c.rc)
            << c.prog;
        // A name longer than 49 characters is cut to fit the 50-byte buffer with its NUL.
        EXPECT_EQ(std::string(fail), c.prog.substr(0, sizeof fail - 1)) << "the fail-name buffer names it";
    }
    EXPECT_EQ(ChildrenOfThisProcess(), "");
}

// A bare name is a program on PATH, never one in the current directory.
TEST(ExecPgm, BareNamesAreSearchedInPathOnly) {
    TempDir dir;
    dir.touch("zpm-here", "#!/bin/sh\n");
    chmod((dir / "zpm-here").c_str(), 0755);
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    // Copied into a string because setenv may invalidate the pointer that getenv returned.
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", "/usr/bin:/bin", 1);
    RESULTCODES res{};
    // The program is in the current directory but not on PATH here; the second call changes only
    // PATH, so the two results differ for that reason alone.
    USHORT fromCwd = DosExecPgm(nullptr, 0, EXEC_SYNC, nullptr, nullptr, &res, "zpm-here");
    setenv("PATH", dir.path().c_str(), 1);
    USHORT fromPath = DosExecPgm(nullptr, 0, EXEC_SYNC, nullptr, nullptr, &res, "zpm-here");
    setenv("PATH", oldPath.c_str(), 1);
    // PATH and the directory are restored before the results are checked, and before the temporary
    // directory goes away.
    ASSERT_EQ(chdir(cwd), 0);
    EXPECT_EQ(fromCwd, ERROR_FILE_NOT_FOUND) << "started from the current directory";
    EXPECT_EQ(fromPath, NO_ERROR);
}

TEST(ExecPgm, SyncWaitsAndReportsTheExitCode) {
    RESULTCODES res{};
    ASSERT_EQ(DosExecPgm(nullptr, 0, EXEC_SYNC, nullptr, nullptr, &res, "/bin/false"), NO_ERROR);
    // A normal exit gives codeTerminate 0, and the program's own status, 1 for false, arrives in
    // codeResult.
    EXPECT_EQ(res.codeTerminate, 0);
    EXPECT_EQ(res.codeResult, 1);
}

}  // namespace
