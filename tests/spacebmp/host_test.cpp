// host_test.cpp — the real build/bin/zeplo running the test builds of
// ZEPSPC headless: a picture that cannot be loaded and a memory
// presentation space that cannot be made are reported by the host with
// its own texts, and the saver then shuts down in order, writing the
// profile; and zeplo-setup lists the module beside the others.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "runner.h"

using namespace hosttest;

namespace {

using Keys = std::map<std::string, std::vector<unsigned char>>;

constexpr const char* kFatal = "Zeplo! fatal error:";

struct FailureCase {
    const char* label;
    const char* libdir;  // where this build's ZEPSPC.DLL is
    const char* box;
};

class SpaceHost : public ::testing::TestWithParam<FailureCase> {
protected:
    TempDir dir;
    std::string ini = dir.file("user.ini");
    std::string pointerShm = "/zeplo-spctest-" + std::to_string(getpid());
    ~SpaceHost() override { unlink(("/dev/shm" + pointerShm).c_str()); }
};

TEST_P(SpaceHost, ReportsTheFailureAndShutsDownInOrder) {
    const FailureCase& c = GetParam();
    Profile p;
    p.setModules({"ZEPQIX", "ZEPSPC"}, 2);
    p.set("ACTIVATECORNER", {2});
    WriteFile(ini, p.text() + "[ZEPSPC]\nOPTIONS=00000000\n");  // a picture on every frame
    const std::map<std::string, std::string> env{
        {"USER_INI", ini},
        {"LIBPATH", std::string(c.libdir) + ":" + SPC_TEST_DLL_DIR},
        {"ZPM_DRIVER", "headless"},
        {"ZPM_MSGBOX", "stderr"},
        {"ZPM_SCREEN", "640x480"},
        {"ZEPLO_FPS", "200"},
        {"DISPLAY", ""},
        {"LSAN_OPTIONS", SPC_TEST_LSAN_OPTIONS},
        {"ZPM_POINTER_SHM", pointerShm},
    };
    Zeplo z({"/N", "/T0"}, env, dir.file("stderr.txt"));
    const Exit e = z.wait();
    const std::string err = z.err();
    EXPECT_TRUE(e.exited) << err;
    EXPECT_EQ(e.code, 1) << err;
    EXPECT_EQ(CountBoxes(err, kFatal, c.box), 1) << err;
    EXPECT_EQ(CountBoxes(err, kFatal), 1) << err;
    // Term ran (it writes the module's record), and so did the host's own save.
    Keys spc;
    ASSERT_TRUE(Profile::Read(ini, &spc, "ZEPSPC")) << ReadFile(ini);
    EXPECT_EQ(spc["OPTIONS"], (std::vector<unsigned char>{0, 0, 0, 0}));
    Keys host;
    ASSERT_TRUE(Profile::Read(ini, &host));
    EXPECT_EQ(host["ACTIVATECORNER"], std::vector<unsigned char>{2});
    EXPECT_EQ(host["SELECTEDDLL"], Le16(2));
    EXPECT_EQ(host["MISCOPTIONS"], Le32(2));
    EXPECT_EQ(host["PGMPATH"].size(), 255u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SpaceHost,
    ::testing::Values(FailureCase{"MissingPicture", SPC_TEST_MISSING_DIR, "Bitmap not found in DLL rc = 2"},
                      FailureCase{"NoMemoryPS", SPC_TEST_NOHPS_DIR, "Can't create bitmap HPS rc = 3"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(SpaceSetup, ZeploSetupListsTheModuleBesideTheOthers) {
    TempDir dir;
    const std::string ini = dir.file("user.ini");
    const std::string cmd = "USER_INI='" + ini + "' '" SPC_TEST_SETUP "' --dir '" SPC_TEST_DLL_DIR "' 2>&1";
    FILE* f = popen(cmd.c_str(), "r");
    ASSERT_NE(f, nullptr);
    std::string out;
    char buf[256];
    while (fgets(buf, sizeof buf, f)) out += buf;
    EXPECT_EQ(pclose(f), 0) << out;
    EXPECT_NE(out.find(", ZEPSPC (selected"), std::string::npos) << out;
    Keys keys;
    ASSERT_TRUE(Profile::Read(ini, &keys));
    const auto& slots = keys["ZEPLODLLS"];
    ASSERT_GE(slots.size(), 64u);
    const std::string last(reinterpret_cast<const char*>(slots.data()) + slots.size() - 64);
    EXPECT_EQ(last, "ZEPSPC");
}

}  // namespace
