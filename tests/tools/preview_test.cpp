// preview_test.cpp — zeplo-preview as a user runs it: real module files,
// real pictures, and clear messages for what cannot work.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// An exitCode of -1 means that no normal exit was seen; since the shell reports 0 to 255, it can
// never equal a code that a test expects.
struct RunResult {
    int exitCode = -1;
    std::string err;
};

// Every test gets a fresh folder under /tmp, so files from one test cannot satisfy the checks of
// another. The program is looked up in ZPM_BIN_DIR, or in the current directory when that is
// unset.
class Preview : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so this has to be a writable array and
        // not a pointer to a literal.
        char dir[] = "/tmp/previewtest-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        dir_ = dir;
        const char* bin = std::getenv("ZPM_BIN_DIR");
        program_ = std::string(bin ? bin : ".") + "/zeplo-preview";
        // A fatal failure in SetUp makes the test framework skip the test body, so a missing
        // program is reported once by its path and not as a row of odd exit codes.
        ASSERT_TRUE(fs::exists(program_)) << program_;
    }
    void TearDown() override {
        // With an error_code, remove_all reports trouble through ec and does not throw for a file
        // it cannot delete, so cleanup does not fail a test.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    std::string Path(const std::string& name) const { return dir_ + "/" + name; }

    // The arguments go into a shell command as they are, so callers put their own single quotes
    // round paths. Standard output is dropped; standard error goes to a file that each run
    // overwrites and that is read back once the program has ended.
    RunResult Run(const std::string& args) {
        const std::string errFile = Path("stderr.txt");
        const std::string cmd = "'" + program_ + "' " + args + " >/dev/null 2>'" + errFile + "'";
        RunResult r;
        const int status = std::system(cmd.c_str());
        // std::system returns a wait status, not the exit code: on Linux a program ending with 2
        // gives 512, which WEXITSTATUS turns back into 2.
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream in(errFile);
        std::stringstream ss;
        ss << in.rdbuf();
        r.err = ss.str();
        return r;
    }

    std::string dir_, program_;
};

struct Png {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

// Reading takes two steps: the first call fills in the picture's size from the header, then the
// format chosen here decides both the conversion and the buffer size. For 160x120 in RGB that is
// 160 * 120 * 3 = 57600 bytes. When the second step fails, out already has its size set, so
// callers must check the result before using it.
bool ReadPng(const std::string& path, Png& out) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) return false;
    img.format = PNG_FORMAT_RGB;
    out.rgb.resize(PNG_IMAGE_SIZE(img));
    out.width = int(img.width);
    out.height = int(img.height);
    return png_image_finish_read(&img, nullptr, out.rgb.data(), 0, nullptr) != 0;
}

// A pixel counts as lit when at least one channel is not zero, so only pure black is left out. An
// empty picture gives 0.
size_t LitPixels(const Png& p) {
    size_t lit = 0;
    for (size_t i = 0; i + 2 < p.rgb.size(); i += 3)
        if (p.rgb[i] || p.rgb[i + 1] || p.rgb[i + 2]) ++lit;
    return lit;
}

TEST_F(Preview, RendersAModuleToPngAndGif) {
    const RunResult r = Run("--module ZEPQIX --frames 400 --size 160x120 --png '" + Path("qix.png") +
                            "' --gif '" + Path("qix.gif") + "' --every 50 --fps 30");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Png png;
    ASSERT_TRUE(ReadPng(Path("qix.png"), png));
    EXPECT_EQ(png.width, 160);
    EXPECT_EQ(png.height, 120);
    // A trail of 100 lines across a 160x120 window lights a good part of it.
    EXPECT_GT(LitPixels(png), size_t(160 * 120 / 20));

    // Frames 1, 51, 101, ... 351: eight pictures, 50 frames at 30 per second apart.
    int err = 0;
    GifFileType* gif = DGifOpenFileName(Path("qix.gif").c_str(), &err);
    ASSERT_NE(gif, nullptr);
    // Opening reads only the screen header; the image count, the saved images and their extensions
    // checked below are filled in by this call.
    ASSERT_EQ(DGifSlurp(gif), GIF_OK);
    EXPECT_EQ(gif->SWidth, 160);
    EXPECT_EQ(gif->SHeight, 120);
    EXPECT_EQ(gif->ImageCount, 8);
    GraphicsControlBlock gcb{};
    ASSERT_EQ(DGifSavedExtensionToGCB(gif, 7, &gcb), GIF_OK);
    // GIF delays are in hundredths of a second: 50 / 30 s is 1.667 s, rounded to 167.
    EXPECT_EQ(gcb.DelayTime, 167);
    // The last GIF frame shows colour where the PNG, 49 frames later, may not;
    // both have the module's few colours.
    const SavedImage& last = gif->SavedImages[7];
    // A colour map belonging to the image takes precedence over the one shared by the whole file,
    // and either may be absent.
    const ColorMapObject* map = last.ImageDesc.ColorMap ? last.ImageDesc.ColorMap : gif->SColorMap;
    ASSERT_NE(map, nullptr);
    EXPECT_LE(map->ColorCount, 16);
    size_t lit = 0;
    for (int i = 0; i < 160 * 120; ++i) {
        const GifColorType c = map->Colors[last.RasterBits[i]];
        if (c.Red || c.Green || c.Blue) ++lit;
    }
    EXPECT_GT(lit, size_t(160 * 120 / 20));
    // Closing frees the saved images and colour maps, so last and map must not be used after this.
    DGifCloseFile(gif, &err);
}

// The module's options come from, and go back to, the profile given; the
// throw-away default leaves no file behind.
TEST_F(Preview, UsesAndUpdatesTheGivenProfile) {
    const std::string ini = Path("user.ini");
    {
        // The inner block closes the stream, so the text is on disk before the program starts.
        std::ofstream out(ini);
        out << "[ZEPTRI]\nOPTIONS=0000F40132000000\n";  // numLines 0
    }
    const RunResult r =
        Run("--module ZEPTRQX --frames 5 --size 64x48 --png '" + Path("t.png") + "' --profile '" + ini + "'");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::ifstream in(ini);
    std::stringstream ss;
    ss << in.rdbuf();
    // The number is stored low byte first: E803 is 0x03E8, which is 1000. The remaining digits
    // must come back as they were written.
    EXPECT_NE(ss.str().find("OPTIONS=E803F40132000000"), std::string::npos)
        << "numLines 0 is stored back as 1000:\n"
        << ss.str();
}

// In the table below, exit code 2 goes with a command line that is refused and 1 with a request
// that fails when carried out. The message needs to be only a part of the error output. The label
// becomes part of the test's name, so it must be unique and made of letters and digits.
struct BadCase {
    const char* label;
    std::string args;  // {dir} is replaced by the test's folder
    int exitCode;
    const char* message;
};

// The test framework finds this by argument lookup, so it must stay in the namespace of BadCase;
// without it a failing case would be printed as raw bytes.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.label; }

class PreviewErrors : public Preview, public testing::WithParamInterface<BadCase> {};

TEST_P(PreviewErrors, SaysWhatIsWrong) {
    {
        std::ofstream junk(Path("JUNK.DLL"));
        junk << "not a library\n";
    }
    std::string args = GetParam().args;
    // Each pass searches from the start again, which ends only because the inserted folder does
    // not itself contain the placeholder. The 5 is the length of both {dir} and {lib}.
    for (size_t at; (at = args.find("{dir}")) != std::string::npos;) args.replace(at, 5, dir_);
    const std::string lib = fs::path(program_).parent_path().string() + "/../lib";
    for (size_t at; (at = args.find("{lib}")) != std::string::npos;) args.replace(at, 5, lib);
    const RunResult r = Run(args);
    EXPECT_EQ(r.exitCode, GetParam().exitCode) << r.err;
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
    // Our own message is the last line (the platform may say more before it).
    const std::string last = r.err.substr(r.err.rfind('\n', r.err.size() - 2) + 1);
    // The search for the line start begins before the final newline. With a single line none is
    // found, and npos + 1 wraps to 0, so the whole text is taken.
    EXPECT_EQ(last.rfind("zeplo-preview: ", 0), 0u) << r.err;
    EXPECT_FALSE(fs::exists(Path("out.png"))) << "nothing is written after an error";
}

// The command inherits the environment of the test, so WindowWithoutDisplay needs a run in which
// DISPLAY is unset.
INSTANTIATE_TEST_SUITE_P(
    Cases, PreviewErrors,
    testing::Values(
        BadCase{"NoSuchModule", "--module ZEPNONE --png {dir}/out.png", 1,
                "cannot find module ZEPNONE: no ZEPNONE.DLL in LIBPATH"},
        BadCase{"NotALibrary", "--module {dir}/JUNK.DLL --png {dir}/out.png", 1,
                "JUNK.DLL is not a loadable module"},
        BadCase{"MissingFile", "--module {dir}/NONE.DLL --png {dir}/out.png", 1, "cannot find module file"},
        BadCase{"NotAGraphicsModule", "--module {lib}/libzeplo-pm.so --png {dir}/out.png", 1,
                "libzeplo-pm.so is not a graphics module: it has no ZEPLODRAWPROC"},
        BadCase{"ZeroSize", "--size 0x480 --png {dir}/out.png", 2, "bad size '0x480'"},
        BadCase{"WordSize", "--size big --png {dir}/out.png", 2, "expected WIDTHxHEIGHT"},
        BadCase{"HugeSize", "--size 640x99999 --png {dir}/out.png", 2, "bad size"},
        BadCase{"BadFrames", "--frames -3 --png {dir}/out.png", 2, "bad value '-3' for --frames"},
        BadCase{"UnknownArgument", "--colour red --png {dir}/out.png", 2, "unknown argument '--colour'"},
        BadCase{"NoOutput", "--module ZEPQIX", 2, "nothing to do"},
        BadCase{"WindowWithoutDisplay", "--window", 1, "DISPLAY is not set"}),
    [](const auto& info) { return std::string(info.param.label); });

// The algorithm path, through a stand-in draw library: the number and the
// parameter reach its draw call, the reset flag comes on the first call only,
// and its erase flag decides between a black start and the screen as it is.
bool WriteRgbPng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgb) {
    // The caller must supply w * h * 3 bytes, top row first and without padding, because a row
    // stride of 0 tells libpng that the rows are packed.
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = png_uint_32(w);
    img.height = png_uint_32(h);
    img.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&img, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

// Packs the pixel as 0xRRGGBB. In a picture 32 wide, x 5 in row 18 starts at byte (18 * 32 + 5) *
// 3 = 1743. The position is not checked against the size.
uint32_t PixelAt(const Png& p, int x, int rowFromTop) {
    const size_t i = (size_t(rowFromTop) * size_t(p.width) + size_t(x)) * 3;
    return uint32_t(p.rgb[i]) << 16 | uint32_t(p.rgb[i + 1]) << 8 | p.rgb[i + 2];
}

TEST_F(Preview, AlgorithmByNumberWithItsParameter) {
    const RunResult r =
        Run(std::string("--module ") + FAKE_DRAW_DLL +
            " --algorithm 0 --param 2 --frames 3 --size 32x24 --png '" + Path("alg.png") + "'");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Png png;
    ASSERT_TRUE(ReadPng(Path("alg.png"), png));
    ASSERT_EQ(png.width, 32);
    // Window coordinates count y from the bottom and picture rows from the top, so y 5 of 24 rows
    // is row 23 - 5 = 18.
    const uint32_t lineColour = PixelAt(png, 5, 23 - 5);
    EXPECT_NE(lineColour, 0u) << "the line in colour 2";
    EXPECT_NE(lineColour, 0xFFFFFFu) << "white means the reset flag came wrong";
    EXPECT_EQ(PixelAt(png, 20, 23 - 5), 0u) << "the rest was cleared to black";
}

TEST_F(Preview, AlgorithmThatKeepsTheScreenDrawsOverTheBackground) {
    const int w = 32, h = 24;
    std::vector<uint8_t> rgb(size_t(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgb[(size_t(y) * w + x) * 3];
            // The largest values, 31 * 8 = 248 and 23 * 10 = 230, still fit a byte, so every pixel
            // has its own colour and a shifted or flipped picture would not compare equal.
            p[0] = uint8_t(x * 8);
            p[1] = uint8_t(y * 10);
            p[2] = 0x80;
        }
    ASSERT_TRUE(WriteRgbPng(Path("bg.png"), w, h, rgb));
    const RunResult r = Run(std::string("--module ") + FAKE_DRAW_DLL +
                            " --algorithm 1 --frames 3 --size 32x24 --background '" + Path("bg.png") +
                            "' --png '" + Path("keep.png") + "'");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Png png;
    ASSERT_TRUE(ReadPng(Path("keep.png"), png));
    EXPECT_EQ(png.rgb, rgb) << "the picture stays as the screen the algorithm draws over";
}

TEST_F(Preview, AlgorithmNumberOutsideTheLibrary) {
    const RunResult r =
        Run(std::string("--module ") + FAKE_DRAW_DLL + " --algorithm 5 --png '" + Path("x.png") + "'");
    EXPECT_EQ(r.exitCode, 1);
    // Algorithms count from 0, so a library with 2 of them accepts 0 and 1.
    EXPECT_NE(r.err.find("has 2 algorithms; there is no number 5"), std::string::npos) << r.err;
}

TEST_F(Preview, HelpShowsUsage) {
    // Run throws standard output away, and the usage text is expected there, so this test builds
    // its own command.
    const std::string out = Path("help.txt");
    const int status = std::system(("'" + program_ + "' --help >'" + out + "'").c_str());
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::ifstream in(out);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_NE(ss.str().find("usage: zeplo-preview"), std::string::npos);
    EXPECT_NE(ss.str().find("--algorithm N"), std::string::npos);
}

}  // namespace
