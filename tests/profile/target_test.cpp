// target_test.cpp — what the profile path may point at.  Only a regular file
// is read, and only a regular file of this user's is ever replaced; a link
// to a device, a link to nothing, a FIFO, an endless or oversized file is
// refused with one line on stderr, promptly, and left exactly as it was.
// Each case runs in a child with an alarm, so a read that blocks or never
// ends fails the case instead of hanging the suite.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>

#include "fixture.h"

namespace {

struct Object {
    mode_t type;
    ino_t ino;
};

std::optional<Object> Lstat(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return std::nullopt;
    return Object{st.st_mode & S_IFMT, st.st_ino};
}

// A character device of our own where we may make one, else the system's.
std::string Device(const std::string& dir, const char* name, unsigned minor) {
    std::string own = dir + "/" + name;
    if (mknod(own.c_str(), S_IFCHR | 0666, makedev(1, minor)) == 0) return own;
    return std::string("/dev/") + name;
}

struct Case {
    const char* what;
    // Makes what USER_INI names; returns the object that must stay as it is.
    std::function<std::string(const std::string& dir, const std::string& ini)> make;
    bool readable;  // the read itself may succeed (only the write is refused)
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class ProfileTarget : public ProfileFile, public ::testing::WithParamInterface<Case> {};

TEST_P(ProfileTarget, IsRefusedPromptlyAndLeftAlone) {
    const Case& c = GetParam();
    const std::string kept = c.make(dir_, path_);
    const auto before = Lstat(kept);
    ASSERT_TRUE(before) << kept;
    const std::string errPath = dir_ + "/stderr.txt";
    pid_t pid = fork();
    if (pid == 0) {
        alarm(10);
        int fd = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 2);
        bool readOk = Read("ZEPLO", "A").has_value() || Read("ZEPLO", nullptr).has_value();
        bool wrote = Write("ZEPLO", "A", {1});
        std::_Exit((readOk ? 1 : 0) | (wrote ? 2 : 0));
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    std::string err;
    if (FILE* f = std::fopen(errPath.c_str(), "r")) {
        char buf[4096];
        err.assign(buf, std::fread(buf, 1, sizeof buf, f));
        std::fclose(f);
    }
    ASSERT_TRUE(WIFEXITED(status)) << "hung or crashed (signal " << WTERMSIG(status) << ")";
    EXPECT_FALSE(WEXITSTATUS(status) & 2) << "the write was not refused";
    if (!c.readable) {
        EXPECT_FALSE(WEXITSTATUS(status) & 1) << "the read was not refused";
    }
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(err.rfind("zeplo: cannot ", 0), 0u) << err;
    const auto after = Lstat(kept);
    ASSERT_TRUE(after) << kept << " is gone";
    EXPECT_EQ(after->type, before->type) << kept << " was replaced";
    EXPECT_EQ(after->ino, before->ino) << kept << " was replaced";
    EXPECT_FALSE(Lstat(kept + ".lock")) << "a lock file was made beside " << kept;
}

std::string LinkTo(const std::string& ini, const std::string& target) {
    EXPECT_EQ(symlink(target.c_str(), ini.c_str()), 0);
    return target;
}

const Case kCases[] = {
    {"LinkToNullDevice",
     [](const std::string& dir, const std::string& ini) { return LinkTo(ini, Device(dir, "null", 3)); },
     true},
    {"LinkToZeroDevice",
     [](const std::string& dir, const std::string& ini) { return LinkTo(ini, Device(dir, "zero", 5)); },
     false},
    {"DanglingLink",
     [](const std::string& dir, const std::string& ini) {
         LinkTo(ini, dir + "/nowhere/user.ini");
         return ini;
     },
     false},
    {"Fifo",
     [](const std::string&, const std::string& ini) {
         EXPECT_EQ(mkfifo(ini.c_str(), 0600), 0);
         return ini;
     },
     false},
    {"LinkToFifo",
     [](const std::string& dir, const std::string& ini) {
         std::string fifo = dir + "/fifo";
         EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
         return LinkTo(ini, fifo);
     },
     false},
    {"OversizedFile",
     [](const std::string&, const std::string& ini) {
         int fd = open(ini.c_str(), O_WRONLY | O_CREAT, 0600);
         EXPECT_EQ(ftruncate(fd, 17 << 20), 0);
         close(fd);
         return ini;
     },
     false},
    {"LockFileIsALink",
     [](const std::string& dir, const std::string& ini) {
         std::ofstream(ini) << "[ZEPLO]\nA=00\n";
         EXPECT_EQ(symlink((dir + "/elsewhere").c_str(), (ini + ".lock").c_str()), 0);
         return ini + ".lock";
     },
     true},
};

INSTANTIATE_TEST_SUITE_P(Kinds, ProfileTarget, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.what); });

// Run as root, a file of another user's would be replaced like any other.
TEST_F(ProfileFile, AnotherUsersFileIsReadButNotReplaced) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give a file away";
    writeText("[ZEPLO]\nA=05\n");
    ASSERT_EQ(chown(path_.c_str(), 65534, 65534), 0);
    struct stat before;
    ASSERT_EQ(stat(path_.c_str(), &before), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Read("ZEPLO", "A"), std::vector<uint8_t>{5});
    EXPECT_FALSE(Write("ZEPLO", "A", {1}));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("not this user's"), std::string::npos) << err;
    struct stat after;
    ASSERT_EQ(stat(path_.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(text(), "[ZEPLO]\nA=05\n");
}

}  // namespace
