// preview_test.cpp — the slide show as zeplo-preview shows it: the real
// program, the real module file, the frame it writes read back.
#include <sys/wait.h>

#include <set>

#include "harness.h"
#include "support/png.h"
#include "support/tempdir.h"

using namespace spctest;

namespace {

std::string Preview(const zpmtest::TempDir& dir, const std::string& args) {
    const char* bin = std::getenv("ZPM_BIN_DIR");
    const std::string png = dir / "frame.png";
    const std::string cmd = "'" + std::string(bin ? bin : ".") + "/zeplo-preview' --module '" +
                            BuildPath(Build::Real) + "' --png '" + png + "' " + args + " 2>&1";
    const int rc = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << cmd;
    return png;
}

// The picture of a slot as the platform reads it, rows top first.
std::vector<ULONG> PicturePels(HMODULE hmod, USHORT id, BITMAPINFOHEADER* h) {
    HDC dc = DevOpenDC(Platform::Get().hab, OD_MEMORY, "*", 0, nullptr, 0);
    SIZEL size{0, 0};
    HPS mem = GpiCreatePS(Platform::Get().hab, dc, &size, PU_PELS | GPIA_ASSOC);
    HBITMAP bm = GpiLoadBitmap(mem, hmod, id, 0, 0);
    GpiQueryBitmapParameters(bm, h);
    GpiSetBitmap(mem, bm);
    std::vector<ULONG> pels(size_t(h->cx) * h->cy);
    ZpmReadPels(mem, h->cx, h->cy, pels.data());
    GpiSetBitmap(mem, 0);
    GpiDeleteBitmap(bm);
    GpiDestroyPS(mem);
    DevCloseDC(dc);
    return pels;
}

// One frame on a screen the size of the small pictures, a picture on every
// frame: the screen then is one of the four pictures, from its lower left.
TEST(SpacePreview, OneFrameOnASmallScreenIsOneWholePicture) {
    zpmtest::TempDir dir("spcpreview");
    zpmtest::WriteFile(dir / "user.ini", "[ZEPSPC]\nOPTIONS=00000000\n");
    const std::string png = Preview(dir, "--frames 1 --size 320x200 --profile '" + (dir / "user.ini") + "'");
    zpmtest::Picture shot;
    ASSERT_TRUE(zpmtest::ReadPng(png, &shot));
    ASSERT_EQ(shot.w, 320);
    ASSERT_EQ(shot.h, 200);
    LoadedSpace m;
    ASSERT_TRUE(m.ok());
    int matches = 0;
    for (USHORT id : kIds) {
        BITMAPINFOHEADER h{};
        const std::vector<ULONG> pels = PicturePels(m.hmod(), id, &h);
        bool same = true;
        for (int y = 0; y < 200 && same; ++y)
            for (int x = 0; x < 320 && same; ++x)
                same = shot.row(x, y) == pels[size_t(h.cy - 200 + y) * h.cx + size_t(x)];
        matches += same;
    }
    EXPECT_EQ(matches, 1);
}

// With the defaults, 1004 frames bring four pictures; everything on the
// screen is in the pictures' sixteen colours.
TEST(SpacePreview, TheDefaultsShowFourPicturesInSixteenColours) {
    zpmtest::TempDir dir("spcpreview");
    const std::string png = Preview(dir, "--frames 1004 --size 1024x768");
    zpmtest::Picture shot;
    ASSERT_TRUE(zpmtest::ReadPng(png, &shot));
    const std::set<uint32_t> palette = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                        0x808000, 0x808080, 0xCCCCCC, 0x0000FF, 0x00FF00, 0x00FFFF,
                                        0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
    size_t lit = 0, foreign = 0;
    for (uint32_t p : shot.px) {
        lit += p != 0;
        foreign += palette.count(p) == 0;
    }
    EXPECT_EQ(foreign, 0u);
    EXPECT_GT(lit, 5000u) << "hardly anything on the screen";  // any picture alone lights more
}

}  // namespace
