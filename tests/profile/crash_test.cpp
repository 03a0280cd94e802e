// crash_test.cpp — writers killed in the middle of writing, and writers in
// two processes at once: the file always parses completely and loses nothing.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <sstream>

#include "fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// An empty line, "[SECTION]" or "KEY=" with whole hex bytes.  Checked by
// hand: a regex over a record of thousands of bytes recurses once a byte and
// overflows the stack.
bool IsCleanLine(const std::string& line) {
    auto upper = [](char c) { return c >= 'A' && c <= 'Z'; };
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    auto hex = [&](char c) { return digit(c) || (c >= 'A' && c <= 'F'); };
    if (line.empty()) return true;
    if (line.front() == '[')
        return line.size() > 2 && line.back() == ']' && std::all_of(line.begin() + 1, line.end() - 1, upper);
    size_t eq = line.find('=');
    if (eq == 0 || eq == std::string::npos) return false;
    auto key = [&](char c) { return upper(c) || digit(c); };
    return std::all_of(line.begin(), line.begin() + long(eq), key) && (line.size() - eq - 1) % 2 == 0 &&
           std::all_of(line.begin() + long(eq) + 1, line.end(), hex);
}

class ProfileCrash : public ProfileFile {
protected:
    // Every line is a section or a well-formed record.
    void ExpectCleanFile() {
        std::istringstream in(text());
        std::string line;
        int n = 0;
        while (std::getline(in, line)) {
            ++n;
            EXPECT_TRUE(IsCleanLine(line)) << "line " << n << ": " << line.substr(0, 60);
        }
        EXPECT_GT(n, 0);
    }
};

// A writer is killed with SIGKILL while it rewrites a large record as fast as
// it can; each time the file holds one of the records it wrote, whole.
TEST_F(ProfileCrash, KilledWriterLeavesOldOrNewFile) {
    constexpr size_t kSize = 6000;
    ASSERT_TRUE(Write("KEEP", "SAFE", {0xC0, 0xFF, 0xEE}));
    ASSERT_TRUE(Write("BUSY", "BIG", Bytes(kSize, 0)));
    for (int round = 0; round < 6; ++round) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            for (unsigned i = 1;; ++i) {
                Bytes v(kSize, static_cast<uint8_t>(i));
                PrfWriteProfileData(HINI_USERPROFILE, "BUSY", "BIG", v.data(), kSize);
                PrfWriteProfileData(HINI_USERPROFILE, "BUSY", "COUNT", &i, sizeof i);
            }
        }
        // Let it get some writes done, then kill it wherever it is.
        bool progressed = false;
        for (int i = 0; i < 20000 && !progressed; ++i) {
            auto count = Read("BUSY", "COUNT");
            unsigned c = 0;
            if (count && count->size() == sizeof c) std::memcpy(&c, count->data(), sizeof c);
            progressed = c > static_cast<unsigned>(3 + round * 7);
            usleep(200);
        }
        usleep(static_cast<useconds_t>(round * 350));
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        ASSERT_TRUE(progressed);

        ZpmTestResetProfile();
        ExpectCleanFile();
        EXPECT_EQ(Read("KEEP", "SAFE"), (Bytes{0xC0, 0xFF, 0xEE}));
        auto big = Read("BUSY", "BIG", kSize);
        ASSERT_TRUE(big);
        ASSERT_EQ(big->size(), kSize);
        EXPECT_EQ(std::count(big->begin(), big->end(), (*big)[0]), static_cast<long>(kSize))
            << "one write, whole";
    }
    // The next write clears away what the killed writers left half done.
    ASSERT_TRUE(Write("KEEP", "AFTER", {1}));
    for (const auto& e : std::filesystem::directory_iterator(dir_))
        EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
}

// Two processes writing different keys at the same time lose none of them.
TEST_F(ProfileCrash, ConcurrentWritersKeepEveryKey) {
    constexpr int kKeys = 40;
    std::vector<pid_t> kids;
    for (int p = 0; p < 2; ++p) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            for (int k = 0; k < kKeys; ++k) {
                std::string key = "P" + std::to_string(p) + "K" + std::to_string(k);
                uint8_t v = static_cast<uint8_t>(k);
                if (!PrfWriteProfileData(HINI_USERPROFILE, "RACE", key.c_str(), &v, 1)) _exit(1);
            }
            _exit(0);
        }
        kids.push_back(pid);
    }
    for (pid_t pid : kids) {
        int st = 0;
        waitpid(pid, &st, 0);
        EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
    }
    for (int p = 0; p < 2; ++p) {
        for (int k = 0; k < kKeys; ++k) {
            std::string key = "P" + std::to_string(p) + "K" + std::to_string(k);
            EXPECT_EQ(Read("RACE", key.c_str()), Bytes{static_cast<uint8_t>(k)}) << key;
        }
    }
}

}  // namespace
