// x11_keep_test.cpp — the screen effects in the real saver on a private X
// server: zeplo with /K runs the draw library through the Classic Collection
// over a coloured desktop picture; the effect must take that picture apart
// (not a black screen), and the first input must give the desktop back
// exactly as it was.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/mman.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

#include "../e2e/isolation.h"
#include "../e2e/xserver.h"
#include "../host/runner.h"
#include "pm/pm.h"

using namespace hosttest;

namespace {

constexpr int kW = 640, kH = 480;
constexpr uint32_t kFore = 0xFF8000, kBack = 0x2060A0;

std::string HookSegment() { return "/zeplo-drawlib-hook-" + std::to_string(getpid()); }

// Between two reads of the whole screen: the saver runs at idle priority, and
// a test reading the screen without pause starves it on a small loaded machine.
void SparePause() { std::this_thread::sleep_for(std::chrono::milliseconds(250)); }

// For looking at: the screen as a PNG file.
void SavePng(const std::string& path, const std::vector<uint32_t>& screen) {
    std::vector<uint8_t> rgb;
    for (uint32_t p : screen) rgb.insert(rgb.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = kW;
    image.height = kH;
    image.format = PNG_FORMAT_RGB;
    png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr);
}

struct Census {
    int black = 0, desktop = 0;
};

Census Count(const std::vector<uint32_t>& screen) {
    Census c;
    for (uint32_t p : screen) {
        c.black += p == 0;
        c.desktop += p == kFore || p == kBack;
    }
    return c;
}

struct EffectCase {
    const char* name;
    unsigned algorithm;
};

class X11ScreenEffect : public testing::TestWithParam<EffectCase> {
protected:
    std::unique_ptr<e2e::XServer> x;
    TempDir dir;
    std::unique_ptr<Zeplo> zeplo;

    void SetUp() override {
        RestorePointerLevel();
        for (const char* tool : {"Xvfb", "xdotool", "xsetroot"})
            if (!e2e::Have(tool)) GTEST_SKIP() << tool << " is not installed";
        const char* bin = std::getenv("ZPM_BIN_DIR");
        if (!bin || access((std::string(bin) + "/zeplo").c_str(), X_OK) != 0)
            GTEST_SKIP() << "zeplo is not built";
        x = std::make_unique<e2e::XServer>(kW, kH);
        ASSERT_TRUE(x->ok()) << "Xvfb did not start";
        // A desktop picture of two colours: a grid of lines over a plain ground.
        ASSERT_EQ(x->Run({"xsetroot", "-mod", "6", "6", "-fg", "#FF8000", "-bg", "#2060A0"}), 0);
        x->Run({"xdotool", "mousemove", std::to_string(kW / 2), std::to_string(kH / 2)});
    }

    void TearDown() override {
        if (zeplo) zeplo->signal(SIGTERM), zeplo->wait(std::chrono::seconds(20));
        zeplo.reset();
        x.reset();
        shm_unlink(HookSegment().c_str());
        shm_unlink(Isolated("/zeplo-e2e-pointer-").c_str());
    }

    void Start(unsigned algorithm) {
        Profile profile;
        profile.setModules({"ZEPCLASS"}, 1);
        const auto options = Le16(algorithm);
        const auto param = Le16(0);
        std::string text = profile.text() + "[ZEPCLASS]\nOPTIONS=";
        for (unsigned char b : options)
            text += "0123456789ABCDEF"[b >> 4], text += "0123456789ABCDEF"[b & 15];
        for (unsigned char b : param) text += "0123456789ABCDEF"[b >> 4], text += "0123456789ABCDEF"[b & 15];
        text += "\n";
        WriteFile(dir.file("user.ini"), text);
        const char* dlls = std::getenv("ZPM_DLL_DIR");
        zeplo = std::make_unique<Zeplo>(std::vector<std::string>{"/N", "/T1", "/K"},
                                        std::map<std::string, std::string>{
                                            {"USER_INI", dir.file("user.ini")},
                                            {"LIBPATH", dlls ? dlls : ""},
                                            {"ZPM_DRIVER", "x11"},
                                            {"DISPLAY", x->display()},
                                            {"ZPM_MSGBOX", "stderr"},
                                            {"ZEPHOOK_SHM", HookSegment()},
                                        },
                                        dir.file("stderr.txt"));
    }

    long PointerLevel() const { return WinQuerySysValue(HWND_DESKTOP, SV_POINTERLEVEL); }
    std::string Err() const { return zeplo ? zeplo->err() : ""; }
};

TEST_P(X11ScreenEffect, TakesTheDesktopApartAndInputGivesItBackIntact) {
    const std::vector<uint32_t> desktop = x->Screen();
    const Census before = Count(desktop);
    ASSERT_EQ(before.desktop, kW * kH) << "the desktop picture is in place";
    ASSERT_GT(before.desktop, 0);

    Start(GetParam().algorithm);
    ASSERT_TRUE(WaitFor([&] { return PointerLevel() == 1; }, std::chrono::seconds(15))) << Err();
    // Black spreads over the picture, which is still mostly there: the
    // effect works on the desktop, not on a blanked screen.
    Census during;
    ASSERT_TRUE(WaitFor(
        [&] {
            SparePause();
            during = Count(x->Screen());
            return during.black > 3000;
        },
        std::chrono::seconds(120)))
        << "no black appeared; " << Err();
    EXPECT_GT(during.desktop, kW * kH / 2) << "the picture was blanked instead of taken apart";
    if (const char* shots = std::getenv("ZEPDRAW_SHOTS")) {
        SavePng(std::string(shots) + "/x11-keep-" + GetParam().name + ".png", x->Screen());
    }

    // The user moves the pointer until the saver goes, as a user would when
    // the screen is slow to answer on a loaded machine.
    int moves = 0;
    ASSERT_TRUE(WaitFor(
        [&] {
            const int d = moves++ % 2 ? -1 : 1;
            EXPECT_EQ(
                x->Run({"xdotool", "mousemove_relative", "--", std::to_string(9 * d), std::to_string(4 * d)}),
                0);
            return WaitFor([&] { return PointerLevel() == 0; }, std::chrono::milliseconds(250));
        },
        std::chrono::seconds(10)))
        << Err();
    std::printf("the saver went after %d moves\n", moves);
    ASSERT_TRUE(WaitFor(
        [&] {
            SparePause();
            return x->Screen() == desktop;
        },
        std::chrono::seconds(60)))
        << "the desktop came back changed";
    EXPECT_TRUE(zeplo->running()) << Err();
}

INSTANTIATE_TEST_SUITE_P(Effects, X11ScreenEffect,
                         testing::Values(EffectCase{"RandomFade", 9}, EffectCase{"Breakdown", 15}),
                         [](const testing::TestParamInfo<EffectCase>& i) {
                             return std::string(i.param.name);
                         });

}  // namespace
