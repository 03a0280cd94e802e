// saver_x11_test.cpp — the real zeplo on a private X server with the
// Classic Collection chosen to show Warping Stars: the saver comes up after
// the idle second, the streaks fly out from the centre, and the next input
// takes it away.  With ZPM_SNAPSHOT_DIR set, the screen is kept there as
// classic-warping-stars.png.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "../host/runner.h"
#include "support/waitfor.h"
#include "support/xvfb.h"

namespace {

constexpr int kW = 640, kH = 480;
constexpr uint32_t kRoot = 0x204060;

bool WritePng(const std::string& path, const zpmtest::RootImage& img) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(img.width), png_uint_32(img.height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(size_t(img.width) * 3);
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            const uint32_t p = img.at(x, y);
            row[3 * size_t(x)] = png_byte(p >> 16), row[3 * size_t(x) + 1] = png_byte(p >> 8);
            row[3 * size_t(x) + 2] = png_byte(p);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

class ClassicSaver : public testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "xdotool", "xsetroot"})
            if (!zpmtest::Have(tool)) GTEST_SKIP() << tool << " is not installed";
        x = std::make_unique<zpmtest::Xvfb>(kW, kH);
        ASSERT_TRUE(x->ok()) << "Xvfb did not start";
        x->makeCurrent();
        ASSERT_TRUE(zpmtest::SetRoot("#204060"));
        x->Run({"xdotool", "mousemove", std::to_string(kW / 2), std::to_string(kH / 2)});
    }
    void TearDown() override {
        if (zeplo) zeplo->signal(SIGTERM), zeplo->wait(std::chrono::seconds(20));
        zeplo.reset();
        x.reset();
    }

    zpmtest::RootImage Screen() const {
        zpmtest::RootImage img;
        zpmtest::ReadRoot(x->display(), &img);
        return img;
    }

    std::unique_ptr<zpmtest::Xvfb> x;
    hosttest::TempDir dir;
    std::unique_ptr<hosttest::Zeplo> zeplo;
};

// Colours off black and off the desktop, by quarter of the screen.
struct Streaks {
    int quarter[4] = {};
    int total = 0, root = 0;
};

// Between two reads of the whole screen.  The saver's threads run at idle
// priority: a test that reads and counts the screen without pause keeps a
// processor busy and, on a small loaded machine, starves the very saver it
// waits for (its monitor then misses the one second in which input shows).
void SparePause() { std::this_thread::sleep_for(std::chrono::milliseconds(250)); }

Streaks Count(const zpmtest::RootImage& img) {
    Streaks s;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const uint32_t p = img.at(x, y);
            if (p == kRoot) ++s.root;
            if (p == 0 || p == kRoot) continue;
            ++s.total;
            ++s.quarter[(x >= img.width / 2 ? 1 : 0) + (y >= img.height / 2 ? 2 : 0)];
        }
    return s;
}

TEST_F(ClassicSaver, ShowsWarpingStarsAndGoesOnInput) {
    hosttest::Profile profile;
    profile.setModules({"ZEPCLASS"}, 1);
    const std::string ini = dir.file("user.ini");
    hosttest::WriteFile(ini, profile.text() + "[ZEPCLASS]\nOPTIONS=04000000\n");
    const char* dlls = std::getenv("ZPM_DLL_DIR");
    zeplo =
        std::make_unique<hosttest::Zeplo>(std::vector<std::string>{"/N", "/T1"},
                                          std::map<std::string, std::string>{{"USER_INI", ini},
                                                                             {"LIBPATH", dlls ? dlls : ""},
                                                                             {"ZPM_DRIVER", "x11"},
                                                                             {"DISPLAY", x->display()},
                                                                             {"ZPM_MSGBOX", "stderr"}},
                                          dir.file("stderr.txt"));

    // Streaks in every quarter: stars fly out from the centre.  One star moves
    // per frame, and the clock's seed may leave a quarter empty for a while:
    // on a loaded machine that takes many seconds.
    Streaks s;
    const bool flying = zpmtest::WaitFor(
        [&] {
            SparePause();
            s = Count(Screen());
            return s.root == 0 && s.quarter[0] > 20 && s.quarter[1] > 20 && s.quarter[2] > 20 &&
                   s.quarter[3] > 20;
        },
        std::chrono::seconds(120));
    ASSERT_TRUE(flying) << "coloured pixels " << s.total << " (by quarter " << s.quarter[0] << " "
                        << s.quarter[1] << " " << s.quarter[2] << " " << s.quarter[3] << "), desktop pixels "
                        << s.root << "\n"
                        << zeplo->err();
    EXPECT_LT(s.total, kW * kH / 4) << "streaks on black, not a filled screen";
    if (const char* shots = std::getenv("ZPM_SNAPSHOT_DIR")) {
        EXPECT_TRUE(WritePng(std::string(shots) + "/classic-warping-stars.png", Screen()));
    }

    // The user moves the pointer until the desktop is back, as a user would
    // when the screen is slow to answer on a loaded machine.
    int moves = 0;
    EXPECT_TRUE(zpmtest::WaitFor(
        [&] {
            const int d = moves++ % 2 ? -1 : 1;
            EXPECT_EQ(
                x->Run({"xdotool", "mousemove_relative", "--", std::to_string(9 * d), std::to_string(4 * d)}),
                0);
            SparePause();
            return Count(Screen()).root > kW * kH / 2;
        },
        std::chrono::seconds(60)))
        << "the desktop did not come back after input";
    std::printf("the desktop came back after %d moves\n", moves);
    zeplo->signal(SIGTERM);
    const auto exit = zeplo->wait(std::chrono::seconds(20));
    EXPECT_TRUE(exit.exited) << zeplo->err();
    zeplo.reset();
    std::map<std::string, std::vector<unsigned char>> keys;
    ASSERT_TRUE(hosttest::Profile::Read(ini, &keys, "ZEPCLASS"));
    EXPECT_EQ(keys["OPTIONS"], (std::vector<unsigned char>{4, 0, 0, 0})) << "term wrote the options back";
}

}  // namespace
