// config_test.cpp — whole-program tests of the configuration dialog and the
// boxes it opens: the real zeplo, headless on a 640x480 screen, driven by an
// input script from the main dialog ("Con~figure..." is Alt+F), ended by
// cancelling the main dialog so that the settings are written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner.h"
#include "support/png.h"

using namespace hosttest;

namespace {

using Keys = std::map<std::string, std::vector<unsigned char>>;
using Bytes = std::vector<unsigned char>;

// Where the controls lie on the 640x480 screen (the dialogs are centred),
// as pels from the top-left, as the snapshots show them.
struct Pel {
    int x, row;
};
constexpr Pel kActivate[4] = {{67, 136}, {172, 136}, {172, 230}, {67, 230}};  // by corner code
constexpr Pel kNever[4] = {{263, 136}, {368, 136}, {368, 230}, {263, 230}};
constexpr Pel kComboArrow = {597, 297};
constexpr Pel kComboRow[3] = {{300, 321}, {300, 340}, {300, 359}};  // the open list's rows
constexpr Pel kPreviewCentre = {515, 175};
constexpr int kMiscRows[4] = {179, 213, 247, 281};  // run program, run each time, random, clear
constexpr int kMiscYesX = 384, kMiscNoX = 447;

std::string ClickAt(int x, int row) {
    return "move " + std::to_string(x) + " " + std::to_string(479 - row) + "\nclick 1\n";
}
std::string ClickAt(Pel p) { return ClickAt(p.x, p.row); }

std::string Path(const std::string& text) {
    Bytes b(255, 0);
    std::copy(text.begin(), text.end(), b.begin());
    return std::string(b.begin(), b.end());
}

// Keys to type a text into the field that has the focus.
std::string Type(const std::string& text) {
    std::string s;
    for (char c : text) s += std::string("key ") + c + "\n";
    return s;
}

std::string Repeat(const std::string& s, int n) {
    std::string out;
    while (n-- > 0) out += s;
    return out;
}

using zpmtest::Picture;

class ConfigDialog : public ::testing::Test {
protected:
    TempDir dir;
    std::string ini = dir.file("user.ini");
    std::string log = dir.file("calls.log");
    std::string errFile = dir.file("stderr.txt");
    std::string script = dir.file("input.txt");
    std::map<std::string, std::string> env{
        {"USER_INI", ini},
        {"LIBPATH", std::string(HOST_TEST_LIBDIR) + ":" + HOST_TEST_DLL_DIR},
        {"ZEPTEST_LOG", log},
        {"ZPM_DRIVER", "headless"},
        {"ZPM_MSGBOX", "stderr"},
        {"ZPM_SCREEN", "640x480"},
        {"ZPM_INPUT", script},
        {"DISPLAY", ""},
        {"LSAN_OPTIONS", HOST_TEST_LSAN_OPTIONS},
        {"ZPM_POINTER_SHM", "/zeplo-cfgtest-" + std::to_string(getpid())},
    };
    Profile profile;

    void SetUp() override {
        profile.setModules({"ZEPTMOD", "ZEPQIX", "ZEPBXQX"}, 1);
        profile.set("ACTIVATECORNER", {2});
        profile.set("NEVERCORNER", {3});
        profile.set("MISCOPTIONS", Le32(0x02));
        profile.set("PGMPATH", Bytes(255, 0));
    }
    void TearDown() override { unlink(("/dev/shm" + env["ZPM_POINTER_SHM"]).c_str()); }

    // Opens the configuration from the main dialog, plays `inside`, then
    // cancels the main dialog; the program must end by itself with 0.
    Keys run(const std::string& inside) {
        WriteFile(ini, profile.text());
        WriteFile(script, "key alt+f\n" + inside + "key alt+c\n");
        Zeplo z({"/T0"}, env, errFile);
        Exit e = z.wait(std::chrono::seconds(90));
        EXPECT_TRUE(e.exited) << z.err();
        EXPECT_EQ(e.code, 0) << z.err();
        err = z.err();
        Keys keys;
        Profile::Read(ini, &keys);
        return keys;
    }
    std::string err;
};

// ---- Corners and module choice ------------------------------------------------

struct ChoiceCase {
    const char* what;
    std::string inside;  // played inside the configuration dialog
    unsigned char activate, never;
    unsigned selected;
};

class Choice : public ConfigDialog, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(Choice, StoresWhatTheDialogEndedWith) {
    const ChoiceCase& c = GetParam();
    Keys keys = run(c.inside);
    EXPECT_EQ(keys["ACTIVATECORNER"], Bytes{c.activate}) << c.what << "\n" << err;
    EXPECT_EQ(keys["NEVERCORNER"], Bytes{c.never}) << c.what;
    EXPECT_EQ(keys["SELECTEDDLL"], Le16(c.selected)) << c.what;
    EXPECT_EQ(keys["ZEPLODLLS"], SlotRecord({"ZEPTMOD", "ZEPQIX", "ZEPBXQX"})) << c.what;
    EXPECT_EQ(keys["MISCOPTIONS"], Le32(0x02)) << c.what;
    EXPECT_EQ(CountBoxes(err, "Zeplo! fatal error:"), 0) << err;
}

const std::string kOk = "key alt+o\n", kCancel = "key alt+c\n";
// The combo box: open its list, one item down, Return confirms it.
const std::string kNextModule = ClickAt(kComboArrow) + "key Down\nkey Return\n";

INSTANTIATE_TEST_SUITE_P(
    Table, Choice,
    ::testing::Values(
        ChoiceCase{"ok_unchanged", kOk, 2, 3, 1},
        ChoiceCase{"ok_new_corners", ClickAt(kActivate[1]) + ClickAt(kNever[3]) + kOk, 1, 3, 1},
        ChoiceCase{"ok_swapped_corners", ClickAt(kActivate[0]) + ClickAt(kNever[2]) + kOk, 0, 2, 1},
        ChoiceCase{"cancel_keeps_corners", ClickAt(kActivate[0]) + ClickAt(kNever[1]) + kCancel, 2, 3, 1},
        // Return in the list confirms the item, which acts as OK.
        ChoiceCase{"combo_confirm_is_ok", ClickAt(kActivate[1]) + kNextModule, 1, 3, 2},
        ChoiceCase{"combo_then_ok", ClickAt(kComboArrow) + "key Down\nkey Down\nkey Return\n", 2, 3, 3},
        // One click in the open list only chooses: the dialog stays for the
        // corner click and OK; a double click confirms at once.
        ChoiceCase{"combo_click_then_corner_ok",
                   ClickAt(kComboArrow) + ClickAt(kComboRow[2]) + ClickAt(kActivate[1]) + kOk, 1, 3, 3},
        ChoiceCase{"combo_dblclick_is_ok",
                   ClickAt(kComboArrow) + "move 300 " + std::to_string(479 - kComboRow[2].row) +
                       "\ndblclick 1\n" + kCancel,
                   2, 3, 3},
        // Equal corners: the error box (its OK is the default), the dialog
        // stays open as the user left it, and a fixed choice is then stored.
        ChoiceCase{
            "equal_corners_then_fixed",
            ClickAt(kActivate[1]) + ClickAt(kNever[1]) + kOk + "key Return\n" + ClickAt(kNever[0]) + kOk, 1,
            0, 1},
        ChoiceCase{"equal_corners_then_cancel", ClickAt(kNever[2]) + kOk + "key Return\n" + kCancel, 2, 3,
                   1}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(ConfigDialog, ListsTheModulesByTheirNames) {
    // The test module logs each name query; the flex ones are asked too.
    run(kOk);
    std::string calls = ReadFile(log);
    EXPECT_EQ(Count(calls, "name\n"), 1) << calls;
    EXPECT_EQ(Count(calls, "init\n"), 1) << calls;
}

TEST_F(ConfigDialog, ModuleManagerComesBackToAListFilledAgain) {
    // Into the module manager and straight out with its OK.
    Keys keys = run("key alt+i\nkey alt+o\n" + kOk);
    EXPECT_EQ(CountBoxes(err, "Zeplo! fatal error:"), 0) << err;
    EXPECT_EQ(Count(ReadFile(log), "name\n"), 2);
    EXPECT_EQ(keys["SELECTEDDLL"], Le16(1));
    EXPECT_EQ(keys["ZEPLODLLS"], SlotRecord({"ZEPTMOD", "ZEPQIX", "ZEPBXQX"}));
}

TEST_F(ConfigDialog, EqualCornersShowTheErrorBox) {
    std::string shot = dir.file("error.png");
    run(ClickAt(kNever[2]) + kOk + "wait 300\nsnapshot " + shot + "\nkey Return\n" + kCancel);
    Picture img;
    ASSERT_TRUE(ReadPng(shot, &img));
    // The configuration dialog is still open (its face beside the main
    // dialog), and the box covers the bottom line of its first screen outline.
    const int outlineRow = kActivate[3].row - 2;
    EXPECT_EQ(img.row(22, 320), 0xCCCCCCu);
    EXPECT_EQ(img.row(150, outlineRow), 0xCCCCCCu);
    EXPECT_EQ(img.row(100, outlineRow), 0x000000u);  // the outline beside the box
}

// ---- The program path ----------------------------------------------------------

struct PathCase {
    const char* what;
    std::string stored;
    std::string inside;  // inside 1005
    std::string want;
};

class ProgramPath : public ConfigDialog, public ::testing::WithParamInterface<PathCase> {};

TEST_P(ProgramPath, IsStoredOnlyByOk) {
    const PathCase& c = GetParam();
    Bytes stored(255, 0);
    std::copy(c.stored.begin(), c.stored.end(), stored.begin());
    profile.set("PGMPATH", stored);
    // The box opens with the focus in its field: typing goes straight in.
    Keys keys = run("key alt+p\n" + c.inside + kCancel);
    const std::string got(keys["PGMPATH"].begin(), keys["PGMPATH"].end());
    EXPECT_EQ(got, Path(c.want)) << c.what << "\n" << err;
    EXPECT_EQ(keys["ACTIVATECORNER"], Bytes{2});  // the configuration itself was cancelled
}

INSTANTIATE_TEST_SUITE_P(
    Table, ProgramPath,
    ::testing::Values(PathCase{"typed_ok", "", Type("/bin/lock") + kOk, "/bin/lock"},
                      PathCase{"typed_cancel", "", Type("/bin/lock") + kCancel, ""},
                      // Return presses the default button, Cancel.
                      PathCase{"typed_return", "", Type("/bin/lock") + "key Return\n", ""},
                      PathCase{"shown_and_kept", "/usr/bin/xlock", kOk, "/usr/bin/xlock"},
                      PathCase{"cleared", "/usr/bin/xlock", "key End\n" + Repeat("key BackSpace\n", 14) + kOk,
                               ""}),
    [](const auto& info) { return std::string(info.param.what); });

// ---- Miscellaneous options --------------------------------------------------------

struct MiscCase {
    const char* what;
    unsigned stored;
    const char* answers;  // per question: 'y', 'n' or '-' (left alone)
    bool ok;
    unsigned want;
};

class MiscOptions : public ConfigDialog, public ::testing::WithParamInterface<MiscCase> {};

TEST_P(MiscOptions, SetsAndClearsFromYes) {
    const MiscCase& c = GetParam();
    profile.set("MISCOPTIONS", Le32(c.stored));
    std::string inside = "key alt+s\n";
    for (int q = 0; q < 4; ++q) {
        if (c.answers[q] == 'y') inside += ClickAt(kMiscYesX, kMiscRows[q]);
        if (c.answers[q] == 'n') inside += ClickAt(kMiscNoX, kMiscRows[q]);
    }
    inside += c.ok ? kOk : kCancel;
    Keys keys = run(inside + kCancel);
    EXPECT_EQ(keys["MISCOPTIONS"], Le32(c.want)) << c.what << "\n" << err;
}

// Stored bits: 0x01 run the program, 0x02 clear the screen, 0x04 random,
// 0x08 run it on every activation.
INSTANTIATE_TEST_SUITE_P(Table, MiscOptions,
                         ::testing::Values(MiscCase{"all_yes", 0x00, "yyyy", true, 0x0F},
                                           MiscCase{"all_no", 0x0F, "nnnn", true, 0x00},
                                           MiscCase{"mixed", 0x02, "yyyn", true, 0x0D},
                                           MiscCase{"untouched_keeps_all", 0x0F, "----", true, 0x0F},
                                           MiscCase{"untouched_keeps_none", 0x00, "----", true, 0x00},
                                           MiscCase{"cancel", 0x02, "yyyn", false, 0x02}),
                         [](const auto& info) { return std::string(info.param.what); });

// ---- The preview ---------------------------------------------------------------

TEST_F(ConfigDialog, PreviewDrawsLinesInsideItsFrame) {
    std::string shot = dir.file("preview.png");
    run("wait 1500\nsnapshot " + shot + "\n" + kCancel);
    Picture img;
    ASSERT_TRUE(ReadPng(shot, &img));
    const unsigned frame = 0x000000, well = 0xFFFFFF;
    // Find the frame from the middle of the area; no line is drawn in black.
    const int cx = kPreviewCentre.x, cy = kPreviewCentre.row;
    int left = cx, top = cy, bottom = cy;
    while (left > 0 && img.row(left, cy) != frame) --left;
    while (top > 0 && img.row(cx, top) != frame) --top;
    while (bottom < int(img.h) - 1 && img.row(cx, bottom) != frame) ++bottom;
    // The frame is never drawn over, on any side, corners included.
    int right = left;
    while (right + 1 < int(img.w) && img.row(right + 1, top) == frame) ++right;
    ASSERT_GT(right - left, 50);
    ASSERT_GT(bottom - top, 50);
    for (int x = left; x <= right; ++x) {
        EXPECT_EQ(img.row(x, top), frame) << "top frame at x " << x - left;
        EXPECT_EQ(img.row(x, bottom), frame) << "bottom frame at x " << x - left;
    }
    for (int y = top; y <= bottom; ++y) {
        EXPECT_EQ(img.row(left, y), frame) << "left frame at row " << y - top;
        EXPECT_EQ(img.row(right, y), frame) << "right frame at row " << y - top;
    }
    long lit = 0;
    for (int y = top + 1; y < bottom; ++y)
        for (int x = left + 1; x < right; ++x) lit += img.row(x, y) != well;
    EXPECT_GT(lit, 200) << "the preview shows its lines";
}

}  // namespace
