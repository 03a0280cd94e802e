// install_test.cpp — cmake --install into a scratch prefix, once for the
// whole program, then: the files a package must hold (and no test headers),
// zeplo --help from there, the manual pages rendered by man, the autostart
// entry and the systemd user unit checked by their own validators, a module
// built against the installed header with pkg-config, and the installed
// saver started with a fresh HOME covering an Xvfb screen.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "runner.h"
#include "support/tempdir.h"
#include "support/waitfor.h"
#include "support/xvfb.h"

namespace fs = std::filesystem;
using zpmtest::ReadFile;
using zpmtest::WaitFor;

namespace {

// Installs the build tree once into a scratch prefix and tests the result as a user would meet it.
// The suite setup runs cmake and keeps its error output in installLog; SetUp then fails every test
// if that is not empty. The tests share the installed tree and the scratch directory, start
// programs through run() or hosttest::Zeplo, and judge them by exit code and captured output.
// Those that need an outside tool skip themselves when it is missing.
class Installed : public ::testing::Test {
protected:
    static zpmtest::TempDir* dir;
    static std::string prefix;
    static std::string installLog;

    // Runs once before the first test of the suite, since a full install for each test would be
    // slow; the tests must therefore leave the prefix as they found it.
    static void SetUpTestSuite() {
        dir = new zpmtest::TempDir;
        prefix = dir->file("P");
        std::string log = dir->file("install.log");
        hosttest::Zeplo p({"--install", ZPM_BUILD_TREE, "--prefix", prefix}, {}, log, log + ".out",
                          ZPM_CMAKE);
        // Empty stands for success. After a failure it carries the stderr text, which SetUp's
        // assertion prints.
        installLog = p.wait().code == 0 ? "" : ReadFile(log);
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }
    void SetUp() override { ASSERT_EQ(installLog, "") << "cmake --install failed"; }

    // Runs to its end; the status, with stdout then stderr in *out.
    int run(const std::vector<std::string>& argv, std::string* out,
            const std::map<std::string, std::string>& env = {}) {
        // Numbers the output files, so a later run in the same process does not overwrite those of
        // an earlier one.
        static int n = 0;
        std::string file = dir->file("out" + std::to_string(++n));
        // argv must hold at least the program: element 0 is looked up in PATH unless it contains a
        // slash, and the rest become its arguments.
        hosttest::Zeplo p({argv.begin() + 1, argv.end()}, env, file + ".err", file + ".out", argv[0]);
        hosttest::Exit e = p.wait(std::chrono::seconds(120));
        *out = ReadFile(file + ".out") + ReadFile(file + ".err");
        // A program killed by a signal, or still running after 120 seconds, gives -1 and so cannot
        // pass for a success.
        return e.exited ? e.code : -1;
    }
    std::string at(const std::string& rel) const { return prefix + "/" + rel; }
};

zpmtest::TempDir* Installed::dir = nullptr;
std::string Installed::prefix;
std::string Installed::installLog;

TEST_F(Installed, HoldsTheWholePackageAndNoTestHeaders) {
    for (const char* rel :
         {"bin/zeplo", "bin/ptrfind", "bin/zeplo-preview", "bin/zeplo-setup", "lib/zeplo/ZEPHOOK.DLL",
          "lib/zeplo/ZEPQIX.DLL", "lib/zeplo/ZEPPNTS.DLL", "share/man/man1/zeplo.1",
          "share/man/man1/ptrfind.1", "share/man/man1/zeplo-preview.1", "share/man/man1/zeplo-setup.1",
          "share/zeplo/zeplo.desktop", "lib/systemd/user/zeplo.service", "include/zeplo/zeplomod.h",
          "include/pm/pm.h"})
        EXPECT_TRUE(fs::exists(at(rel))) << rel;
    bool pc = false;
    for (const auto& e : fs::recursive_directory_iterator(prefix)) {
        const std::string name = e.path().filename().string();
        // rfind with position 0 can only match at the start, so this rejects names beginning with
        // "testing" and not those merely containing it.
        EXPECT_NE(name.rfind("testing", 0), 0u) << e.path() << " is a test header";
        // Matched by name anywhere under the prefix, so this test does not fix the directory it is
        // installed in.
        pc = pc || name == "zeplo-module.pc";
    }
    EXPECT_TRUE(pc);
}

TEST_F(Installed, ProgramAnswersHelpAndVersion) {
    std::string out;
    // The empty values remove DISPLAY and ZPM_DRIVER, so help has to work without a screen.
    EXPECT_EQ(run({at("bin/zeplo"), "--help"}, &out, {{"DISPLAY", ""}, {"ZPM_DRIVER", ""}}), 0);
    EXPECT_NE(out.find("usage: zeplo"), std::string::npos) << out;
    EXPECT_EQ(run({at("bin/zeplo"), "--version"}, &out), 0);
    // The text includes stderr as well, so an exact match also proves that nothing was printed
    // there.
    EXPECT_EQ(out, "zeplo (Zeplo! Screen Saver) 2.0\n");
}

TEST_F(Installed, ManualPagesRenderCleanly) {
    if (!zpmtest::Have("man")) GTEST_SKIP() << "man is not installed";
    for (const char* page : {"zeplo", "ptrfind", "zeplo-preview", "zeplo-setup"}) {
        std::string file = at(std::string("share/man/man1/") + page + ".1");
        const std::string out = dir->file(std::string(page) + ".txt"),
                          err = dir->file(std::string(page) + ".err");
        // Warnings go to stderr, the page to stdout.
        hosttest::Zeplo p({"-l", "--warnings=all", file}, {{"MANWIDTH", "80"}}, err, out, "man");
        EXPECT_EQ(p.wait().code, 0) << page;
        // With all warnings enabled, a single formatting complaint is enough to fail the page,
        // even when man exits with 0.
        EXPECT_EQ(ReadFile(err), "") << page;
        EXPECT_NE(ReadFile(out).find("SYNOPSIS"), std::string::npos) << page;
    }
}

TEST_F(Installed, AutostartEntryValidatesAndStartsTheSaver) {
    const std::string entry = ReadFile(at("share/zeplo/zeplo.desktop"));
    // Comes before the skip, so the command line is checked even where the validator is missing.
    // It must name the program by its full path under the scratch prefix.
    EXPECT_NE(entry.find("Exec=" + at("bin/zeplo") + " /N /T"), std::string::npos) << entry;
    if (!zpmtest::Have("desktop-file-validate")) GTEST_SKIP() << "desktop-file-validate is not installed";
    std::string out;
    EXPECT_EQ(run({"desktop-file-validate", at("share/zeplo/zeplo.desktop")}, &out), 0) << out;
    EXPECT_EQ(out, "");
}

TEST_F(Installed, UserUnitVerifies) {
    const std::string unit = ReadFile(at("lib/systemd/user/zeplo.service"));
    EXPECT_NE(unit.find("ExecStart=" + at("bin/zeplo") + " /N /T"), std::string::npos) << unit;
    EXPECT_NE(unit.find("WantedBy=graphical-session.target"), std::string::npos) << unit;
    if (!zpmtest::Have("systemd-analyze")) GTEST_SKIP() << "systemd-analyze is not installed";
    // Gives the user-mode check a runtime directory of its own, so it does not depend on a login
    // session having set one.
    std::string runtime = dir->file("runtime");
    fs::create_directories(runtime);
    std::string out;
    EXPECT_EQ(run({"systemd-analyze", "--user", "verify", at("lib/systemd/user/zeplo.service")}, &out,
                  {{"MANPATH", at("share/man")}, {"XDG_RUNTIME_DIR", runtime}}),
              0)
        << out;
}

TEST_F(Installed, ModuleBuildsAgainstTheInstalledHeader) {
    if (!zpmtest::Have("pkg-config")) GTEST_SKIP() << "pkg-config is not installed";
    const std::string src = dir->file("ZEPMINE.cpp");
    // The stream is a temporary and closes at the end of this statement, so the source is complete
    // on disk before the compiler reads it.
    std::ofstream(src)
        << "#include \"zeplomod.h\"\n#include \"pm/pm.h\"\n"
           "extern \"C\" PM_API VOID ZEPLODRAWPROC(HAB, HPS hps, HWND, PBYTE, PBYTE, HMODULE, USHORT) {\n"
           "    POINTL p{1, 1};\n    GpiSetColor(hps, CLR_RED);\n    GpiMove(hps, &p);\n}\n";
    const std::string dll = dir->file("ZEPMINE.DLL");
    std::string out;
    // The shell receives the compiler as $0, the output as $1 and the source as $2. Those are
    // quoted to survive blanks in paths, while the pkg-config output is left unquoted so that it
    // splits into separate flags.
    EXPECT_EQ(
        run({"sh", "-c", "\"$0\" -shared -fPIC -o \"$1\" \"$2\" $(pkg-config --cflags --libs zeplo-module)",
             ZPM_CXX, dll, src},
            &out, {{"PKG_CONFIG_PATH", at("lib/pkgconfig")}}),
        0)
        << out;
    EXPECT_TRUE(fs::exists(dll));
}

TEST_F(Installed, SaverWithAFreshHomeCoversTheXScreen) {
    zpmtest::Xvfb x(320, 200);
    if (!x.ok()) GTEST_SKIP() << "Xvfb could not start";
    x.makeCurrent();
    // Paints the root in a known colour; any pixel that still reads 0x804020 later has not been
    // covered.
    ASSERT_TRUE(zpmtest::SetRoot("#804020"));
    const std::string home = dir->file("home");
    fs::create_directories(home);
    // No profile, no LIBPATH: what an installed zeplo finds on its own.
    hosttest::Zeplo z({"/N", "/T1"},
                      {{"HOME", home},
                       {"USER_INI", ""},
                       {"XDG_CONFIG_HOME", ""},
                       {"LIBPATH", ""},
                       {"ZPM_DRIVER", ""},
                       {"ZPM_MSGBOX", "stderr"},
                       {"DISPLAY", x.display()}},
                      dir->file("zeplo.txt"), "", at("bin/zeplo"));
    zpmtest::RootImage root;
    // Also stops when the program ends early, so a crash does not use up the whole deadline; the
    // check of running() below tells the two outcomes apart.
    EXPECT_TRUE(WaitFor([&] {
        // The pixels are looked at only after ReadRoot succeeded and the width matched. One lies
        // in the centre and one near the bottom left corner, so a window covering just part of the
        // 320 by 200 screen is noticed.
        return !z.running() || (zpmtest::ReadRoot(x.display(), &root) && root.width == 320 &&
                                root.at(160, 100) != 0x804020 && root.at(5, 195) != 0x804020);
    })) << ReadFile(dir->file("zeplo.txt"));
    EXPECT_TRUE(z.running()) << ReadFile(dir->file("zeplo.txt"));
    z.signal(SIGTERM);
    // Exit code 0 means the program handled SIGTERM and ended by itself; death by the signal would
    // give -1.
    EXPECT_EQ(z.wait().code, 0) << ReadFile(dir->file("zeplo.txt"));
    // Read only after the program has ended, so that a profile written on the way out is there.
    // With XDG_CONFIG_HOME removed, it is expected below the fresh HOME.
    const std::string profile = ReadFile(home + "/.config/zeplo/user.ini");
    EXPECT_NE(profile.find("NUMDLLS="), std::string::npos) << profile;
}

}  // namespace
