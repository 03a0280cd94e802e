// cli_test.cpp — the real zeplo as a Linux user meets it: --help and
// --version, the notes on stderr, exit codes, no display, the time-out rule
// that never locks the user out (checked with the real input hook: input
// hides the saver), the settings an empty or damaged value falls back from,
// a first run that finds the installed modules, the hook's position per
// session, and the star field drawn by the real module in the saver window.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

#include "runner.h"
#include "support/png.h"

using namespace hosttest;

namespace {

using Keys = std::map<std::string, std::vector<unsigned char>>;

// Lines of stderr that are notes of the program itself, not message boxes.
std::vector<std::string> Notes(const std::string& err) {
    std::vector<std::string> out;
    for (const std::string& line : Lines(err))
        if (line.rfind("zeplo: ", 0) == 0) out.push_back(line);
    return out;
}

std::string Fresh(const char* what) {
    static int n = 0;
    return std::string("/zeplo-clitest-") + what + "-" + std::to_string(getpid()) + "-" + std::to_string(++n);
}

class Cli : public ::testing::Test {
protected:
    TempDir dir;
    std::string pointerShm = Fresh("pointer");
    std::string hookShm = Fresh("hook");
    std::string ini = dir.file("user.ini");
    std::string log = dir.file("calls.log");
    std::string state = dir.file("state.txt");
    std::string errFile = dir.file("stderr.txt");
    std::string outFile = dir.file("stdout.txt");
    std::string fifoPath = dir.file("input.fifo");
    int fifo = -1;
    // The real hook (built with the modules) before the test libraries.
    std::map<std::string, std::string> env{
        {"USER_INI", ini},
        {"LIBPATH", std::string(HOST_TEST_DLL_DIR) + ":" + HOST_TEST_LIBDIR},
        {"ZEPTEST_LOG", log},
        {"ZEPTEST_STATE", state},
        {"ZPM_DRIVER", "headless"},
        {"ZPM_MSGBOX", "stderr"},
        {"ZPM_SCREEN", "320x200"},
        {"ZEPLO_FPS", "100"},
        {"DISPLAY", ""},
        {"XDG_CONFIG_HOME", dir.file("config")},
        {"LSAN_OPTIONS", HOST_TEST_LSAN_OPTIONS},
        {"ZPM_POINTER_SHM", pointerShm},
        {"ZEPHOOK_SHM", hookShm},
    };

    Cli() { std::signal(SIGPIPE, SIG_IGN); }
    ~Cli() override {
        if (fifo >= 0) close(fifo);
        unlink(("/dev/shm" + pointerShm).c_str());
        unlink(("/dev/shm" + hookShm).c_str());
    }

    int pointerLevel() {
        std::string b = ReadFile("/dev/shm" + pointerShm);
        if (b.size() < 4) return 0;
        return int(uint32_t(uint8_t(b[0])) | uint32_t(uint8_t(b[1])) << 8 | uint32_t(uint8_t(b[2])) << 16 |
                   uint32_t(uint8_t(b[3])) << 24);
    }
    bool logged(const std::string& what) { return Count(ReadFile(log), what + "\n") > 0; }
    void writeProfile(const Profile& p) { WriteFile(ini, p.text()); }
    Keys readProfile() {
        Keys keys;
        Profile::Read(ini, &keys);
        return keys;
    }

    // Headless input through a FIFO, so the test decides when each line goes.
    void useFifo() {
        ASSERT_EQ(mkfifo(fifoPath.c_str(), 0600), 0);
        env["ZPM_INPUT"] = fifoPath;
    }
    void openFifo() { fifo = open(fifoPath.c_str(), O_WRONLY); }
    bool send(const std::string& lines) {
        return fifo >= 0 && write(fifo, lines.data(), lines.size()) == ssize_t(lines.size());
    }
    // A snapshot, taken once every earlier input line has been handled.
    std::string snapshot(Zeplo& z) {
        static int n = 0;
        std::string shot = dir.file("shot" + std::to_string(++n) + ".png");
        if (!send("snapshot " + shot + "\n")) return "";
        WaitFor([&] { return !ReadFile(shot).empty() || !z.running(); }, std::chrono::seconds(20));
        return shot;
    }
};

// ---- --help, --version, no display -----------------------------------------------

struct InfoCase {
    std::vector<std::string> args;
    const char* stdoutHas;
};

class InfoOption : public Cli, public ::testing::WithParamInterface<InfoCase> {};

// Before anything starts: no display needed, no profile read or written.
TEST_P(InfoOption, PrintsAndEndsWithZero) {
    env["ZPM_DRIVER"] = "";
    Zeplo z(GetParam().args, env, errFile, outFile);
    Exit e = z.wait();
    EXPECT_TRUE(e.exited);
    EXPECT_EQ(e.code, 0);
    EXPECT_NE(ReadFile(outFile).find(GetParam().stdoutHas), std::string::npos) << ReadFile(outFile);
    EXPECT_EQ(z.err(), "");
    EXPECT_NE(access(ini.c_str(), F_OK), 0) << "no profile is written";
}

INSTANTIATE_TEST_SUITE_P(Table, InfoOption,
                         ::testing::Values(InfoCase{{"--help"}, "usage: zeplo [/T seconds] [/N] [/K] [/R]"},
                                           InfoCase{{"-h"}, "To stop zeplo"}, InfoCase{{"/?"}, "SIGTERM"},
                                           InfoCase{{"/N", "--help"}, "ZPM_DRIVER"},
                                           InfoCase{{"--version"}, "zeplo (Zeplo! Screen Saver) 2.0\n"}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(Cli, WithoutADisplayEndsAtOnceWithOne) {
    env["ZPM_DRIVER"] = "";
    Profile p;
    p.setModules({"ZEPTMOD"}, 1);
    writeProfile(p);
    Zeplo z({"/N"}, env, errFile);
    Exit e = z.wait();
    EXPECT_TRUE(e.exited);
    EXPECT_EQ(e.code, 1);
    EXPECT_EQ(z.err(), "zeplo: no X display (set DISPLAY, or ZPM_DRIVER=headless)\n");
    EXPECT_EQ(ReadFile(log), "");
    EXPECT_EQ(ReadFile(ini), p.text());
    EXPECT_TRUE(InputSemaphoreIsFree());
}

// ---- Command lines through the real program and the real hook ----------------------

struct LineCase {
    std::vector<std::string> args;
    unsigned long ticks;             // the limit the program ends up with
    std::vector<std::string> notes;  // exactly these lines on stderr
    bool activates = true;           // within the test's time
};

class CommandLine : public Cli, public ::testing::WithParamInterface<LineCase> {};

// The limit, the notes, exit code 0 after SIGTERM; and where the saver
// comes on, the next input hides it again.
TEST_P(CommandLine, NeverLeavesTheSaverStuckOn) {
    const LineCase& c = GetParam();
    Profile p;
    p.setModules({"ZEPTMOD"}, 1);
    writeProfile(p);
    useFifo();
    Zeplo z(c.args, env, errFile);
    openFifo();
    ASSERT_GE(fifo, 0);
    ASSERT_TRUE(WaitFor([&] { return logged("init") || !z.running(); })) << z.err();
    char want[64];
    std::snprintf(want, sizeof want, "limit %lu options 0x04\n", c.ticks);
    EXPECT_EQ(ReadFile(state), want);
    if (c.activates) {
        ASSERT_TRUE(WaitFor([&] { return pointerLevel() == 1 || !z.running(); })) << z.err();
        ASSERT_TRUE(send("move 10 10\nmove 12 11\n"));
        EXPECT_TRUE(WaitFor([&] { return pointerLevel() == 0 || !z.running(); })) << "input hid the saver";
    } else {
        snapshot(z);
        EXPECT_EQ(pointerLevel(), 0);
    }
    EXPECT_TRUE(z.running()) << z.err();
    z.signal(SIGTERM);
    Exit e = z.wait();
    EXPECT_TRUE(e.exited);
    EXPECT_EQ(e.code, 0) << z.err();
    EXPECT_EQ(Notes(z.err()), c.notes) << z.err();
}

const std::string kNoNumber = " gives no number of seconds; the time-out is left as it was";

INSTANTIATE_TEST_SUITE_P(
    Table, CommandLine,
    ::testing::Values(
        LineCase{{"/N", "/T1"}, 25, {}}, LineCase{{"/N", "/T", "1"}, 25, {}},
        LineCase{{"/N", "/T0"}, 25, {"zeplo: time-out '/T0' is below one second; using 1 second"}},
        LineCase{{"/N", "-t", "0"}, 25, {"zeplo: time-out '-t 0' is below one second; using 1 second"}},
        LineCase{{"/N", "/T"}, 60, {"zeplo: '/T'" + kNoNumber}},
        LineCase{{"/N", "/Tx"}, 60, {"zeplo: '/Tx'" + kNoNumber}},
        LineCase{{"/N", "/T1", "junk", "/K"}, 25, {"zeplo: ignoring 'junk' and what follows"}},
        LineCase{{"/N", "/T40000"},
                 0xFFFFFFFFul - 25536ul * 25 + 1,
                 {"zeplo: time-out '/T40000' never activates by itself"},
                 false},
        LineCase{{"/N", "/T-5"},
                 0xFFFFFFFFul - 5ul * 25 + 1,
                 {"zeplo: time-out '/T-5' never activates by itself"},
                 false}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(Cli, CancelInTheMainDialogEndsWithZero) {
    Profile p;
    p.setModules({"ZEPTMOD"}, 1);
    writeProfile(p);
    env["ZPM_INPUT"] = dir.file("script.txt");
    WriteFile(env["ZPM_INPUT"], "key alt+c\n");
    Zeplo z({"/T5"}, env, errFile);
    Exit e = z.wait();
    EXPECT_TRUE(e.exited);
    EXPECT_EQ(e.code, 0) << z.err();
    EXPECT_EQ(ReadFile(log), "init\nterm\n");
}

// ---- Settings -------------------------------------------------------------------

struct ValueCase {
    const char* what;
    std::string lines;  // the [ZEPLO] section's lines besides the module list
    unsigned options;   // HostOptions the module sees
    Keys written;
};

class DamagedValue : public Cli, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(DamagedValue, FallsBackToTheDefault) {
    const ValueCase& c = GetParam();
    Profile p;
    p.setModules({"ZEPTMOD"}, 1);
    WriteFile(ini, p.text() + c.lines);
    Zeplo z({"/N", "/T600"}, env, errFile);
    ASSERT_TRUE(WaitFor([&] { return logged("init") || !z.running(); })) << z.err();
    z.signal(SIGTERM);
    EXPECT_EQ(z.wait().code, 0) << z.err();
    char want[64];
    std::snprintf(want, sizeof want, "limit 15000 options 0x%02x\n", c.options);
    EXPECT_EQ(ReadFile(state), want) << c.what;
    Keys keys = readProfile();
    for (const auto& [k, v] : c.written) EXPECT_EQ(keys[k], v) << c.what << " " << k;
}

// The lines follow the module list in the same [ZEPLO] section.
INSTANTIATE_TEST_SUITE_P(
    Table, DamagedValue,
    ::testing::Values(ValueCase{"empty corners",
                                "NEVERCORNER=\nACTIVATECORNER=\n",
                                0x04,
                                {{"ACTIVATECORNER", {0}}, {"NEVERCORNER", {1}}}},
                      ValueCase{"empty options", "MISCOPTIONS=\n", 0x04, {{"MISCOPTIONS", Le32(2)}}},
                      ValueCase{"short options", "MISCOPTIONS=00\n", 0x04, {{"MISCOPTIONS", Le32(2)}}},
                      ValueCase{"long corner", "NEVERCORNER=0300\n", 0x04, {{"NEVERCORNER", {1}}}},
                      ValueCase{"corner out of range",
                                "NEVERCORNER=07\nACTIVATECORNER=02\n",
                                0x04,
                                {{"ACTIVATECORNER", {2}}, {"NEVERCORNER", {1}}}},
                      ValueCase{"good values stay",
                                "MISCOPTIONS=01000000\nNEVERCORNER=03\n",
                                0x04 | 0x40 | 0x20,
                                {{"MISCOPTIONS", Le32(1)}, {"NEVERCORNER", {3}}}}),
    [](const auto& info) { return NameOf(info.param.what); });

TEST_F(Cli, FirstRunFindsTheInstalledModules) {
    // No profile at all: the standard modules where modules are loaded from.
    env["LIBPATH"] = HOST_TEST_DLL_DIR;
    Zeplo z({"/N", "/T600"}, env, errFile);
    ASSERT_TRUE(WaitFor([&] { return Count(z.err(), "no settings yet") > 0 || !z.running(); })) << z.err();
    z.signal(SIGTERM);
    Exit e = z.wait();
    EXPECT_EQ(e.code, 0) << z.err();
    EXPECT_EQ(Count(z.err(), "Please configure"), 0) << z.err();
    Keys keys = readProfile();
    EXPECT_EQ(keys["ZEPLODLLS"].size() % 64, 0u);
    EXPECT_GE(keys["NUMDLLS"], Le16(1));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(keys["ZEPLODLLS"].data())), "ZEPQIX");
    EXPECT_EQ(keys["SELECTEDDLL"], Le16(1));
}

TEST_F(Cli, ExistingProfileIsNotGivenModules) {
    env["LIBPATH"] = HOST_TEST_DLL_DIR;
    Profile p;
    p.set("MISCOPTIONS", Le32(2));
    writeProfile(p);
    Zeplo z({"/N"}, env, errFile);
    Exit e = z.wait();
    EXPECT_EQ(e.code, 1);
    EXPECT_EQ(CountBoxes(z.err(), "Zeplo! fatal error:", "Please configure Zeplo! before running. rc = 1"), 1)
        << z.err();
    EXPECT_EQ(readProfile().count("NUMDLLS"), 0u);
}

// ---- The hook's position is per session ------------------------------------------------

TEST_F(Cli, FirstMoveOfANewSessionCountsWherever) {
    Profile p;
    p.setModules({"ZEPTMOD"}, 1);
    writeProfile(p);
    {
        // The first session leaves the pointer at (100, 100).
        auto first = env;
        first["ZPM_INPUT"] = dir.file("first.txt");
        std::string shot = dir.file("first.png");
        WriteFile(first["ZPM_INPUT"], "move 100 100\nsnapshot " + shot + "\n");
        Zeplo z({"/N", "/T600"}, first, errFile);
        ASSERT_TRUE(WaitFor([&] { return !ReadFile(shot).empty() || !z.running(); })) << z.err();
        z.signal(SIGTERM);
        ASSERT_EQ(z.wait().code, 0) << z.err();
    }
    useFifo();
    Zeplo z({"/N", "/T1"}, env, errFile);
    openFifo();
    ASSERT_TRUE(WaitFor([&] { return pointerLevel() == 1 || !z.running(); })) << z.err();
    ASSERT_TRUE(send("move 100 100\n"));
    EXPECT_TRUE(WaitFor([&] { return pointerLevel() == 0 || !z.running(); }, std::chrono::seconds(20)))
        << "the first move of the session hid the saver";
    z.signal(SIGTERM);
    EXPECT_EQ(z.wait().code, 0) << z.err();
}

// ---- The star field in the saver window ---------------------------------------------

// The platform's default colour table, indices 0 to 15.
constexpr uint32_t kTable[16] = {0xFFFFFF, 0x0000FF, 0xFF0000, 0xFF00FF, 0x00FF00, 0x00FFFF,
                                 0xFFFF00, 0x000000, 0x808080, 0x000080, 0x800000, 0x800080,
                                 0x008000, 0x008080, 0x808000, 0xCCCCCC};

// The module's stars as its generator gives them: position and colour index.
struct Star {
    int x, y, color;
};
std::vector<Star> Stars(int n, int cx, int cy) {
    uint32_t state = 1;
    auto rand = [&] {
        state = state * 214013u + 2531011u;
        return int((state >> 16) & 0x7fff);
    };
    std::vector<Star> out;
    for (int i = 0; i < n; ++i) {
        Star s;
        s.x = rand() % (cx - 2);
        s.y = rand() % cy;
        s.color = rand() % 31;
        out.push_back(s);
    }
    return out;
}

// The number of stars after which the screen is exactly what the module
// draws when a refused index keeps the colour in force; -1 when no count
// gives that screen.  The screen starts black (the saver blanks it).
int MatchingStarCount(const zpmtest::Picture& shot, const std::vector<Star>& stars) {
    std::vector<uint32_t> model(shot.px.size(), 0);
    long wrong = 0;
    for (uint32_t p : shot.px) wrong += p != 0;
    uint32_t inForce = kTable[7];
    for (size_t i = 0; i < stars.size(); ++i) {
        if (stars[i].color <= 15) inForce = kTable[stars[i].color];
        for (int dx = 0; dx < 2; ++dx) {
            size_t at = size_t(shot.h - 1 - stars[i].y) * size_t(shot.w) + size_t(stars[i].x + dx);
            wrong -= model[at] != shot.px[at];
            model[at] = inForce;
            wrong += model[at] != shot.px[at];
        }
        if (wrong == 0) return int(i + 1);
    }
    return -1;
}

TEST_F(Cli, StarFieldKeepsTheColourOfARefusedIndex) {
    env["ZPM_SCREEN"] = "160x120";
    Profile p;
    p.setModules({"ZEPPNTS"}, 1);
    writeProfile(p);
    useFifo();
    Zeplo z({"/N", "/T1"}, env, errFile);
    openFifo();
    ASSERT_TRUE(WaitFor([&] { return pointerLevel() == 1 || !z.running(); })) << z.err();
    const std::vector<Star> stars = Stars(2999, 160, 120);
    // Star 13 is the first with a refused index (16) after a coloured one.
    ASSERT_EQ(stars[11].color, 10);
    ASSERT_EQ(stars[12].color, 16);
    int count = -1;
    zpmtest::Picture shot;
    EXPECT_TRUE(WaitFor([&] {
        if (!z.running()) return true;
        if (!zpmtest::ReadPng(snapshot(z), &shot) || shot.w != 160 || shot.h != 120) return false;
        count = MatchingStarCount(shot, stars);
        long lit = 0;
        for (uint32_t px : shot.px) lit += px != 0;
        return count >= 13 || lit > 60;
    })) << z.err();
    EXPECT_GE(count, 13) << "the screen is what the module draws with the colour kept";
    const Star& s = stars[12];
    if (shot.w == 160) {
        EXPECT_EQ(shot.at(s.x, s.y), kTable[10]) << "star 13 in dark red";
    }
    z.signal(SIGTERM);
    EXPECT_EQ(z.wait().code, 0) << z.err();
}

}  // namespace
