// preview_test.cpp — zeplo-preview driving the real library: an algorithm by
// number (its erase flag honoured) and the gallery of everything there is.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "drawlib_harness.h"
#include "support/png.h"
#include "support/tempdir.h"

namespace drawtest {
namespace {

namespace fs = std::filesystem;

// Starts zeplo-preview through the shell with the given options and checks its exit code and the
// files it leaves. Each test has its own temporary directory, where RunPreview also puts the
// program's output and error text, so a failed assertion can show the latter. The tests expect 0
// for success, 1 when a gallery picture could not be written and 2 for refused options.
int RunPreview(const std::string& args, const zpmtest::TempDir& dir) {
    const char* bin = std::getenv("ZPM_BIN_DIR");
    const std::string cmd = std::string("'") + (bin ? bin : ".") + "/zeplo-preview' " + args + " >'" +
                            dir.file("out.txt") + "' 2>'" + dir.file("err.txt") + "'";
    const int status = std::system(cmd.c_str());
    // A program ended by a signal gives -1, which matches none of the expected codes.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int Coloured(const zpmtest::Picture& p) {
    int n = 0;
    for (uint32_t px : p.px) n += px != 0;
    return n;
}

TEST(PreviewAlgorithm, WarpingStarsByNumber) {
    zpmtest::TempDir dir("preview");
    ASSERT_EQ(RunPreview("--algorithm 4 --frames 400 --size 200x150 --png '" + dir.file("a.png") + "'", dir),
              0)
        << zpmtest::ReadFile(dir.file("err.txt"));
    zpmtest::Picture p;
    ASSERT_TRUE(zpmtest::ReadPng(dir.file("a.png"), &p));
    EXPECT_EQ(p.w, 200);
    EXPECT_GT(Coloured(p), 100) << "streaks on black";
    // Fewer than 15000 of the 30000 pels may be coloured, so a filled screen fails too.
    EXPECT_LT(Coloured(p), 200 * 150 / 2);
}

TEST(PreviewGallery, OnePictureOfEveryModuleAndAlgorithm) {
    zpmtest::TempDir dir("gallery");
    const std::string out = dir.file("pictures");
    ASSERT_EQ(RunPreview("--gallery '" + out + "' --size 64x48 --frames 30", dir), 0)
        << zpmtest::ReadFile(dir.file("err.txt"));
    for (const char* name : {"zepqix", "zepclass", "zepdraw-00-flex", "zepdraw-04-warping-stars",
                             "zepdraw-05-breathing-stars", "zepdraw-07-spirograph-tm", "zepdraw-26-x-flex"}) {
        zpmtest::Picture p;
        EXPECT_TRUE(zpmtest::ReadPng(out + "/" + name + ".png", &p)) << name;
        EXPECT_EQ(p.w, 64) << name;
        // file_size throws if the GIF does not exist, so a missing file fails the test as an empty
        // one does.
        EXPECT_TRUE(fs::file_size(out + "/" + name + ".gif") > 0) << name;
    }
    int pictures = 0;
    // Only the PNGs count, as the GIFs lie in the same directory.
    for (const auto& e : fs::directory_iterator(out)) pictures += e.path().extension() == ".png";
    EXPECT_GE(pictures, 27 + 5);
}

TEST(PreviewGallery, LeavesWhatIsNotARegularFileAlone) {
    zpmtest::TempDir dir("gallery");
    const std::string out = dir.file("pictures");
    fs::create_directories(out);
    const std::string victim = dir.file("victim.txt");
    zpmtest::WriteFile(victim, "keep me");
    // Writing through this link would overwrite the victim, so its unchanged text below shows that
    // the link was not followed.
    fs::create_symlink(victim, out + "/zepdraw-00-flex.png");
    // One refused file makes the whole run end with 1, though the remaining pictures are still
    // produced.
    EXPECT_EQ(RunPreview("--gallery '" + out + "' --size 32x24 --frames 5", dir), 1);
    EXPECT_EQ(zpmtest::ReadFile(victim), "keep me");
    EXPECT_NE(zpmtest::ReadFile(dir.file("err.txt")).find("not a regular file"), std::string::npos);
    EXPECT_TRUE(fs::exists(out + "/zepdraw-01-randomized-flex.png")) << "the others are still made";
}

TEST(PreviewGallery, RefusesOptionsItCannotHonour) {
    zpmtest::TempDir dir("gallery");
    EXPECT_EQ(RunPreview("--gallery '" + dir.file("g") + "' --png x.png", dir), 2);
    EXPECT_EQ(RunPreview("--gallery '" + dir.file("g") + "' --algorithm 3", dir), 2);
    // The options must be refused before the gallery directory is created.
    EXPECT_FALSE(fs::exists(dir.file("g")));
}

}  // namespace
}  // namespace drawtest
