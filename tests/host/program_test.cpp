// program_test.cpp — whole-program tests of build/bin/zeplo: the headless
// driver, message boxes on stderr as "caption: text", a profile of its own
// per test, the test module and a stand-in hook library on LIBPATH.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "runner.h"
#include "support/xvfb.h"

using namespace hosttest;
using zpmtest::ReadRoot;
using zpmtest::RootImage;
using zpmtest::Xvfb;

namespace {

using Keys = std::map<std::string, std::vector<unsigned char>>;

constexpr const char* kFatal = "Zeplo! fatal error:";

// A pointer hide level of each test's own.
std::string FreshPointerShm() {
    static int n = 0;
    return "/zeplo-hosttest-" + std::to_string(getpid()) + "-" + std::to_string(++n);
}

class ZeploProgram : public ::testing::Test {
protected:
    TempDir dir;
    std::string pointerShm = FreshPointerShm();
    ~ZeploProgram() override { unlink(("/dev/shm" + pointerShm).c_str()); }
    // The system-wide pointer hide level as the programs left it.
    int pointerLevel() {
        std::string b = ReadFile("/dev/shm" + pointerShm);
        if (b.size() < 4) return 0;
        return int(uint32_t(uint8_t(b[0])) | uint32_t(uint8_t(b[1])) << 8 | uint32_t(uint8_t(b[2])) << 16 |
                   uint32_t(uint8_t(b[3])) << 24);
    }
    std::string ini = dir.file("user.ini");
    std::string log = dir.file("calls.log");
    std::string errFile = dir.file("stderr.txt");
    std::map<std::string, std::string> env{
        {"USER_INI", ini},
        {"LIBPATH", HOST_TEST_LIBDIR},
        {"ZEPTEST_LOG", log},
        {"ZPM_DRIVER", "headless"},
        {"ZPM_MSGBOX", "stderr"},
        {"ZPM_SCREEN", "320x200"},
        {"ZEPLO_FPS", "100"},
        {"DISPLAY", ""},
        {"LSAN_OPTIONS", HOST_TEST_LSAN_OPTIONS},
        {"ZPM_POINTER_SHM", pointerShm},
    };

    void writeProfile(const Profile& p) { WriteFile(ini, p.text()); }
    Keys readProfile() {
        Keys keys;
        Profile::Read(ini, &keys);
        return keys;
    }
    std::string calls() { return ReadFile(log); }
    bool logged(const std::string& what) { return Count(calls(), what + "\n") > 0; }

    // Runs to its end; the program must end by itself.
    Exit runToEnd(const std::vector<std::string>& args, std::string* err) {
        Zeplo z(args, env, errFile);
        Exit e = z.wait();
        *err = z.err();
        return e;
    }
    // Starts, waits until the module was initialised, then asks it to close.
    Exit runUntilInitThenTerm(const std::vector<std::string>& args, std::string* err) {
        Zeplo z(args, env, errFile);
        EXPECT_TRUE(WaitFor([&] { return logged("init") || !z.running(); })) << z.err();
        z.signal(SIGTERM);
        Exit e = z.wait();
        *err = z.err();
        return e;
    }
};

// ---- Start-up failures ------------------------------------------------------------

TEST_F(ZeploProgram, SecondCopyEndsWithCodeOneAndFirstRunsOn) {
    Profile p;
    p.setModules({"ZEPTMOD"}, 1);
    writeProfile(p);
    Zeplo first({"/N"}, env, errFile);
    ASSERT_TRUE(WaitFor([&] { return logged("init") || !first.running(); })) << first.err();
    ASSERT_TRUE(first.running()) << first.err();

    auto env2 = env;
    env2["ZEPTEST_LOG"] = dir.file("second.log");
    Zeplo second({"/N"}, env2, dir.file("second.err"));
    Exit e2 = second.wait();
    EXPECT_TRUE(e2.exited);
    EXPECT_EQ(e2.code, 1);
    EXPECT_EQ(CountBoxes(second.err(), "Zeplo has detected an error:", "Zeplo! is already running. rc = 183"),
              1)
        << second.err();
    EXPECT_EQ(ReadFile(dir.file("second.log")), "");  // it bound no module

    EXPECT_TRUE(first.running());
    first.signal(SIGTERM);
    Exit e1 = first.wait();
    EXPECT_TRUE(e1.exited);
    EXPECT_EQ(e1.code, 0);
    EXPECT_TRUE(logged("term"));
}

TEST_F(ZeploProgram, KilledHostDoesNotBlockTheNextStart) {
    Profile p;
    p.setModules({"ZEPTMOD"}, 1);
    writeProfile(p);
    {
        Zeplo first({"/N"}, env, errFile);
        ASSERT_TRUE(WaitFor([&] { return logged("init") || !first.running(); })) << first.err();
        first.signal(SIGKILL);
        Exit e = first.wait();
        EXPECT_EQ(e.signal, SIGKILL);
    }
    // The system lets go of a killed process's files a moment after it was
    // reaped; the name must come free without anyone removing it.
    EXPECT_TRUE(WaitFor(InputSemaphoreIsFree, std::chrono::seconds(10)));
    WriteFile(log, "");
    std::string err;
    Exit e = runUntilInitThenTerm({"/N"}, &err);
    EXPECT_EQ(Count(err, "already running"), 0) << err;
    EXPECT_TRUE(e.exited);
    EXPECT_EQ(e.code, 0);
    EXPECT_EQ(calls(), "init\nterm\n");
}

TEST_F(ZeploProgram, MissingHookLibraryEndsWithCodeOne) {
    env["LIBPATH"] = HOST_TEST_NOHOOK_LIBDIR;
    Profile p;
    p.setModules({"ZEPTMOD"}, 1);
    writeProfile(p);
    std::string err;
    Exit e = runToEnd({"/N"}, &err);
    EXPECT_TRUE(e.exited);
    EXPECT_EQ(e.code, 1);
    EXPECT_EQ(CountBoxes(err, kFatal, "Can not find ZEPHOOK.DLL rc = 2"), 1) << err;
    EXPECT_EQ(calls(), "");
    // That failure does not save: the profile is as it was.
    EXPECT_EQ(ReadFile(ini), p.text());
}

// Without its procedure no input would hide the saver: as fatal as no hook.
TEST_F(ZeploProgram, HookWithoutItsProcedureIsFatal) {
    env["LIBPATH"] = HOST_TEST_HOOKLESS_LIBDIR;
    Profile p;
    p.setModules({"ZEPTMOD"}, 1);
    writeProfile(p);
    std::string err;
    Exit e = runToEnd({"/N"}, &err);
    EXPECT_TRUE(e.exited);
    EXPECT_EQ(e.code, 1);
    EXPECT_EQ(CountBoxes(err, kFatal, "Can not find ZEPHOOK.DLL rc = 127"), 1) << err;
    EXPECT_EQ(calls(), "");
    EXPECT_EQ(ReadFile(ini), p.text());
}

struct BindCase {
    const char* module;
    std::string box;  // the text after the caption
    int code;
};

class BindFailure : public ZeploProgram, public ::testing::WithParamInterface<BindCase> {};

TEST_P(BindFailure, IsReportedAndEndsWithItsCode) {
    const BindCase& c = GetParam();
    Profile p;
    p.setModules({c.module}, 1);
    writeProfile(p);
    std::string err;
    Exit e = runToEnd({"/N"}, &err);
    EXPECT_TRUE(e.exited);
    EXPECT_EQ(e.code, c.code);
    EXPECT_EQ(CountBoxes(err, kFatal, c.box + " rc = " + std::to_string(c.code)), 1) << err;
    EXPECT_EQ(calls(), "");  // no init, no term
    EXPECT_EQ(ReadFile(ini), p.text());
}

INSTANTIATE_TEST_SUITE_P(Table, BindFailure,
                         ::testing::Values(BindCase{"ZEPGONE", "Zeplo! can not find ZEPGONE.DLL", 2},
                                           BindCase{"ZEPNOCFG", "Can not load specified DLL", 127}),
                         [](const auto& info) { return NameOf(info.param.module); });

// ---- Fatal draw statuses ------------------------------------------------------------

struct StatusCase {
    int status;
    std::string text;
    int shown;
};

class DrawStatusTest : public ZeploProgram, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(DrawStatusTest, ShowsOneBoxThenShutsDownInOrder) {
    const StatusCase& c = GetParam();
    env["ZEPTEST_STATUS"] = std::to_string(c.status);
    Profile p;
    p.setModules({"ZEPTMOD"}, 1);
    p.set("ACTIVATECORNER", {2});
    writeProfile(p);
    std::string err;
    Exit e = runToEnd({"/N", "/T0"}, &err);
    EXPECT_TRUE(e.exited);
    EXPECT_EQ(e.code, 1);
    EXPECT_EQ(CountBoxes(err, kFatal, c.text + " rc = " + std::to_string(c.shown)), 1) << err;
    EXPECT_EQ(CountBoxes(err, kFatal), 1) << err;
    // The first frame carries DF_FIRSTFRAME; nothing is drawn after the status.
    EXPECT_EQ(calls(), "init\ndraw 1\nterm\n");
    EXPECT_EQ(pointerLevel(), 0);  // the saver hid it; stopping gave it back
    Keys keys = readProfile();
    EXPECT_EQ(keys["ACTIVATECORNER"], std::vector<unsigned char>{2});
    EXPECT_EQ(keys["MISCOPTIONS"], Le32(2));
    EXPECT_EQ(keys["PGMPATH"].size(), 255u);
}

INSTANTIATE_TEST_SUITE_P(Table, DrawStatusTest,
                         ::testing::Values(StatusCase{1, "Bitmap not found in DLL", 2},
                                           StatusCase{2, "Can't load resource DLL. Not in LIBPATH", 1},
                                           StatusCase{3, "Can't create bitmap HPS", 3}),
                         [](const auto& info) { return "status" + std::to_string(info.param.status); });

TEST_F(ZeploProgram, OtherStatusValuesAreIgnored) {
    env["ZEPTEST_STATUS"] = "4";
    Profile p;
    p.setModules({"ZEPTMOD"}, 1);
    writeProfile(p);
    Zeplo z({"/N", "/T0"}, env, errFile);
    ASSERT_TRUE(WaitFor([&] { return Count(calls(), "draw") >= 3 || !z.running(); })) << z.err();
    EXPECT_TRUE(z.running());
    z.signal(SIGTERM);
    Exit e = z.wait();
    EXPECT_EQ(e.code, 0);
    EXPECT_EQ(CountBoxes(z.err(), kFatal), 0) << z.err();
    EXPECT_TRUE(logged("term"));
}

// ---- Settings -----------------------------------------------------------------------------

TEST_F(ZeploProgram, EmptyProfileGivesTheDefaultsAndIsWritten) {
    std::string err;
    Exit e = runToEnd({"/N"}, &err);
    EXPECT_TRUE(e.exited);
    EXPECT_EQ(e.code, 1);
    EXPECT_EQ(CountBoxes(err, kFatal, "Please configure Zeplo! before running. rc = 1"), 1) << err;
    Keys keys = readProfile();
    EXPECT_EQ(keys["ACTIVATECORNER"], std::vector<unsigned char>{0});
    EXPECT_EQ(keys["NEVERCORNER"], std::vector<unsigned char>{1});
    EXPECT_EQ(keys["MISCOPTIONS"], Le32(2));
    EXPECT_EQ(keys["PGMPATH"], std::vector<unsigned char>(255, 0));
    EXPECT_EQ(keys["PGMPARM"], std::vector<unsigned char>(255, 0));
    EXPECT_EQ(keys.count("NUMDLLS"), 0u);
    EXPECT_EQ(keys.count("ZEPLODLLS"), 0u);
    EXPECT_EQ(keys.count("SELECTEDDLL"), 0u);
}

TEST_F(ZeploProgram, EmptyListKeepsTheStoredListUntouched) {
    // NUMDLLS 0 (as after removing every module) leaves the old list in the
    // profile; so does a list that cannot be read at all.
    for (unsigned numdlls : {0u, 2u}) {
        Profile p;
        p.set("NUMDLLS", Le16(numdlls));
        if (numdlls == 0) p.set("ZEPLODLLS", SlotRecord({"ZEPQIX", "ZEPTMOD"}));
        p.set("SELECTEDDLL", Le16(2));
        p.set("MISCOPTIONS", Le32(0));
        writeProfile(p);
        std::string err;
        Exit e = runToEnd({"/N"}, &err);
        EXPECT_EQ(e.code, 1) << numdlls;
        Keys keys = readProfile();
        EXPECT_EQ(keys["NUMDLLS"], Le16(numdlls));
        if (numdlls == 0) {
            EXPECT_EQ(keys["ZEPLODLLS"], SlotRecord({"ZEPQIX", "ZEPTMOD"}));
        }
        EXPECT_EQ(keys["SELECTEDDLL"], Le16(2));
        EXPECT_EQ(keys["MISCOPTIONS"], Le32(0));  // 0 stays 0: no clearing
    }
}

struct OptionRun {
    std::vector<std::string> args;
    unsigned stored;
    unsigned written;
};

class OptionPersistence : public ZeploProgram, public ::testing::WithParamInterface<OptionRun> {};

TEST_P(OptionPersistence, CommandLineOptionsAreWrittenBack) {
    const OptionRun& c = GetParam();
    Profile p;
    p.set("MISCOPTIONS", Le32(c.stored));
    writeProfile(p);
    std::string err;
    runToEnd(c.args, &err);
    EXPECT_EQ(readProfile()["MISCOPTIONS"], Le32(c.written)) << err;
}

INSTANTIATE_TEST_SUITE_P(
    Table, OptionPersistence,
    ::testing::Values(OptionRun{{"/N"}, 2, 2}, OptionRun{{"/N", "/K"}, 2, 0}, OptionRun{{"/N", "/R"}, 2, 6},
                      OptionRun{{"-n", "-r", "-k"}, 0xB, 0xD}, OptionRun{{"/N", "junk", "/K"}, 2, 2},
                      OptionRun{{"/Nonsense", "/R"}, 2, 6}, OptionRun{{"/N", "/T5"}, 0xF, 0xF},
                      OptionRun{{"/N"}, 0xFFFFFFF0, 0}));

TEST_F(ZeploProgram, RandomModeFromOneRunHoldsForTheNext) {
    Profile p;
    p.setModules({"ZEPTMOD"}, 1);
    writeProfile(p);
    std::string err;
    runUntilInitThenTerm({"/N", "/R"}, &err);
    ASSERT_EQ(readProfile()["MISCOPTIONS"], Le32(6)) << err;

    WriteFile(log, "");
    Zeplo z({"/N", "/T0"}, env, errFile);
    ASSERT_TRUE(WaitFor([&] { return Count(calls(), "draw") >= 2 || !z.running(); })) << z.err();
    z.signal(SIGTERM);
    z.wait();
    std::string c = calls();
    // DF_RANDOM (2) on every frame, DF_FIRSTFRAME (1) on the first only.
    EXPECT_EQ(c.rfind("init\ndraw 3\ndraw 2\n", 0), 0u) << c;
    EXPECT_EQ(Count(c, "draw 3"), 1) << c;
}

struct ListRun {
    const char* what;
    Keys stored;
    Keys written;  // expected keys after the run
};

class ModuleListRun : public ZeploProgram, public ::testing::WithParamInterface<ListRun> {};

TEST_P(ModuleListRun, BindsAKeptSlotAndWritesTheRepairedList) {
    const ListRun& c = GetParam();
    Profile p;
    for (const auto& [k, v] : c.stored) p.set(k, v);
    writeProfile(p);
    std::string err;
    Exit e = runUntilInitThenTerm({"/N"}, &err);
    EXPECT_TRUE(e.exited) << c.what;
    EXPECT_EQ(e.code, 0) << c.what;
    EXPECT_EQ(calls(), "init\nterm\n") << c.what << "\n" << err;
    Keys keys = readProfile();
    for (const auto& [k, v] : c.written) EXPECT_EQ(keys[k], v) << c.what << " " << k;
}

std::vector<unsigned char> Unterminated() { return std::vector<unsigned char>(64, 'X'); }
std::vector<unsigned char> Concat(std::vector<unsigned char> a, const std::vector<unsigned char>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ModuleListRun,
    ::testing::Values(
        ListRun{"selection missing selects 1",
                {{"NUMDLLS", Le16(3)}, {"ZEPLODLLS", SlotRecord({"ZEPTMOD", "ZEPGONE", "ZEPGONE2"})}},
                {{"NUMDLLS", Le16(3)}, {"SELECTEDDLL", Le16(1)}}},
        ListRun{"selection 0 becomes 1",
                {{"NUMDLLS", Le16(1)}, {"ZEPLODLLS", SlotRecord({"ZEPTMOD"})}, {"SELECTEDDLL", Le16(0)}},
                {{"SELECTEDDLL", Le16(1)}}},
        ListRun{"selection past the list",
                {{"NUMDLLS", Le16(2)},
                 {"ZEPLODLLS", SlotRecord({"ZEPTMOD", "ZEPGONE"})},
                 {"SELECTEDDLL", Le16(9)}},
                {{"NUMDLLS", Le16(2)}, {"SELECTEDDLL", Le16(1)}}},
        ListRun{"record shorter than the count",
                {{"NUMDLLS", Le16(3)}, {"ZEPLODLLS", SlotRecord({"ZEPTMOD"})}, {"SELECTEDDLL", Le16(3)}},
                {{"NUMDLLS", Le16(1)}, {"ZEPLODLLS", SlotRecord({"ZEPTMOD"})}, {"SELECTEDDLL", Le16(1)}}},
        ListRun{"unterminated slot",
                {{"NUMDLLS", Le16(2)},
                 {"ZEPLODLLS", Concat(Unterminated(), SlotRecord({"ZEPTMOD"}))},
                 {"SELECTEDDLL", Le16(2)}},
                {{"NUMDLLS", Le16(1)}, {"ZEPLODLLS", SlotRecord({"ZEPTMOD"})}, {"SELECTEDDLL", Le16(1)}}},
        ListRun{"second of two selected",
                {{"NUMDLLS", Le16(2)},
                 {"ZEPLODLLS", SlotRecord({"ZEPGONE", "ZEPTMOD"})},
                 {"SELECTEDDLL", Le16(2)}},
                {{"NUMDLLS", Le16(2)},
                 {"ZEPLODLLS", SlotRecord({"ZEPGONE", "ZEPTMOD"})},
                 {"SELECTEDDLL", Le16(2)}}}),
    [](const auto& info) { return NameOf(info.param.what); });

// ---- Signals ----------------------------------------------------------------------------------

class CloseSignal : public ZeploProgram, public ::testing::WithParamInterface<int> {};

TEST_P(CloseSignal, EndsInOrderAndSaves) {
    Profile p;
    p.setModules({"ZEPTMOD"}, 1);
    writeProfile(p);
    Zeplo z({"/N", "/K"}, env, errFile);
    ASSERT_TRUE(WaitFor([&] { return logged("init") || !z.running(); })) << z.err();
    z.signal(GetParam());
    Exit e = z.wait();
    EXPECT_TRUE(e.exited);
    EXPECT_EQ(e.code, 0);
    EXPECT_EQ(calls(), "init\nterm\n");
    EXPECT_EQ(readProfile()["MISCOPTIONS"], Le32(0));
}

INSTANTIATE_TEST_SUITE_P(Signals, CloseSignal, ::testing::Values(SIGTERM, SIGINT, SIGHUP));

}  // namespace

// ---- Dialogs, driven through the headless driver's input script -------------------------

// The pel at (x, y) of a headless snapshot, top row first, as 0xRRGGBB;
// 0xFFFFFFFF when the file cannot be read.
unsigned PelAt(const std::string& path, int x, int y) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) return 0xFFFFFFFFu;
    img.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, rgb.data(), 0, nullptr) || x < 0 || y < 0 ||
        unsigned(x) >= img.width || unsigned(y) >= img.height)
        return 0xFFFFFFFFu;
    const size_t i = (size_t(y) * img.width + size_t(x)) * 3;
    return unsigned(rgb[i]) << 16 | unsigned(rgb[i + 1]) << 8 | rgb[i + 2];
}

class ZeploDialogs : public ZeploProgram {
protected:
    std::string script = dir.file("input.txt");
    std::string beeps = dir.file("beeps.txt");
    void SetUp() override {
        env["ZPM_INPUT"] = script;
        env["ZPM_BEEP_LOG"] = beeps;
        env["ZPM_SCREEN"] = "640x480";
        Profile p;
        p.setModules({"ZEPTMOD"}, 1);
        writeProfile(p);
    }
    void writeScript(const std::string& lines) { WriteFile(script, lines); }
    bool exists(const std::string& path) { return !ReadFile(path).empty(); }
};

TEST_F(ZeploDialogs, CancelInitialisesAndTerminatesTheModuleAndEndsWithoutRunning) {
    writeScript("key alt+c\n");
    std::string err;
    Exit e = runToEnd({"/T0", "/K"}, &err);
    EXPECT_TRUE(e.exited);
    EXPECT_EQ(e.code, 0);
    EXPECT_EQ(calls(), "init\nterm\n") << err;         // bound, never drawn with
    EXPECT_EQ(readProfile()["MISCOPTIONS"], Le32(0));  // /K was saved
}

TEST_F(ZeploDialogs, ActivateRunsTheSaver) {
    writeScript("key Return\n");  // Activate is the default button
    Zeplo z({"/T0"}, env, errFile);
    ASSERT_TRUE(WaitFor([&] { return Count(calls(), "draw") >= 2 || !z.running(); })) << z.err();
    z.signal(SIGTERM);
    EXPECT_EQ(z.wait().code, 0);
    EXPECT_EQ(calls().rfind("init\ndraw 1\ndraw 0\n", 0), 0u) << calls();
}

TEST_F(ZeploDialogs, CloseRequestDuringTheMainDialogEndsInOrder) {
    std::string shot = dir.file("main.png");
    writeScript("snapshot " + shot + "\n");
    Zeplo z({"/T0"}, env, errFile);
    ASSERT_TRUE(WaitFor([&] { return exists(shot) || !z.running(); })) << z.err();
    z.signal(SIGTERM);
    Exit e = z.wait();
    EXPECT_TRUE(e.exited);
    EXPECT_EQ(e.code, 0);
    EXPECT_EQ(calls(), "init\nterm\n") << z.err();
    EXPECT_EQ(readProfile()["MISCOPTIONS"], Le32(2));
}

TEST_F(ZeploDialogs, TimeoutWarningReplacesTheMainDialog) {
    // Alt+C would cancel the main dialog; in the warning it does nothing, and
    // Return dismisses the warning.  The snapshot is taken once the program
    // has handled both keys.
    std::string shot = dir.file("after.png");
    writeScript("key alt+c\nkey Return\nsnapshot " + shot + "\n");
    Zeplo z({"/T1801"}, env, errFile);
    ASSERT_TRUE(WaitFor([&] { return exists(shot) || !z.running(); })) << z.err();
    EXPECT_TRUE(z.running());
    EXPECT_EQ(calls(), "init\n");
    z.signal(SIGTERM);
    EXPECT_EQ(z.wait().code, 0);
}

struct CreditCase {
    const char* what;
    const char* script;  // opens "About..." and closes it again
    bool credit;
};

class CreditLine : public ZeploDialogs, public ::testing::WithParamInterface<CreditCase> {};

TEST_P(CreditLine, ShowsOnlyWithCtrlAndAlt) {
    const CreditCase& c = GetParam();
    std::string shot = dir.file("about.png");
    writeScript(std::string(c.script) + "snapshot " + shot + "\nkey Return\nkey alt+c\n");
    std::string err;
    Exit e = runToEnd({}, &err);
    EXPECT_EQ(e.code, 0) << err;
    EXPECT_EQ(calls().substr(0, 100), "init\nterm\n") << c.what;
    EXPECT_EQ(ReadFile(beeps), c.credit ? "2000 50\n" : "") << c.what;
    // The about box, centred on the 640x480 screen: the credit blacks out
    // its face beside the paragraphs, and its OK button paints over the black.
    const unsigned face = c.credit ? 0x000000 : 0xCCCCCC;
    EXPECT_EQ(PelAt(shot, 140, 240), face) << c.what;
    EXPECT_EQ(PelAt(shot, 500, 240), face) << c.what;
    EXPECT_EQ(PelAt(shot, 320, 360), 0xCCCCCCu) << c.what;  // inside "~OK"
}

// Alt+B is the button's mnemonic; B alone works too once a button has the
// focus (Tab).
INSTANTIATE_TEST_SUITE_P(
    Table, CreditLine,
    ::testing::Values(CreditCase{"ctrl+alt", "keydown ctrl\nkeydown alt+b\nkeyup alt+b\nkeyup ctrl\n", true},
                      CreditCase{"ctrl+alt after tab",
                                 "key Tab\nkeydown ctrl\nkeydown alt\nkey b\nkeyup alt\nkeyup ctrl\n", true},
                      CreditCase{"alt only", "keydown alt+b\nkeyup alt+b\n", false},
                      CreditCase{"ctrl only", "key Tab\nkeydown ctrl\nkey b\nkeyup ctrl\n", false},
                      CreditCase{"neither", "key Tab\nkey b\n", false}),
    [](const auto& info) { return NameOf(info.param.what); });

// ---- The saver window ----------------------------------------------------------------------

// Lines of the log other than the frames drawn with no flag set.
std::string WithoutPlainFrames(const std::string& log) {
    std::string out;
    size_t p = 0;
    while (p < log.size()) {
        size_t e = log.find('\n', p);
        std::string line = log.substr(p, e - p);
        if (line != "draw 0") out += line + "\n";
        p = e == std::string::npos ? log.size() : e + 1;
    }
    return out;
}

TEST_F(ZeploDialogs, DoubleClickInTheActivateCornerRebindsTheModule) {
    // Top-left corner pixel of the 640×480 screen; a double-click anywhere
    // else is left to default processing.
    // The input goes once the saver shows.
    std::string shot = dir.file("done.png");
    ASSERT_EQ(mkfifo(script.c_str(), 0600), 0);
    std::signal(SIGPIPE, SIG_IGN);
    Zeplo z({"/N", "/T0"}, env, errFile);
    int fifo = open(script.c_str(), O_WRONLY);
    ASSERT_GE(fifo, 0);
    ASSERT_TRUE(WaitFor([&] { return logged("draw 1") || !z.running(); })) << z.err();
    std::string lines =
        "move 300 300\ndblclick 1\nmove 0 479\ndblclick 1\nkey Escape\nwait 200\nsnapshot " + shot + "\n";
    ASSERT_EQ(write(fifo, lines.data(), lines.size()), ssize_t(lines.size()));
    close(fifo);
    ASSERT_TRUE(WaitFor([&] { return exists(shot) || !z.running(); })) << z.err();
    z.signal(SIGTERM);
    EXPECT_EQ(z.wait().code, 0);
    // Term and init around the configuration (which asks the module's name
    // for its list); the first frame after it is a first frame again.
    EXPECT_EQ(WithoutPlainFrames(calls()), "init\ndraw 1\nterm\nname\ninit\ndraw 1\nterm\n");
}

// What the real program makes of its command line, read by the test module
// at init: the idle limit in ticks and the option bits.
struct CommandLineCase {
    std::vector<std::string> args;
    const char* script;  // headless input: dismisses the time-out warning
    unsigned long ticks;
    unsigned options;
    long stored = -1;  // MISCOPTIONS in the profile, -1 = none
};

class CommandLineRun : public ZeploProgram, public ::testing::WithParamInterface<CommandLineCase> {};

TEST_P(CommandLineRun, SetsTheLimitAndOptions) {
    const CommandLineCase& c = GetParam();
    Profile p;
    p.setModules({"ZEPTMOD"}, 1);
    if (c.stored >= 0) p.set("MISCOPTIONS", Le32(unsigned(c.stored)));
    writeProfile(p);
    std::string state = dir.file("state.txt");
    env["ZEPTEST_STATE"] = state;
    if (*c.script) {
        env["ZPM_INPUT"] = dir.file("input.txt");
        WriteFile(env["ZPM_INPUT"], c.script);
    }
    std::string err;
    Exit e = runUntilInitThenTerm(c.args, &err);
    EXPECT_TRUE(e.exited);
    EXPECT_EQ(e.code, 0) << err;
    char want[64];
    std::snprintf(want, sizeof want, "limit %lu options 0x%02x\n", c.ticks, c.options);
    EXPECT_EQ(ReadFile(state), want) << err;
    EXPECT_EQ(calls(), "init\nterm\n") << err;
}

constexpr unsigned kNoMain = 0x04, kWarn = 0x08, kNoClear = 0x20, kRunPgm = 0x40, kRunEvery = 0x80;

INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineRun,
    ::testing::Values(CommandLineCase{{"/N", "/T600"}, "", 15000, kNoMain},
                      CommandLineCase{{"/N", "/T1800"}, "", 45000, kNoMain},
                      // The warning replaces the main dialog; Return dismisses it.
                      CommandLineCase{{"/T1801"}, "key Return\n", 3000, kNoMain | kWarn},
                      // No number: the limit stays as it was; 0 becomes one second.
                      CommandLineCase{{"/N", "/T"}, "", 60, kNoMain},
                      CommandLineCase{{"/N", "/T600", "/Tx"}, "", 15000, kNoMain},
                      CommandLineCase{{"/Tx", "/N"}, "", 60, kNoMain},
                      CommandLineCase{{"/N", "/T0"}, "", 25, kNoMain},
                      CommandLineCase{{"/N", "/T", "5"}, "", 125, kNoMain},
                      // 40000 wraps to -25536 seconds: as ticks, a limit that never passes.
                      CommandLineCase{{"/N", "/T40000"}, "", 0xFFFFFFFFul - 25536ul * 25 + 1, kNoMain},
                      CommandLineCase{{"/Nonsense"}, "", 60, kNoMain},
                      // Parsing stops at junk: /K is not seen and the limit stays 60 ticks.
                      CommandLineCase{{"/N", "junk", "/K"}, "", 60, kNoMain},
                      CommandLineCase{{"/N", "/K"}, "", 60, kNoMain | kNoClear},
                      // Stored options: bit 1 is the positive "clear" bit, so 0 means no
                      // clearing; bits 0 and 3 are the two program options.
                      CommandLineCase{{"/N"}, "", 60, kNoMain | kNoClear, 0},
                      CommandLineCase{{"/N"}, "", 60, kNoMain, 2},
                      CommandLineCase{{"/N"}, "", 60, kNoMain | kRunPgm, 3},
                      CommandLineCase{{"/N"}, "", 60, kNoMain | kRunEvery | kNoClear, 8},
                      CommandLineCase{{"/N"}, "", 60, kNoMain | kRunEvery | kRunPgm, 0xFFFFFFFF}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// ---- The flex modules in the saver ------------------------------------------------------

// Lit pels of a headless snapshot, -1 when it cannot be read (yet).
long LitPels(const std::string& path, int* width) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) return -1;
    img.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, rgb.data(), 0, nullptr)) return -1;
    *width = int(img.width);
    long lit = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) lit += (rgb[i] | rgb[i + 1] | rgb[i + 2]) != 0;
    return lit;
}

struct FlexCase {
    const char* module;
    const char* app;  // where it keeps its options
};

class FlexInTheSaver : public ZeploProgram, public ::testing::WithParamInterface<FlexCase> {};

// The host binds a real flex module, the saver window shows its trail, and
// the module's options go through init, the rebuild's limit and term: a
// stored numLines 0 comes back as 1000.
TEST_P(FlexInTheSaver, DrawsItsTrailAndKeepsItsOptions) {
    const FlexCase& c = GetParam();
    env["LIBPATH"] = std::string(HOST_TEST_LIBDIR) + ":" + HOST_TEST_DLL_DIR;
    Profile p;
    p.setModules({c.module}, 1);
    WriteFile(ini, p.text() + "[" + c.app + "]\nOPTIONS=0000F40132000000\n");
    std::string script = dir.file("input.txt");
    ASSERT_EQ(mkfifo(script.c_str(), 0600), 0);
    env["ZPM_INPUT"] = script;
    // A program that ended early must fail the test, not kill it.
    std::signal(SIGPIPE, SIG_IGN);
    Zeplo z({"/N", "/T0"}, env, errFile);
    int fifo = open(script.c_str(), O_WRONLY);
    ASSERT_GE(fifo, 0);
    // Snapshots until the trail shows: lines, not a filled window.
    int n = 0, width = 0;
    long lit = 0;
    EXPECT_TRUE(WaitFor([&] {
        if (!z.running()) return true;
        std::string shot = dir.file("shot" + std::to_string(++n) + ".png");
        std::string line = "snapshot " + shot + "\n";
        if (write(fifo, line.data(), line.size()) != ssize_t(line.size())) return true;
        WaitFor([&] { return LitPels(shot, &width) >= 0 || !z.running(); }, std::chrono::seconds(10));
        lit = LitPels(shot, &width);
        return lit > 400;
    })) << z.err();
    close(fifo);
    EXPECT_TRUE(z.running()) << z.err();
    EXPECT_EQ(width, 320);
    EXPECT_GT(lit, 400);
    EXPECT_LT(lit, 320 * 200 / 2);
    z.signal(SIGTERM);
    Exit e = z.wait();
    EXPECT_TRUE(e.exited);
    EXPECT_EQ(e.code, 0) << z.err();
    Keys options;
    ASSERT_TRUE(Profile::Read(ini, &options, c.app));
    EXPECT_EQ(options["OPTIONS"],
              (std::vector<unsigned char>{0xE8, 0x03, 0xF4, 0x01, 0x32, 0x00, 0x00, 0x00}));
    EXPECT_EQ(readProfile()["ZEPLODLLS"], SlotRecord({c.module}));
}

INSTANTIATE_TEST_SUITE_P(Modules, FlexInTheSaver,
                         ::testing::Values(FlexCase{"ZEPQIX", "ZEPQIX"}, FlexCase{"ZEPTRQX", "ZEPTRI"},
                                           FlexCase{"ZEPOVQX", "ZEPOVAL"}, FlexCase{"ZEPBXQX", "ZEPBOX"}),
                         [](const auto& info) { return std::string(info.param.module); });

// ---- zeplo-setup ----------------------------------------------------------------------------

TEST_F(ZeploProgram, SetupWritesAFirstModuleListOnlyOnce) {
    std::string libs = dir.file("libs");
    mkdir(libs.c_str(), 0700);
    for (const char* f : {"ZEPBXQX.DLL", "ZEPQIX.DLL", "ZEPPNTS.DLL", "OTHER.DLL"})
        WriteFile(libs + "/" + f, "x");
    auto run = [&](std::string* out) {
        std::string cmd = "USER_INI='" + ini + "' '" HOST_TEST_SETUP "' --dir '" + libs + "' 2>&1";
        out->clear();
        FILE* f = popen(cmd.c_str(), "r");
        char buf[256];
        while (f && fgets(buf, sizeof buf, f)) *out += buf;
        return f ? pclose(f) : -1;
    };
    std::string out;
    EXPECT_EQ(run(&out), 0);
    EXPECT_NE(out.find("installed ZEPQIX, ZEPBXQX, ZEPPNTS (selected"), std::string::npos) << out;
    Keys keys = readProfile();
    EXPECT_EQ(keys["NUMDLLS"], Le16(3));
    EXPECT_EQ(keys["ZEPLODLLS"], SlotRecord({"ZEPQIX", "ZEPBXQX", "ZEPPNTS"}));
    EXPECT_EQ(keys["SELECTEDDLL"], Le16(1));

    std::string before = ReadFile(ini);
    EXPECT_EQ(run(&out), 0);
    EXPECT_NE(out.find("nothing changed"), std::string::npos) << out;
    EXPECT_EQ(ReadFile(ini), before);
}

// ---- On a real X server ----------------------------------------------------------------------

TEST_F(ZeploProgram, CoversTheXScreenWithTheModulesDrawingAndGivesItBack) {
    Xvfb x(320, 200);
    if (x.display().empty()) GTEST_SKIP() << "Xvfb could not start";
    ASSERT_EQ(std::system(("xsetroot -display '" + x.display() + "' -solid '#804020'").c_str()), 0);
    env["DISPLAY"] = x.display();
    env["ZPM_DRIVER"] = "x11";
    Profile p;
    p.setModules({"ZEPTMOD"}, 1);
    writeProfile(p);
    Zeplo z({"/N", "/T0"}, env, errFile);
    RootImage root;
    // The test module paints the whole saver window blue.
    EXPECT_TRUE(WaitFor([&] {
        return !z.running() ||
               (Count(calls(), "draw") >= 3 && ReadRoot(x.display(), &root) && root.width == 320 &&
                root.at(0, 0) == 0x0000FF && root.at(319, 199) == 0x0000FF && root.at(160, 100) == 0x0000FF);
    })) << z.err();
    z.signal(SIGTERM);
    Exit e = z.wait();
    EXPECT_TRUE(e.exited);
    EXPECT_EQ(e.code, 0) << z.err();
    // Hidden again: the desktop shows.
    EXPECT_TRUE(WaitFor([&] { return ReadRoot(x.display(), &root) && root.at(160, 100) == 0x804020; }));
}

struct SwapCase {
    const char* what;
    const char* replacement;  // file put in place of ZEPTMOD.DLL, nullptr = removed
    std::string box;
    int code;
};

class ModuleGoneAtReconfiguration : public ZeploDialogs, public ::testing::WithParamInterface<SwapCase> {};

TEST_P(ModuleGoneAtReconfiguration, EndsWithTheBindResult) {
    const SwapCase& c = GetParam();
    std::string libs = dir.file("libs");
    mkdir(libs.c_str(), 0700);
    for (const char* f : {"ZEPHOOK.DLL", "ZEPTMOD.DLL", "ZEPNOCFG.DLL"})
        WriteFile(libs + "/" + f, ReadFile(std::string(HOST_TEST_LIBDIR) + "/" + f));
    env["LIBPATH"] = libs;
    // The script is a FIFO, so the test can wait for the saver, swap the
    // file, and only then send the double-click in the activate-now corner.
    ASSERT_EQ(mkfifo(script.c_str(), 0600), 0);
    Zeplo z({"/N", "/T0"}, env, errFile);
    int fifo = open(script.c_str(), O_WRONLY);
    ASSERT_GE(fifo, 0);
    ASSERT_TRUE(WaitFor([&] { return logged("draw 1") || !z.running(); })) << z.err();
    std::string target = libs + "/ZEPTMOD.DLL";
    if (c.replacement) {
        WriteFile(target + ".new", ReadFile(libs + "/" + c.replacement));
        ASSERT_EQ(rename((target + ".new").c_str(), target.c_str()), 0);
    } else {
        ASSERT_EQ(unlink(target.c_str()), 0);
    }
    std::string lines = "move 0 479\ndblclick 1\nkey Escape\n";
    ASSERT_EQ(write(fifo, lines.data(), lines.size()), ssize_t(lines.size()));
    close(fifo);
    Exit e = z.wait();
    EXPECT_TRUE(e.exited);
    EXPECT_EQ(e.code, c.code);
    EXPECT_EQ(CountBoxes(z.err(), kFatal, c.box + " rc = " + std::to_string(c.code)), 1) << z.err();
    // Terminated for the reconfiguration; nothing ran after the failed bind.
    EXPECT_EQ(WithoutPlainFrames(calls()), "init\ndraw 1\nterm\n");
}

INSTANTIATE_TEST_SUITE_P(
    Table, ModuleGoneAtReconfiguration,
    ::testing::Values(SwapCase{"no configuration entry", "ZEPNOCFG.DLL", "Can not load specified DLL", 127},
                      SwapCase{"file removed", nullptr, "Zeplo! can not find ZEPTMOD.DLL", 2}),
    [](const auto& info) { return NameOf(info.param.what); });
