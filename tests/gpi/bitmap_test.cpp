// Bitmaps: the file format reader (valid and malformed files), bitmaps made
// from a header, loaded from resources of the program and of a module,
// selection into memory presentation spaces and deletion.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "gpi/bmpfile.h"
#include "gpi_fixture.h"

using namespace gpitest;

// The program's own resources (module handle 0): a 2 × 2 one-bit picture
// (white lower-left and upper-right) and a file cut short.
static const unsigned char kMono[] = {'B', 'M', 40,  0,   0,    0, 0, 0, 0,    0, 32, 0, 0, 0,
                                      12,  0,   0,   0,   2,    0, 2, 0, 1,    0, 1,  0, 0, 0,
                                      0,   255, 255, 255, 0x80, 0, 0, 0, 0x40, 0, 0,  0};
// Ends after the 26 header bytes although the header gives a size of 40 and puts the pixel rows at
// offset 32, so palette and rows are both absent.
static const unsigned char kCut[] = {'B', 'M', 40, 0, 0, 0, 0, 0, 0, 0, 32, 0, 0,
                                     0,   12,  0,  0, 0, 2, 0, 2, 0, 1, 0,  1, 0};
// The tests load these by id: 1 must decode and 2 must be refused. Id 3 has to stay unused,
// because a test expects it not to be found.
static const RESOURCEENTRY kEntries[] = {{RT_BITMAP, 1, kMono, sizeof kMono},
                                         {RT_BITMAP, 2, kCut, sizeof kCut}};
ZPM_RESOURCE_TABLE(kEntries);

namespace {

using Bytes = std::vector<uint8_t>;

// Stores the low 16 bits with the low byte first, so 0x1234 becomes 34 12; higher bits are
// dropped. Both at and at + 1 must lie inside b, since nothing is checked here.
void Put16(Bytes& b, size_t at, uint32_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
void Put32(Bytes& b, size_t at, uint32_t v) {
    Put16(b, at, v & 0xFFFF);
    Put16(b, at + 2, v >> 16);
}

// A bitmap file; value(x, y) is a palette index (or RGB at 24 bits), y
// counted from the bottom row as the file stores it.
Bytes MakeFile(uint32_t cx, uint32_t cy, uint32_t bits,
               const std::function<uint32_t(uint32_t, uint32_t)>& value) {
    // Three bytes for each of the 2^bits entries: 48 bytes at 4 bits, none at 24 bits, where
    // pixels hold their colour themselves.
    size_t palette = bits <= 8 ? (size_t(1) << bits) * 3 : 0;
    // Rows are rounded up to whole 32-bit words. Nine pixels at 4 bits take 36 bits, so (36 + 31)
    // / 32 = 2 words, or 8 bytes.
    size_t stride = ((cx * bits + 31) / 32) * 4;
    // 26 is the 14-byte file header plus the 12-byte bitmap header; the palette follows at once.
    size_t off = 26 + palette;
    // The zero fill matters: the 1-bit and 4-bit cases below OR pixels into their bytes, and the
    // row padding is never written.
    Bytes b(off + stride * cy, 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, uint32_t(b.size()));
    Put32(b, 10, uint32_t(off));
    // The bitmap header starts here with its own length, followed by 16-bit width, height, planes
    // and bits per pixel. The malformed cases patch these same offsets, so the layout and their
    // numbers must change together.
    Put32(b, 14, 12);
    Put16(b, 18, cx);
    Put16(b, 20, cy);
    Put16(b, 22, 1);
    Put16(b, 24, bits);
    // Palette entry i = RGB (i, 2i, 3i) stored blue, green, red.
    for (size_t i = 0; i < palette / 3; ++i) {
        b[26 + i * 3] = uint8_t(3 * i);
        b[26 + i * 3 + 1] = uint8_t(2 * i);
        b[26 + i * 3 + 2] = uint8_t(i);
    }
    for (uint32_t y = 0; y < cy; ++y)
        for (uint32_t x = 0; x < cx; ++x) {
            uint32_t v = value(x, y);
            uint8_t* row = b.data() + off + y * stride;
            switch (bits) {
                case 1:
                    // The leftmost pixel sits in the highest bit: x = 12 goes to byte 1, bit 3.
                    row[x / 8] |= uint8_t((v & 1) << (7 - x % 8));
                    break;
                case 4:
                    // Even x takes the upper half of the byte and odd x the lower half.
                    row[x / 2] |= uint8_t((v & 15) << (x % 2 ? 0 : 4));
                    break;
                case 8:
                    row[x] = uint8_t(v);
                    break;
                case 24:
                    // The value is 0xRRGGBB, so taking the low byte first stores blue, green, red.
                    row[x * 3] = uint8_t(v);
                    row[x * 3 + 1] = uint8_t(v >> 8);
                    row[x * 3 + 2] = uint8_t(v >> 16);
                    break;
            }
        }
    return b;
}

// The colour MakeFile's palette gives entry i, with the same wrap to a byte: for i = 100 blue is
// 300 & 0xFF = 44, giving 0x64C82C. A change to one formula needs the same change in the other.
uint32_t PaletteRgb(uint32_t i) { return (i & 0xFF) << 16 | ((2 * i) & 0xFF) << 8 | ((3 * i) & 0xFF); }

// The cases are filled in by position, so the order bits, width, height must stay.
struct DepthCase {
    uint32_t bits, cx, cy;
};

class ValidFiles : public ::testing::TestWithParam<DepthCase> {};

// Builds a file from a known pixel formula, parses it and compares each pixel with the same
// formula. Size mismatches end the test before the loop, which would otherwise index outside the
// image.
TEST_P(ValidFiles, DecodeEveryPixelBottomUp) {
    const DepthCase& c = GetParam();
    auto value = [&](uint32_t x, uint32_t y) -> uint32_t {
        if (c.bits == 24) return (x * 40) << 16 | (y * 70) << 8 | (x + y);
        // The mask keeps the index inside the palette: at 4 bits, pixel (8, 3) gives 24 + 15 = 39,
        // and 39 & 15 = 7.
        return (x * 3 + y * 5) & ((1u << c.bits) - 1);
    };
    Bytes file = MakeFile(c.cx, c.cy, c.bits, value);
    zpm::BitmapImage img;
    std::string why;
    ASSERT_TRUE(zpm::ParseBitmapFile(file.data(), file.size(), &img, &why)) << why;
    EXPECT_EQ(img.bitCount, c.bits);
    ASSERT_EQ(img.pixels.width(), int32_t(c.cx));
    ASSERT_EQ(img.pixels.height(), int32_t(c.cy));
    for (uint32_t y = 0; y < c.cy; ++y)
        for (uint32_t x = 0; x < c.cx; ++x) {
            uint32_t want = c.bits == 24 ? value(x, y) : PaletteRgb(value(x, y));
            // The file stores the bottom row first while the decoded image has its top row at 0,
            // so with cy = 3 file row 0 is expected in image row 2.
            ASSERT_EQ(img.pixels.at(int32_t(x), int32_t(c.cy - 1 - y)), want) << x << "," << y;
        }
}

// Widths that end inside a byte and need row padding.
INSTANTIATE_TEST_SUITE_P(Gpi, ValidFiles,
                         ::testing::Values(DepthCase{1, 13, 3}, DepthCase{4, 9, 4}, DepthCase{4, 8, 2},
                                           DepthCase{8, 5, 3}, DepthCase{24, 3, 3}, DepthCase{24, 1, 1}));

// The damage function edits a well-formed file in place and may also change its length; the name
// becomes part of the test's name.
struct BadCase {
    const char* name;
    std::function<void(Bytes&)> damage;
};

class MalformedFiles : public ::testing::TestWithParam<BadCase> {};

TEST_P(MalformedFiles, RefusedWithAReason) {
    // The undamaged file has 26 header bytes, 48 palette bytes and 4 rows of 8 bytes: rows start
    // at 74 and the file is 106 bytes long. The cases below are chosen against these numbers.
    Bytes file = MakeFile(9, 4, 4, [](uint32_t x, uint32_t y) { return x + y; });
    GetParam().damage(file);
    zpm::BitmapImage img;
    std::string why;
    // A copy of exactly the damaged size, so a read past it is caught.
    std::vector<uint8_t> exact(file.begin(), file.end());
    EXPECT_FALSE(zpm::ParseBitmapFile(exact.data(), exact.size(), &img, &why));
    EXPECT_FALSE(why.empty());
}

// Several cases depend on the 106-byte base file. Five rows would need 40 bytes where 32 exist, a
// claimed depth of 8 bits needs a 768-byte palette, and offset 30 falls inside the palette at 26
// to 73. The offset 0xFFFFFFF0 is so close to 2^32 that adding the row bytes in 32 bits would wrap
// round to a small number. The names must be unique and free of punctuation, as GoogleTest
// requires.
INSTANTIATE_TEST_SUITE_P(
    Gpi, MalformedFiles,
    ::testing::Values(BadCase{"Empty", [](Bytes& b) { b.clear(); }},
                      BadCase{"HeaderOnly", [](Bytes& b) { b.resize(20); }},
                      BadCase{"NoMagic", [](Bytes& b) { b[0] = 'X'; }},
                      BadCase{"BitmapArray", [](Bytes& b) { b[1] = 'A'; }},
                      BadCase{"NewerHeader", [](Bytes& b) { Put32(b, 14, 40); }},
                      BadCase{"TwoPlanes", [](Bytes& b) { Put16(b, 22, 2); }},
                      BadCase{"TwoBits", [](Bytes& b) { Put16(b, 24, 2); }},
                      BadCase{"SixteenBits", [](Bytes& b) { Put16(b, 24, 16); }},
                      BadCase{"ZeroBits", [](Bytes& b) { Put16(b, 24, 0); }},
                      BadCase{"ZeroWidth", [](Bytes& b) { Put16(b, 18, 0); }},
                      BadCase{"Huge", [](Bytes& b) { Put16(b, 18, 65535), Put16(b, 20, 65535); }},
                      BadCase{"TallerThanData", [](Bytes& b) { Put16(b, 20, 5); }},
                      BadCase{"EightBitsClaimed", [](Bytes& b) { Put16(b, 24, 8); }},
                      BadCase{"OffsetPastEnd", [](Bytes& b) { Put32(b, 10, 0xFFFFFFF0u); }},
                      BadCase{"OffsetInPalette", [](Bytes& b) { Put32(b, 10, 30); }},
                      BadCase{"RowsCut", [](Bytes& b) { b.pop_back(); }},
                      BadCase{"PaletteCut", [](Bytes& b) { b.resize(40); }}),
    [](const auto& info) { return info.param.name; });

TEST(GpiLoadBitmap, FromTheProgramsOwnResources) {
    MemPS m(2, 2);
    // Module 0 is the program itself, and a width and height of 0 keep the picture's own size.
    HBITMAP hbm = GpiLoadBitmap(m.hps, 0, 1, 0, 0);
    ASSERT_NE(hbm, 0u);
    BITMAPINFOHEADER bh{};
    ASSERT_TRUE(GpiQueryBitmapParameters(hbm, &bh));
    EXPECT_EQ(bh.cbFix, 12u);
    EXPECT_EQ(bh.cx, 2);
    EXPECT_EQ(bh.cy, 2);
    EXPECT_EQ(bh.cPlanes, 1);
    EXPECT_EQ(bh.cBitCount, 1);
    // GpiSetBitmap returns the bitmap that was selected before, so this checks the swap as well as
    // making it.
    EXPECT_EQ(GpiSetBitmap(m.hps, hbm), m.hbm);
    // The first string is the top row. The bottom row's byte 0x80 sets its left pixel, giving
    // "#."; the upper row's 0x40 sets the right one, giving ".#".
    EXPECT_EQ(m.art(), Pic({".#", "#."}));
    // The old bitmap goes back first because GpiDeleteBitmap refuses one that is still selected.
    EXPECT_EQ(GpiSetBitmap(m.hps, m.hbm), hbm);
    EXPECT_TRUE(GpiDeleteBitmap(hbm));

    EXPECT_EQ(GpiLoadBitmap(m.hps, 0, 2, 0, 0), 0u) << "a file cut short";
    EXPECT_EQ(GpiLoadBitmap(m.hps, 0, 3, 0, 0), 0u) << "no such resource";
    EXPECT_EQ(GpiLoadBitmap(0, 0, 1, 0, 0), 0u) << "no presentation space";
}

TEST(GpiLoadBitmap, StretchesToAGivenSize) {
    MemPS m(4, 4);
    HBITMAP hbm = GpiLoadBitmap(m.hps, 0, 1, 4, 4);
    ASSERT_NE(hbm, 0u);
    GpiSetBitmap(m.hps, hbm);
    // Each source pixel becomes a 2 × 2 block, so the picture keeps its orientation while doubling
    // in size.
    EXPECT_EQ(m.art(), Pic({"..##", "..##", "##..", "##.."}));
    GpiSetBitmap(m.hps, m.hbm);
    GpiDeleteBitmap(hbm);
    EXPECT_EQ(GpiLoadBitmap(m.hps, 0, 1, -1, 4), 0u);
}

// The four-bit picture of the test module: pixel (x, y) shows palette entry
// (x + 5y) mod 16 of the classic sixteen colours.
TEST(GpiLoadBitmap, FourBitPictureFromAModule) {
    // Has to come before DosLoadModule, so that the directory of the test module is on the search
    // path.
    setenv("LIBPATH", GPI_DLL_DIR, 1);
    HMODULE hmod = 0;
    char fail[64] = "";
    ASSERT_EQ(DosLoadModule(fail, sizeof fail, "GPIBMP", &hmod), 0) << fail;
    const LONG palette[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080,
                              0xCCCCCC, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
    // The space starts out 1 × 1; the pixels read below, up to (8, 2), belong to the 9 × 3 bitmap
    // selected into it later.
    MemPS m(1, 1);
    HBITMAP hbm = GpiLoadBitmap(m.hps, hmod, 77, 0, 0);
    ASSERT_NE(hbm, 0u);
    BITMAPINFOHEADER bh{};
    GpiQueryBitmapParameters(hbm, &bh);
    EXPECT_EQ(bh.cx, 9);
    EXPECT_EQ(bh.cy, 3);
    EXPECT_EQ(bh.cBitCount, 4);
    GpiSetBitmap(m.hps, hbm);
    // Pixel (8, 2), for instance, has index (8 + 10) mod 16 = 2 and must read 0x008000.
    for (LONG y = 0; y < 3; ++y)
        for (LONG x = 0; x < 9; ++x) EXPECT_EQ(m.pel(x, y), palette[(x + 5 * y) % 16]) << x << "," << y;
    EXPECT_EQ(GpiLoadBitmap(m.hps, hmod, 78, 0, 0), 0u);
    GpiSetBitmap(m.hps, m.hbm);
    GpiDeleteBitmap(hbm);
    DosFreeModule(hmod);
}

TEST(GpiCreateBitmap, HeaderChecksAndInitialPixels) {
    MemPS m(1, 1);
    // Header length, width, height, planes and bits per pixel: 3 × 2 at 24 bits, hence two rows of
    // 12 bytes in init.
    BITMAPINFOHEADER ok{12, 3, 2, 1, 24};
    // Rows bottom-up, padded: 3 × 3 bytes + 3 padding.
    const BYTE init[] = {0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0, 0, 0,
                         0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0, 0, 0};
    HBITMAP hbm = GpiCreateBitmap(m.hps, &ok, CBM_INIT, init, nullptr);
    ASSERT_NE(hbm, 0u);
    GpiSetBitmap(m.hps, hbm);
    // Copied into a space of the bitmap's own size, since m was made 1 × 1.
    MemPS probe(3, 2);
    POINTL pts[] = {{0, 0}, {3, 2}, {0, 0}};
    GpiBitBlt(probe.hps, m.hps, 3, pts, ROP_SRCCOPY, BBO_IGNORE);
    // The first init row is the bottom one and its bytes run blue, green, red: 00 00 FF is red, so
    // that row reads "rgb". In the second row 00 FF FF gives yellow at the right.
    EXPECT_EQ(probe.art(), Pic({"#.y", "rgb"}));
    GpiSetBitmap(m.hps, m.hbm);
    EXPECT_TRUE(GpiDeleteBitmap(hbm));

    // In order: no width, two planes, an unsupported depth, a header length that is too short, and
    // a size whose pixels would need about 12.9 GB, more than 32 bits can count.
    BITMAPINFOHEADER bad[] = {
        {12, 0, 2, 1, 24}, {12, 2, 2, 2, 24}, {12, 2, 2, 1, 7}, {8, 2, 2, 1, 24}, {12, 65535, 65535, 1, 24}};
    for (const auto& h : bad) EXPECT_EQ(GpiCreateBitmap(m.hps, &h, 0, nullptr, nullptr), 0u) << h.cx;
    EXPECT_EQ(GpiCreateBitmap(m.hps, &ok, CBM_INIT, nullptr, nullptr), 0u);
    BITMAPINFOHEADER four{12, 2, 2, 1, 4};
    EXPECT_EQ(GpiCreateBitmap(m.hps, &four, CBM_INIT, init, nullptr), 0u)
        << "a paletted init needs its palette";
}

// The steps build on each other: each return value names the bitmap the space held before, so
// reordering calls changes what is expected. Both bitmaps end up back in their own spaces.
TEST(GpiSetBitmap, OneSelectionAtATime) {
    MemPS a(2, 2), b(2, 2);
    EXPECT_EQ(GpiSetBitmap(b.hps, a.hbm), HBM_ERROR) << "already selected into a";
    EXPECT_FALSE(GpiDeleteBitmap(a.hbm)) << "still selected";
    // Selecting 0 only takes the bitmap out. The repeat below returns 0 because nothing is held
    // any more, and a.hbm is then free to go into b.
    EXPECT_EQ(GpiSetBitmap(a.hps, 0), a.hbm);
    EXPECT_EQ(GpiSetBitmap(a.hps, 0), 0u);
    EXPECT_EQ(GpiSetBitmap(b.hps, a.hbm), b.hbm);
    EXPECT_EQ(GpiSetBitmap(b.hps, b.hbm), a.hbm);
    EXPECT_EQ(GpiSetBitmap(a.hps, a.hbm), 0u);
    EXPECT_EQ(GpiSetBitmap(a.hps, 0x42FFFFFF), HBM_ERROR) << "unknown bitmap";
    HPS win = WinGetPS(HWND_DESKTOP);
    EXPECT_EQ(GpiSetBitmap(win, a.hbm), HBM_ERROR) << "only memory presentation spaces hold bitmaps";
    WinReleasePS(win);
    EXPECT_FALSE(GpiDeleteBitmap(0x42FFFFFF));
}

// Destroying a PS or closing its DC leaves the bitmap alive and free.
TEST(GpiDestroyPS, ReleasesTheSelection) {
    HDC hdc = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, 0);
    SIZEL sz{4, 4};
    HPS hps = GpiCreatePS(0, hdc, &sz, PU_PELS | GPIA_ASSOC);
    ASSERT_NE(hps, 0u);
    EXPECT_EQ(GpiCreatePS(0, hdc, &sz, PU_PELS | GPIA_ASSOC), 0u) << "one PS per device context";
    BITMAPINFOHEADER bh{12, 4, 4, 1, 24};
    HBITMAP hbm = GpiCreateBitmap(hps, &bh, 0, nullptr, nullptr);
    GpiSetBitmap(hps, hbm);
    // The DC is closed while hps still exists and has the bitmap selected. The fill that follows
    // must still succeed, and the PS is destroyed as a separate step.
    EXPECT_TRUE(DevCloseDC(hdc));
    RECTL r{0, 0, 4, 4};
    EXPECT_TRUE(WinFillRect(hps, &r, CLR_WHITE)) << "draws nothing, fails nothing";
    EXPECT_TRUE(GpiDestroyPS(hps));
    EXPECT_FALSE(GpiDestroyPS(hps));
    // Succeeds only if the selection is gone, since a selected bitmap cannot be deleted.
    EXPECT_TRUE(GpiDeleteBitmap(hbm));
    EXPECT_EQ(GpiCreatePS(0, 0x44FFFFFF, &sz, PU_PELS | GPIA_ASSOC), 0u);
}

}  // namespace
