// modmgr_program_test.cpp — whole-program tests of the module manager and
// the file picker: the real zeplo opened from the main dialog, a module
// folder of the test's own first on LIBPATH (the straight-line flex module
// and the test module), the profile read after the program ended.  Headless
// with scripted keys, and on Xvfb with real clicks.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runner.h"
#include "support/xvfb.h"

using namespace hosttest;
using zpmtest::ReadRoot;
using zpmtest::RootImage;
using zpmtest::RunTool;
using zpmtest::Xvfb;

namespace {

using Keys = std::map<std::string, std::vector<unsigned char>>;

class ManagerProgram : public ::testing::Test {
protected:
    TempDir dir;
    std::string mods = dir.file("mods");
    std::string ini = dir.file("user.ini");
    std::string log = dir.file("calls.log");
    std::string errFile = dir.file("stderr.txt");
    std::string script = dir.file("input.txt");
    std::string pointerShm = "/zeplo-mgrtest-" + std::to_string(getpid());
    std::map<std::string, std::string> env{
        {"USER_INI", ini},
        {"LIBPATH", mods + ":" + HOST_TEST_LIBDIR},
        {"ZEPTEST_LOG", log},
        {"ZPM_DRIVER", "headless"},
        {"ZPM_MSGBOX", "stderr"},
        {"ZPM_SCREEN", "640x480"},
        {"ZPM_INPUT", script},
        {"ZEPLO_FPS", "100"},
        {"DISPLAY", ""},
        {"LSAN_OPTIONS", HOST_TEST_LSAN_OPTIONS},
        {"ZPM_POINTER_SHM", pointerShm},
    };
    Profile profile;

    void SetUp() override {
        ASSERT_EQ(mkdir(mods.c_str(), 0755), 0);
        ASSERT_EQ(symlink(HOST_TEST_DLL_DIR "/ZEPQIX.DLL", (mods + "/ZEPQIX.DLL").c_str()), 0);
        ASSERT_EQ(symlink(HOST_TEST_LIBDIR "/ZEPTMOD.DLL", (mods + "/ZEPTMOD.DLL").c_str()), 0);
        profile.setModules({"ZEPTMOD"}, 1);
    }
    void TearDown() override { unlink(("/dev/shm" + pointerShm).c_str()); }

    Keys keys() {
        Keys k;
        Profile::Read(ini, &k);
        return k;
    }
    std::string calls() { return ReadFile(log); }

    // Plays `lines` from the main dialog on; the program must end by itself.
    Exit run(const std::vector<std::string>& args, const std::string& lines) {
        WriteFile(ini, profile.text());
        WriteFile(script, lines);
        Zeplo z(args, env, errFile);
        Exit e = z.wait(std::chrono::seconds(90));
        err = z.err();
        return e;
    }
    std::string err;
};

// Into the configuration, the manager and its picker, which opens in the
// module folder; the first file there (ZEPQIX.DLL) is chosen by keys.
const std::string kToPicker = "key alt+f\nkey alt+i\nkey alt+i\n";
const std::string kFirstFile = "key Tab\nkey Tab\nkey Down\nkey alt+i\n";

TEST_F(ManagerProgram, InstallsThroughThePickerAndTheProfileKeepsIt) {
    // Manager OK, configuration OK, main dialog Cancel (settings written).
    Exit e = run({"/T0"}, kToPicker + kFirstFile + "key alt+o\nkey alt+o\nkey alt+c\n");
    EXPECT_TRUE(e.exited);
    EXPECT_EQ(e.code, 0) << err;
    Keys k = keys();
    EXPECT_EQ(k["NUMDLLS"], Le16(2)) << err;
    EXPECT_EQ(k["ZEPLODLLS"], SlotRecord({"ZEPTMOD", "ZEPQIX"}));
    EXPECT_EQ(k["SELECTEDDLL"], Le16(2)) << "the new module is the selected one";
    // The list was filled at the start and again after the manager.
    EXPECT_EQ(Count(calls(), "name\n"), 2) << calls();
    EXPECT_EQ(Count(err, "Can not"), 0) << err;
}

TEST_F(ManagerProgram, CancelAfterAnInstallKeepsTheNewModuleSelected) {
    Exit e = run({"/T0"}, kToPicker + kFirstFile + "key alt+o\nkey alt+c\nkey alt+c\n");
    EXPECT_EQ(e.code, 0) << err;
    Keys k = keys();
    EXPECT_EQ(k["ZEPLODLLS"], SlotRecord({"ZEPTMOD", "ZEPQIX"})) << err;
    EXPECT_EQ(k["SELECTEDDLL"], Le16(2));
}

TEST_F(ManagerProgram, RemovingEveryModuleIsKeptAndNothingRuns) {
    // Remove the only module, OK twice ("[- None -]" is confirmed), then
    // Activate: there is nothing to run.
    Exit e = run({"/T0"}, "key alt+f\nkey alt+i\nkey alt+r\nkey alt+o\nkey alt+o\nkey Return\n");
    EXPECT_TRUE(e.exited);
    EXPECT_EQ(CountBoxes(err, "Zeplo! fatal error:", "Please configure Zeplo! before running. rc = 1"), 1)
        << err;
    Keys k = keys();
    EXPECT_EQ(k["NUMDLLS"], Le16(0)) << "the removal outlives the run";
    EXPECT_EQ(k["SELECTEDDLL"], Le16(0)) << "no selection without a module";
    EXPECT_EQ(Count(calls(), "init"), 0) << calls();
}

TEST_F(ManagerProgram, ConfigureSelectedStoresTheModulesOwnOptions) {
    profile.setModules({"ZEPTMOD", "ZEPQIX"}, 2);
    // ZEPQIX is selected in the manager's list; its dialog: a click into
    // "Number of lines:" (480, 96 from the top-left), 321, its OK; then
    // OK, OK, Cancel.
    const std::string qix =
        "move 480 383\nclick 1\nkey End\n"
        "key BackSpace\nkey BackSpace\nkey BackSpace\nkey BackSpace\n"
        "key 3\nkey 2\nkey 1\nkey alt+o\n";
    Exit e = run({"/T0"}, "key alt+f\nkey alt+i\nkey alt+c\n" + qix + "key alt+o\nkey alt+o\nkey alt+c\n");
    EXPECT_EQ(e.code, 0) << err;
    Keys qixKeys;
    Profile::Read(ini, &qixKeys, "ZEPQIX");
    ASSERT_GE(qixKeys["OPTIONS"].size(), 2u) << ReadFile(ini);
    EXPECT_EQ(std::vector<unsigned char>(qixKeys["OPTIONS"].begin(), qixKeys["OPTIONS"].begin() + 2),
              Le16(321));
}

// ---- On a real X server ------------------------------------------------------------------

// Places on the 640×480 screen (the dialogs are centred), as pels from the
// top-left, and a colour each dialog shows there while it is up.
struct Place {
    int x, y;
};
constexpr Place kMainConfigure{364, 321};
constexpr Place kMainActivate{182, 321};
constexpr Place kConfigManager{144, 351};
constexpr Place kConfigComboArrow{597, 297};
constexpr Place kConfigComboSecond{260, 340};
constexpr Place kConfigComboListEnd{500, 380};  // white only while the list is open
constexpr Place kManagerInstall{444, 191};
constexpr Place kManagerOk{444, 344};
constexpr Place kManagerList{200, 300};  // white only while 1007 is up
constexpr Place kPickerFirstFile{370, 224};
constexpr Place kPickerInstall{395, 394};
constexpr Place kPickerTitle{500, 69};  // its title bar, clear of any text

constexpr unsigned kFace = 0xCCCCCC, kWell = 0xFFFFFF, kRoot = 0x804020;

// The program on a private X server, and what a test does to it there.
class OnX : public ManagerProgram {
protected:
    Xvfb x{640, 480};
    RootImage root;
    std::unique_ptr<Zeplo> z;

    bool start(const std::vector<std::string>& args) {
        if (!x.ok()) return false;
        x.makeCurrent();
        EXPECT_TRUE(zpmtest::SetRoot("#804020"));
        env["DISPLAY"] = x.display();
        env["ZPM_DRIVER"] = "x11";
        env["ZPM_INPUT"] = "";
        WriteFile(ini, profile.text());
        z = std::make_unique<Zeplo>(args, env, errFile);
        return true;
    }
    unsigned pel(Place p) { return ReadRoot(x.display(), &root) ? root.at(p.x, p.y) : 0xFFFFFFFFu; }
    bool waitFor(const std::function<bool()>& cond, const char* what) {
        bool ok = WaitFor([&] { return !z->running() || cond(); }, std::chrono::seconds(30));
        EXPECT_TRUE(ok && z->running()) << what << "\n" << z->err();
        return ok && z->running();
    }
    void click(Place p, int times = 1) {
        EXPECT_TRUE(zpmtest::MovePointer(p.x, p.y));
        press(times);
    }
    void press(int times) {
        EXPECT_EQ(RunTool({"xdotool", "click", "--repeat", std::to_string(times), "--delay", "60", "1"}), 0);
    }
    void key(const std::string& k) { EXPECT_EQ(RunTool({"xdotool", "key", k}), 0); }
    Exit stop() {
        z->signal(SIGTERM);
        return z->wait();
    }
};

TEST_F(OnX, InstallChooseAndRunWithRealClicks) {
    if (!start({"/T0"})) GTEST_SKIP() << "Xvfb could not start";
    const unsigned face = kFace, well = kWell;

    ASSERT_TRUE(waitFor(
        [&] {
            return pel(kMainConfigure) == face || pel({320, 140}) == face;
        },
        "main dialog"));
    click(kMainConfigure);
    ASSERT_TRUE(waitFor([&] { return pel({515, 175}) == well; }, "configuration dialog"));
    click(kConfigManager);
    ASSERT_TRUE(waitFor([&] { return pel(kManagerList) == well; }, "module manager"));
    click(kManagerInstall);
    ASSERT_TRUE(
        waitFor([&] { return pel(kPickerTitle) != face && pel(kPickerTitle) != well; }, "file picker"));
    click(kPickerFirstFile);
    click(kPickerInstall);
    ASSERT_TRUE(
        waitFor([&] { return pel(kPickerTitle) == face && pel(kManagerList) == well; }, "manager again"));
    click(kManagerOk);
    ASSERT_TRUE(waitFor([&] { return pel(kManagerList) != well; }, "configuration again"));
    // Open the module list and double-click the second name, which acts as OK.
    click(kConfigComboArrow);
    ASSERT_TRUE(waitFor([&] { return pel(kConfigComboListEnd) == well; }, "the open list"));
    click(kConfigComboSecond, 2);
    ASSERT_TRUE(waitFor([&] { return pel({515, 175}) != well; }, "main dialog again"));
    click(kMainActivate);
    // The flex module draws coloured lines on black; the test module would
    // paint everything blue.
    EXPECT_TRUE(waitFor(
        [&] {
            if (!ReadRoot(x.display(), &root)) return false;
            long lit = 0, black = 0;
            for (uint32_t p : root.pixels) {
                black += p == 0;
                lit += p != 0 && p != 0x0000FF && p != 0x804020 && p != face;
            }
            return black > long(root.pixels.size()) / 2 && lit > 100;
        },
        "the flex animation"));
    Exit e = stop();
    EXPECT_EQ(e.code, 0) << z->err();
    EXPECT_EQ(Count(calls(), "draw"), 0) << "the test module never drew";
    Keys k = keys();
    EXPECT_EQ(k["ZEPLODLLS"], SlotRecord({"ZEPTMOD", "ZEPQIX"})) << z->err();
    EXPECT_EQ(k["SELECTEDDLL"], Le16(2));
}

TEST_F(OnX, SaverLeftWithoutAModuleBlanksTheScreen) {
    // "Always clear screen" is off: the saver would otherwise show the
    // desktop it covers.
    profile.set("MISCOPTIONS", Le32(0));
    const std::string monitorLog = dir.file("monitor.log");
    env["ZEPLO_MONITOR_LOG"] = monitorLog;
    if (!start({"/N", "/T0"})) GTEST_SKIP() << "Xvfb could not start";
    ASSERT_TRUE(waitFor([&] { return pel({320, 240}) == 0x0000FF; }, "the test module drawing"));
    // A double click in the activate-now corner opens the configuration.
    // Real motion into it (a warp is no input: the first press would be the
    // input that tells the saver, which may hide and show it again between
    // the presses); the presses once the corner holds the saver.
    EXPECT_TRUE(zpmtest::MovePointer(30, 30));
    EXPECT_EQ(RunTool({"xdotool", "mousemove_relative", "--", "-200", "-200"}), 0);
    ASSERT_TRUE(waitFor(
        [&] {
            std::vector<std::string> l = Lines(ReadFile(monitorLog));
            return !l.empty() && l.back() == "shown by the activate-now corner";
        },
        "the saver held by the corner"));
    press(2);
    ASSERT_TRUE(waitFor(
        [&] {
            return pel({515, 175}) == kWell;
        },
        "configuration dialog"))
        << ReadFile(monitorLog);
    key("alt+i");
    ASSERT_TRUE(waitFor([&] { return pel(kManagerList) == kWell; }, "module manager"));
    key("alt+r");
    key("alt+o");
    ASSERT_TRUE(waitFor([&] { return pel(kManagerList) != kWell; }, "configuration again"));
    key("alt+o");
    // The saver comes back over the desktop, black, and stays so.
    ASSERT_TRUE(waitFor(
        [&] {
            return pel({320, 240}) == 0 && pel({5, 470}) == 0 && pel({630, 10}) == 0;
        },
        "a blank saver"));
    std::string c = calls();
    Exit e = stop();
    EXPECT_EQ(e.code, 0) << z->err();
    // Drawn with before, terminated for the reconfiguration, never again.
    EXPECT_EQ(c.rfind("init\ndraw 1\n", 0), 0u) << c;
    const std::string after = c.substr(c.rfind("term"));
    EXPECT_EQ(Count(after, "init"), 0) << c;
    EXPECT_EQ(Count(after, "draw"), 0) << c;
    EXPECT_EQ(keys()["NUMDLLS"], Le16(0));
}

}  // namespace
