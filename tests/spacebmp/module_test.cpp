// module_test.cpp — ZEPSPC's identity and exports, its four picture
// resources byte for byte, its options record and its configuration dialog.
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>

#include "ZEPLODRW.h"
#include "harness.h"
#include "support/modal.h"
#include "support/tempdir.h"

using namespace spctest;

namespace {

// An empty vector means the lookup failed or gave no data, so callers can test for a missing
// resource with empty(). Otherwise the bytes are copied, and the result does not depend on the
// module staying loaded.
std::vector<BYTE> Resource(HMODULE hmod, USHORT id) {
    const void* data = nullptr;
    ULONG size = 0;
    if (DosGetResource2(hmod, RT_BITMAP, id, &data, &size) != 0 || !data) return {};
    const BYTE* p = static_cast<const BYTE*>(data);
    return std::vector<BYTE>(p, p + size);
}

// Reads a little-endian number by starting at its highest byte and shifting down to the lowest.
// The size field 4A 7D 00 00 goes through 0, 0, 0x7D and ends at 0x7D4A, which is 32074. A read
// past the end throws from at() instead of returning stray memory.
ULONG Le(const std::vector<BYTE>& b, size_t at, int bytes) {
    ULONG v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b.at(at + size_t(i));
    return v;
}

// Init is not called here, so these are the values the module carries straight after loading.
TEST(SpaceModule, NamesItselfAndExportsItsState) {
    FreshProfile profile;
    LoadedSpace m;
    ASSERT_TRUE(m.ok());
    PSZ name = nullptr;
    m.queryName(&name);
    EXPECT_STREQ(name, "Space Bitmaps");
    // This compares addresses, not text: the name query must hand out the exported _algName buffer
    // itself, not a copy.
    EXPECT_EQ(name, m.algName);
    EXPECT_STREQ(m.description, "Space bitmaps routine for Zeplo! v2.0");
    EXPECT_EQ(m.queryErase(), 1);
    EXPECT_EQ(*m.algClear, 1);
    EXPECT_EQ(*m.screenCleared, 0);
    EXPECT_EQ(*m.loadError, 0);
    // The order matters as well as the values: the draw tests map generator slot n to kIds[n], the
    // same sequence.
    EXPECT_EQ(std::vector<USHORT>(m.bitmapID, m.bitmapID + 4), (std::vector<USHORT>{2100, 2101, 2102, 2103}));
    EXPECT_EQ(m.dcdatablk[0], nullptr);
    EXPECT_STREQ(m.dcdatablk[1], "DISPLAY");
    for (int i = 2; i < 9; ++i) EXPECT_EQ(m.dcdatablk[i], nullptr) << i;
    EXPECT_EQ(StoredRecord(), std::vector<BYTE>{}) << "the name query touches no profile";
}

// ---- The pictures ----------------------------------------------------------------------

struct PictureCase {
    USHORT id;
    USHORT cx, cy;
    // The whole file: 74 bytes before the pixels, then rows of two pels per byte, padded to a
    // multiple of four bytes. 320 pels take 160 bytes, and 160 * 200 + 74 = 32074. 486 pels take
    // 243 bytes, padded to 244, and 244 * 268 + 74 = 65466.
    ULONG size;
};

class SpacePictures : public ::testing::TestWithParam<PictureCase> {};

TEST_P(SpacePictures, AreFourBitBitmapFilesOfTheStatedSizeAndPalette) {
    const PictureCase& c = GetParam();
    LoadedSpace m;
    ASSERT_TRUE(m.ok());
    const std::vector<BYTE> b = Resource(m.hmod(), c.id);
    // This has to be an ASSERT: the b[0] and b[1] below are unchecked, and a missing resource
    // comes back as an empty vector.
    ASSERT_EQ(b.size(), c.size);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(Le(b, 2, 4), c.size);
    EXPECT_EQ(Le(b, 6, 2), 0u);  // hot spot
    EXPECT_EQ(Le(b, 8, 2), 0u);
    // Offset of the pixels: a 14-byte file header, a 12-byte bitmap header and 16 palette entries
    // of 3 bytes make 74.
    EXPECT_EQ(Le(b, 10, 4), 74u);
    // The 12-byte header holds width and height as 16-bit fields, which is why they are read as
    // two bytes at 18 and 20.
    EXPECT_EQ(Le(b, 14, 4), 12u);
    EXPECT_EQ(Le(b, 18, 2), c.cx);
    EXPECT_EQ(Le(b, 20, 2), c.cy);
    EXPECT_EQ(Le(b, 22, 2), 1u);
    EXPECT_EQ(Le(b, 24, 2), 4u);
    // Blue, green, red: black, the eight dark colours with grey, light grey,
    // then the bright ones and white.
    const ULONG palette[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                               0x808000, 0x808080, 0xCCCCCC, 0x0000FF, 0x00FF00, 0x00FFFF,
                               0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
    // Blue is stored first, so it lands in the low byte and the table reads as 0xRRGGBB. Entry 15
    // starts at 26 + 45 = 71 and ends right where the pixels begin.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(Le(b, 26 + size_t(i) * 3, 3), palette[i]) << "entry " << i;
    // Every colour of the palette shows up somewhere in the pixels but a
    // picture is mostly dark sky.
    std::vector<size_t> counts(16);
    // Each byte counts twice, once for each 4-bit pel, and row padding is counted too. In a
    // 32074-byte file, 32000 pixel bytes give 64000 counts, and black has to exceed 16000 of them.
    for (size_t i = 74; i < b.size(); ++i) {
        ++counts[b[i] >> 4];
        ++counts[b[i] & 15];
    }
    EXPECT_GT(counts[0], (b.size() - 74) / 2) << "black is the most common colour";

    // The platform reads it back as stored.
    SaverWindow w(0, 0, 10, 10);
    // GPIA_ASSOC binds the presentation space to this memory context at creation, so the clean-up
    // below runs in reverse: bitmap, presentation space, context.
    HDC dc = DevOpenDC(Platform::Get().hab, OD_MEMORY, "*", 0, nullptr, 0);
    SIZEL size{0, 0};
    HPS mem = GpiCreatePS(Platform::Get().hab, dc, &size, PU_PELS | GPIA_ASSOC);
    HBITMAP bm = GpiLoadBitmap(mem, m.hmod(), c.id, 0, 0);
    ASSERT_NE(bm, 0u);
    BITMAPINFOHEADER h{};
    ASSERT_TRUE(GpiQueryBitmapParameters(bm, &h));
    EXPECT_EQ(h.cx, c.cx);
    EXPECT_EQ(h.cy, c.cy);
    EXPECT_EQ(h.cPlanes, 1);
    EXPECT_EQ(h.cBitCount, 4);
    GpiDeleteBitmap(bm);
    GpiDestroyPS(mem);
    DevCloseDC(dc);
}

INSTANTIATE_TEST_SUITE_P(Table, SpacePictures,
                         ::testing::Values(PictureCase{2100, 320, 200, 32074},
                                           PictureCase{2101, 320, 200, 32074},
                                           PictureCase{2102, 320, 200, 32074},
                                           PictureCase{2103, 486, 268, 65466}),
                         [](const auto& info) { return std::to_string(info.param.id); });

// The generator paints the same pictures on every run: a fresh run gives
// the very bytes the module carries.
TEST(SpacePictureGenerator, PaintsTheModulesPicturesAgainByteForByte) {
    // The test needs ZPM_BIN_DIR in its environment to find the spacegen program.
    const char* bin = std::getenv("ZPM_BIN_DIR");
    ASSERT_NE(bin, nullptr);
    const zpmtest::TempDir dir("spacegen");
    const std::string cmd = "'" + std::string(bin) + "/spacegen' '" + dir.path() + "'";
    const int rc = std::system(cmd.c_str());
    // system() returns a wait status, not an exit code, and WEXITSTATUS means something only once
    // WIFEXITED holds.
    ASSERT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << cmd;
    LoadedSpace m;
    ASSERT_TRUE(m.ok());
    for (USHORT id : kIds) {
        std::ifstream f(dir / (std::to_string(id) + ".bmp"), std::ios::binary);
        const std::vector<BYTE> painted{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
        // A file that was not written reads as an empty vector and so differs from any picture
        // present in the module. Comparing inside EXPECT_TRUE makes a failure print the id rather
        // than the bytes.
        EXPECT_TRUE(painted == Resource(m.hmod(), id)) << id;
    }
}

// The missing picture is slot 3, which the draw tests rely on when they wait for the first failing
// pick.
TEST(SpacePictureGenerator, TheTestBuildLacksOnlyPicture2103) {
    LoadedSpace m(Build::MissingPicture);
    ASSERT_TRUE(m.ok());
    for (USHORT id : {2100, 2101, 2102}) EXPECT_EQ(Resource(m.hmod(), id).size(), 32074u) << id;
    EXPECT_TRUE(Resource(m.hmod(), 2103).empty());
}

// ---- Options -------------------------------------------------------------------------

TEST(SpaceOptions, InitReadsTheRecordOrTakesTheDefaultsAndTermWritesIt) {
    struct Case {
        const char* label;
        std::vector<BYTE> stored;  // empty: none
        // What Init should return: TRUE only when a stored record was accepted.
        BOOL read;
        std::vector<BYTE> written;
    };
    // Only a record of exactly four bytes is accepted. Two or five bytes count as no record, and
    // Term then replaces them with the defaults, 250 and 4, stored as FA 00 04 00.
    const Case cases[] = {
        {"absent", {}, FALSE, Record(250, 4)},
        {"stored", Record(7, 2), TRUE, Record(7, 2)},
        {"zeros", Record(0, 0), TRUE, Record(0, 0)},
        {"largest", Record(65535, 65535), TRUE, Record(65535, 65535)},
        {"too-short", {1, 0}, FALSE, Record(250, 4)},
        {"too-long", {1, 0, 2, 0, 3}, FALSE, Record(250, 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        FreshProfile profile;
        // The record must be in the profile before Init, which is where the module reads it.
        if (!c.stored.empty()) StoreRecord(c.stored);
        LoadedSpace m;
        ASSERT_TRUE(m.ok());
        EXPECT_EQ(m.Init(), c.read);
        EXPECT_TRUE(m.Term());
        EXPECT_EQ(StoredRecord(), c.written);
    }
}

// ---- Configuration dialog --------------------------------------------------------------

class SpaceDialog : public ::testing::Test {
protected:
    // The module's dialog, run modally with `steps` driving it.
    USHORT RunDialog(LoadedSpace& m, const std::function<void(HWND)>& steps) {
        // Receives what the module's config call returns. It stays 0 if that call never runs,
        // which the callers' check for 1 would catch. The steps must end the dialog themselves,
        // with OK or Cancel.
        USHORT result = 0;
        EXPECT_TRUE(zpmtest::RunModal(
            Platform::Get().hmq, [&] { result = m.config(owner_.hwnd, m.hmod()); }, steps));
        return result;
    }
    SaverWindow owner_{10, 10, 400, 300};
};

TEST_F(SpaceDialog, ShowsTheTemplateAndTheOptions) {
    FreshProfile profile;
    StoreRecord(Record(65535, 3));
    LoadedSpace m;
    ASSERT_TRUE(m.ok());
    m.Init(owner_.hwnd);
    EXPECT_EQ(RunDialog(m,
                        [&](HWND dlg) {
                            EXPECT_EQ(zpmtest::DlgItemText(dlg, IDT_SPC_TITLE),
                                      "Space Bitmaps Configuration");
                            EXPECT_EQ(zpmtest::DlgItemText(dlg, IDT_SPC_DELAY), "Delay between each bitmap:");
                            EXPECT_EQ(zpmtest::DlgItemText(dlg, IDT_SPC_BEFORECLEAR),
                                      "Number of bitmaps before clear:");
                            EXPECT_EQ(zpmtest::DlgItemText(dlg, DID_OK), "OK");
                            EXPECT_EQ(zpmtest::DlgItemText(dlg, DID_CANCEL), "Cancel");
                            // Read as a signed 16-bit number, this value would show as -1.
                            EXPECT_EQ(zpmtest::DlgItemText(dlg, IDE_SPC_DELAY), "65535");  // unsigned
                            EXPECT_EQ(zpmtest::DlgItemText(dlg, IDE_SPC_BEFORECLEAR), "3");
                            // Setting this variable saves a picture of the dialog. Pending
                            // painting is forced first so that the desktop copy shows the finished
                            // dialog, and all of it must come before the Cancel click.
                            if (const char* png = std::getenv("ZPM_SPACE_DIALOG_PNG")) {
                                WinUpdateWindow(dlg);
                                HPS hps = WinGetPS(HWND_DESKTOP);
                                ZpmWritePng(hps, png);
                                WinReleasePS(hps);
                            }
                            WinSendDlgItemMsg(dlg, DID_CANCEL, BM_CLICK, MPVOID, MPVOID);
                        }),
              1);
    m.Term(owner_.hwnd);
    EXPECT_EQ(StoredRecord(), Record(65535, 3));
}

TEST_F(SpaceDialog, OkStoresBothFieldsCancelAndOtherIdsKeepThem) {
    struct Case {
        const char* label;
        const char* delay;
        const char* beforeClear;
        // Sent in order. The last must be DID_OK or DID_CANCEL, since any other id has to leave
        // the dialog open.
        std::vector<USHORT> commands;
        std::vector<BYTE> stored;
    };
    // No record is stored beforehand, so 250 and 4 are the values to keep. The fields are taken
    // separately: "soon" leaves the delay at 250 while the 7 beside it is stored. 40000 lies above
    // the signed 16-bit range and must survive unchanged.
    const Case cases[] = {
        {"ok", "10", "2", {DID_OK}, Record(10, 2)},
        {"ok-zero", "0", "0", {DID_OK}, Record(0, 0)},
        {"ok-unsigned", "65535", "40000", {DID_OK}, Record(65535, 40000)},
        {"ok-not-a-number", "soon", "7", {DID_OK}, Record(250, 7)},
        {"cancel", "10", "2", {DID_CANCEL}, Record(250, 4)},
        {"other-id-then-ok", "5", "6", {99, DID_OK}, Record(5, 6)},
        {"other-id-then-cancel", "5", "6", {IDE_SPC_DELAY, DID_CANCEL}, Record(250, 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        FreshProfile profile;
        LoadedSpace m;
        ASSERT_TRUE(m.ok());
        EXPECT_FALSE(m.Init(owner_.hwnd));
        EXPECT_EQ(RunDialog(m,
                            [&](HWND dlg) {
                                WinSetDlgItemText(dlg, IDE_SPC_DELAY, c.delay);
                                WinSetDlgItemText(dlg, IDE_SPC_BEFORECLEAR, c.beforeClear);
                                for (USHORT id : c.commands) {
                                    // Sending, unlike posting, returns only after the dialog has
                                    // handled the command, so the check below sees its effect.
                                    WinSendMsg(dlg, WM_COMMAND, MPFROMSHORT(id),
                                               MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
                                    if (id != DID_OK && id != DID_CANCEL) {
                                        EXPECT_EQ(ZpmTestTopDialog(), dlg);
                                    }
                                }
                            }),
                  1);
        m.Term(owner_.hwnd);
        // Checked after Term, because that is the call that writes the options to the profile.
        EXPECT_EQ(StoredRecord(), c.stored);
    }
}

}  // namespace
