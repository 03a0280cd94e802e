// faults_test.cpp — the real zeplo (headless) against things a hostile or
// broken environment puts in its way: an input semaphore it cannot have,
// a profile it cannot read, a folder it cannot write, and how many times
// its shutdown rewrites the profile.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "pm/pm.h"
#include "runner.h"

using namespace hosttest;

namespace {

constexpr const char* kFatal = "Zeplo! fatal error:";

std::string Unique(const char* what) {
    static int n = 0;
    return what + std::to_string(getpid()) + "-" + std::to_string(++n);
}

class ZeploFaults : public ::testing::Test {
public:
    TempDir dir;
    std::string ini = dir.file("user.ini");
    std::string log = dir.file("calls.log");
    std::string errFile = dir.file("stderr.txt");
    std::string pointerShm = Unique("/zeplo-faulttest-");
    std::string semNamespace = Unique("faulttest-");
    std::map<std::string, std::string> env{
        {"USER_INI", ini},
        {"LIBPATH", HOST_TEST_LIBDIR},
        {"ZEPTEST_LOG", log},
        {"ZPM_DRIVER", "headless"},
        {"ZPM_MSGBOX", "stderr"},
        {"ZPM_SCREEN", "320x200"},
        {"DISPLAY", ""},
        {"LSAN_OPTIONS", HOST_TEST_LSAN_OPTIONS},
        {"ZPM_POINTER_SHM", pointerShm},
        {"ZPM_SEM_NAMESPACE", semNamespace},
    };
    ~ZeploFaults() override { unlink(("/dev/shm" + pointerShm).c_str()); }

    void writeModuleProfile() {
        Profile p;
        p.setModules({"ZEPTMOD"}, 1);
        WriteFile(ini, p.text());
    }
    bool logged(const std::string& what) { return Count(ReadFile(log), what + "\n") > 0; }

    // The shared file of "\SEM\INPUT.SEM" in this test's namespace.
    std::string semaphoreFile() const {
        uint64_t h = 1469598103934665603ull;
        for (unsigned char c : std::string("\\SEM\\INPUT.SEM")) h = (h ^ c) * 1099511628211ull;
        char buf[200];
        std::snprintf(buf, sizeof buf, "/dev/shm/zeplo-%u-%s-sem-%016llx", unsigned(geteuid()),
                      semNamespace.c_str(), static_cast<unsigned long long>(h));
        return buf;
    }
};

// ---- The input semaphore ------------------------------------------------------

struct Planted {
    const char* what;
    std::function<bool(const std::string& path)> plant;  // false: cannot be set up here
};

void PrintTo(const Planted& p, std::ostream* os) { *os << p.what; }

class PlantedSemaphore : public ZeploFaults, public ::testing::WithParamInterface<Planted> {};

// Without its semaphore no input reaches the idle watcher: the start must
// end with the code and a message, never go on to show the saver.
TEST_P(PlantedSemaphore, EndsTheStartWithItsCode) {
    const std::string sem = semaphoreFile();
    if (!GetParam().plant(sem)) GTEST_SKIP() << "cannot plant " << GetParam().what << " here";
    writeModuleProfile();
    Zeplo z({"/N", "/T1"}, env, errFile);
    bool ended = WaitFor([&] { return !z.running(); }, std::chrono::seconds(15));
    std::string err = z.err();
    if (!ended) z.signal(SIGKILL);
    Exit e = z.wait();
    std::filesystem::remove_all(sem);
    ASSERT_TRUE(ended) << "the host carried on without its semaphore\n" << err;
    EXPECT_TRUE(e.exited);
    EXPECT_EQ(e.code, 5);
    EXPECT_EQ(CountBoxes(err, kFatal, "Zeplo! can not create its input semaphore. rc = 5"), 1) << err;
    EXPECT_FALSE(logged("init")) << "a module was bound";
}

const Planted kPlanted[] = {
    {"Directory", [](const std::string& p) { return mkdir(p.c_str(), 0700) == 0; }},
    {"Fifo", [](const std::string& p) { return mkfifo(p.c_str(), 0600) == 0; }},
    {"AnotherUsersFile",
     [](const std::string& p) {
         if (geteuid() != 0) return false;
         int fd = open(p.c_str(), O_RDWR | O_CREAT | O_EXCL, 0666);
         bool ok = fd >= 0 && fchown(fd, 65534, 65534) == 0 && fchmod(fd, 0666) == 0;
         if (fd >= 0) close(fd);
         return ok;
     }},
};

INSTANTIATE_TEST_SUITE_P(Kinds, PlantedSemaphore, ::testing::ValuesIn(kPlanted),
                         [](const ::testing::TestParamInfo<Planted>& i) {
                             return std::string(i.param.what);
                         });

// ---- Profiles that cannot be read or written --------------------------------------

struct ProfileCase {
    const char* what;
    // Sets up USER_INI; false when it cannot be set up here (root reads and
    // writes through any mode bits).
    std::function<bool(ZeploFaults& t, std::string* ini)> make;
    const char* box;  // the box's text, rc 1
    bool notSaved;    // the shutdown says the settings were not saved
};

void PrintTo(const ProfileCase& c, std::ostream* os) { *os << c.what; }

class UnusableProfile : public ZeploFaults, public ::testing::WithParamInterface<ProfileCase> {};

TEST_P(UnusableProfile, SaysWhatIsWrong) {
    const ProfileCase& c = GetParam();
    std::string path = ini;
    if (!c.make(*this, &path)) GTEST_SKIP() << "cannot set up " << c.what << " here";
    env["USER_INI"] = path;
    Zeplo z({"/N"}, env, errFile);
    Exit e = z.wait();
    std::string err = z.err();
    chmod(dir.path().c_str(), 0700);
    chmod(ini.c_str(), 0600);
    EXPECT_TRUE(e.exited) << err;
    EXPECT_EQ(CountBoxes(err, kFatal, std::string(c.box) + " rc = 1"), 1) << err;
    EXPECT_EQ(Count(err, "zeplo: the settings were not saved\n"), c.notSaved ? 1 : 0) << err;
    EXPECT_EQ(Count(err, "zeplo: cannot "), 1) << "the platform names the file and the reason once\n" << err;
}

const ProfileCase kProfiles[] = {
    {"ProfileIsADirectory", [](ZeploFaults&, std::string* ini) { return mkdir(ini->c_str(), 0700) == 0; },
     "Can not read the profile.", true},
    {"ProfileWithoutReadPermission",
     [](ZeploFaults&, std::string* ini) {
         if (geteuid() == 0) return false;
         WriteFile(*ini, "[ZEPLO]\nNEVERCORNER=01\n");
         return chmod(ini->c_str(), 0) == 0;
     },
     "Can not read the profile.", true},
    {"FolderInsideProc",
     [](ZeploFaults&, std::string* ini) {
         *ini = "/proc/zeplo-no-such-folder/user.ini";
         return true;
     },
     "Please configure Zeplo! before running.", true},
    {"FolderWithoutWritePermission",
     [](ZeploFaults& t, std::string* ini) {
         if (geteuid() == 0) return false;
         WriteFile(*ini, "[ZEPLO]\nNEVERCORNER=01\n");
         WriteFile(t.errFile, "");  // made while it still can be
         return chmod(t.dir.path().c_str(), 0500) == 0;
     },
     "Please configure Zeplo! before running.", true},
};

INSTANTIATE_TEST_SUITE_P(Kinds, UnusableProfile, ::testing::ValuesIn(kProfiles),
                         [](const ::testing::TestParamInfo<ProfileCase>& i) {
                             return std::string(i.param.what);
                         });

// ---- The shutdown's writes ----------------------------------------------------------

// Every key of the host's reaches the file in one rename, so a kill during
// the shutdown leaves the old settings or the new ones.
TEST_F(ZeploFaults, ShutdownRewritesTheProfileOnce) {
    writeModuleProfile();
    Zeplo z({"/N"}, env, errFile);
    ASSERT_TRUE(WaitFor([&] { return logged("init") || !z.running(); })) << z.err();
    int in = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(in, 0);
    // Each rewrite makes a temporary file of its own name (identical
    // events, such as the renames, would be merged).
    ASSERT_GE(inotify_add_watch(in, dir.path().c_str(), IN_CREATE), 0);
    z.signal(SIGTERM);
    Exit e = z.wait();
    EXPECT_TRUE(e.exited) << z.err();
    int rewrites = 0;
    alignas(inotify_event) char buf[4096];
    for (ssize_t n; (n = read(in, buf, sizeof buf)) > 0;) {
        for (char* p = buf; p < buf + n;) {
            auto* ev = reinterpret_cast<inotify_event*>(p);
            if (ev->len && std::string(ev->name).rfind(".user.ini.tmp-", 0) == 0) ++rewrites;
            p += sizeof(inotify_event) + ev->len;
        }
    }
    close(in);
    EXPECT_EQ(rewrites, 1);
    std::map<std::string, std::vector<unsigned char>> keys;
    ASSERT_TRUE(Profile::Read(ini, &keys));
    for (const char* k : {"ACTIVATECORNER", "NEVERCORNER", "PGMPATH", "PGMPARM", "MISCOPTIONS", "NUMDLLS",
                          "ZEPLODLLS", "SELECTEDDLL"})
        EXPECT_EQ(keys.count(k), 1u) << k;
}

// ---- Scratch files ------------------------------------------------------------------

bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// An orderly end removes the profile's lock file, the semaphore's file and
// the pointer level's segment; the segment stays while another process
// still uses it, and goes with the last of them.
TEST_F(ZeploFaults, AnOrderlyEndLeavesNoScratchFiles) {
    writeModuleProfile();
    const std::string level = "/dev/shm" + pointerShm;
    auto runOnce = [&] {
        WriteFile(log, "");
        Zeplo z({"/N"}, env, errFile);
        EXPECT_TRUE(WaitFor([&] { return logged("init") || !z.running(); })) << z.err();
        EXPECT_TRUE(Exists(semaphoreFile()));
        // The pointer level is opened by a thread of its own.
        EXPECT_TRUE(WaitFor([&] { return Exists(level); }, std::chrono::seconds(10)));
        z.signal(SIGTERM);
        EXPECT_TRUE(z.wait().exited) << z.err();
    };
    runOnce();
    EXPECT_FALSE(Exists(ini + ".lock"));
    EXPECT_FALSE(Exists(semaphoreFile()));
    EXPECT_FALSE(Exists(level));

    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    pid_t user = fork();
    if (user == 0) {
        close(ready[0]);
        close(release[1]);
        setenv("ZPM_POINTER_SHM", pointerShm.c_str(), 1);
        WinQuerySysValue(HWND_DESKTOP, SV_POINTERLEVEL);
        char c = 1;
        if (write(ready[1], &c, 1) != 1) _exit(2);
        while (read(release[0], &c, 1) > 0) {
        }
        std::exit(0);  // an orderly end of its own
    }
    close(ready[1]);
    close(release[0]);
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    runOnce();
    EXPECT_TRUE(Exists(level)) << "removed under another process that uses it";
    close(release[1]);
    ASSERT_EQ(waitpid(user, nullptr, 0), user);
    EXPECT_FALSE(Exists(level)) << "the last user left it behind";
}

}  // namespace
