// example_test.cpp — the example module as an author meets it: Zeplo
// installed into a scratch prefix, the example folder copied away from the
// source tree and built against that prefix alone (pkg-config), then checked
// by the installed zeplo-modcheck, shown by the installed zeplo-preview, and
// installed beside the system's modules, where the preview finds it by name.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/png.h"
#include "support/tempdir.h"

namespace fs = std::filesystem;

namespace {

// Runs a shell command line; its exit status, with stdout and stderr in *out.
int Shell(const std::string& line, std::string* out) {
    const std::string log =
        std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/shell.log";
    const int status = std::system(("(" + line + ") >'" + log + "' 2>&1").c_str());
    *out = zpmtest::ReadFile(log);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Pels of the picture that are not black.
long Lit(const zpmtest::Picture& p) {
    long n = 0;
    for (uint32_t px : p.px) n += px != 0;
    return n;
}

TEST(ExampleModule, BuildsChecksAndShowsFromAnInstalledPrefixAlone) {
    zpmtest::TempDir dir("example");
    const std::string prefix = dir / "P", src = dir / "src", build = dir / "build";
    std::string out;
    ASSERT_EQ(Shell("'" ZPM_CMAKE "' --install '" ZPM_BUILD_TREE "' --prefix '" + prefix + "'", &out), 0)
        << out;
    if (!fs::exists(prefix + "/lib/pkgconfig/zeplo-module.pc"))
        GTEST_SKIP() << "no zeplo-module.pc installed";
    // The checker is installed beside the preview, with its manual page.
    EXPECT_TRUE(fs::exists(prefix + "/bin/zeplo-modcheck"));
    EXPECT_TRUE(fs::exists(prefix + "/bin/zeplo-preview"));
    EXPECT_TRUE(fs::exists(prefix + "/share/man/man1/zeplo-modcheck.1"));
    fs::copy(ZPM_EXAMPLE_DIR, src, fs::copy_options::recursive);

    // Nothing of the source or build tree is on the way: only the prefix.
    const std::string env = "env PKG_CONFIG_PATH='" + prefix + "/lib/pkgconfig' ";
    ASSERT_EQ(Shell(env + "'" ZPM_CMAKE "' -S '" + src + "' -B '" + build + "' -G Ninja", &out), 0) << out;
    ASSERT_EQ(Shell("'" ZPM_CMAKE "' --build '" + build + "'", &out), 0) << out;
    const std::string dll = build + "/ZEPBOUNC.DLL";
    ASSERT_TRUE(fs::exists(dll)) << out;

    EXPECT_EQ(Shell("'" + prefix + "/bin/zeplo-modcheck' --frames 1000 '" + dll + "'", &out), 0) << out;
    EXPECT_EQ(out.find("FAIL"), std::string::npos) << out;
    EXPECT_NE(out.find("ok name: \"Bouncing Line\""), std::string::npos) << out;

    const std::string png = dir / "bounce.png";
    ASSERT_EQ(Shell("'" + prefix + "/bin/zeplo-preview' --module '" + dll +
                        "' --frames 300 --size 320x240 --png '" + png + "'",
                    &out),
              0)
        << out;
    zpmtest::Picture picture;
    ASSERT_TRUE(zpmtest::ReadPng(png, &picture));
    EXPECT_EQ(picture.w, 320);
    EXPECT_GT(Lit(picture), 1000) << "the fan of lines is missing";

    // Installed into the prefix's module folder, the preview finds it by
    // name as the host does (LIBPATH defaults to the program's ../lib/zeplo).
    ASSERT_EQ(Shell("'" ZPM_CMAKE "' --install '" + build + "'", &out), 0) << out;
    EXPECT_TRUE(fs::exists(prefix + "/lib/zeplo/ZEPBOUNC.DLL")) << out;
    EXPECT_EQ(Shell("env -u LIBPATH '" + prefix +
                        "/bin/zeplo-preview' --module ZEPBOUNC --frames 50 --png '" + png + "'",
                    &out),
              0)
        << out;
}

}  // namespace
