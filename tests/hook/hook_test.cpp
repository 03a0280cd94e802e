// The input hook ZEPLOINPUTHOOK, loaded from the built ZEPHOOK.DLL and called
// as the window system calls it, against a real "\SEM\INPUT.SEM" created here
// as the host would, in a semaphore namespace of its own.  Each test loads its own copy of the library (a
// fresh library instance, as in a newly started process) over its own shared segment, so the stored position
// starts at (0, 0) every time.
//
// The window system's answer to WinQueryMsgPos is played by this program: it
// exports its own WinQueryMsgPos, which the library's call binds to first,
// and returns the position of the message being "retrieved".
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "pm/pm.h"

namespace {

POINTL g_msgPos{0, 0};
HAB g_msgPosHab = 0;
int g_msgPosQueries = 0;

}  // namespace

extern "C" PM_API BOOL WinQueryMsgPos(HAB hab, PPOINTL pptl) {
    ++g_msgPosQueries;
    g_msgPosHab = hab;
    *pptl = g_msgPos;
    return TRUE;
}

namespace {

namespace fs = std::filesystem;

constexpr HAB kHab = 0x1234;
constexpr char kSemName[] = "\\SEM\\INPUT.SEM";

// One loaded instance of the hook library.
class HookInstance {
public:
    HookInstance(const fs::path& dir, int n, const std::string& segment) {
        const char* dllDir = std::getenv("ZPM_DLL_DIR");
        fs::path src = fs::path(dllDir ? dllDir : ".") / "ZEPHOOK.DLL";
        copy_ = dir / ("ZEPHOOK-" + std::to_string(n) + ".DLL");
        fs::copy_file(src, copy_, fs::copy_options::overwrite_existing);
        setenv("ZEPHOOK_SHM", segment.c_str(), 1);
        handle_ = dlopen(copy_.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle_ != nullptr) {
            hook_ = reinterpret_cast<PFNINPUTHOOK>(dlsym(handle_, "ZEPLOINPUTHOOK"));
            description_ = static_cast<const char*>(dlsym(handle_, "ZpmDescription"));
        }
    }
    ~HookInstance() {
        if (handle_ != nullptr) dlclose(handle_);
        std::error_code ec;
        fs::remove(copy_, ec);
    }
    HookInstance(const HookInstance&) = delete;
    HookInstance& operator=(const HookInstance&) = delete;

    PFNINPUTHOOK hook() const { return hook_; }
    const char* description() const { return description_; }
    std::string error() const { return handle_ ? "" : dlerror(); }

private:
    fs::path copy_;
    void* handle_ = nullptr;
    PFNINPUTHOOK hook_ = nullptr;
    const char* description_ = nullptr;
};

class HookTest : public ::testing::Test {
protected:
    fs::path dir;
    std::string segment;
    HSYSSEM sem = 0;
    bool haveSem = false;
    std::vector<std::unique_ptr<HookInstance>> instances;
    int loads = 0;  // each instance gets a file of its own

    void SetUp() override {
        char tmpl[] = "/tmp/zephook-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        segment = "/zeplo-hooktest-" + std::to_string(getpid()) + "-" + dir.filename().string();
        // A semaphore namespace of this process's own: no other test and no
        // running zeplo of this user sees the semaphore made here.
        setenv("ZPM_SEM_NAMESPACE", ("hooktest-" + std::to_string(getpid())).c_str(), 1);
        USHORT rc = DosCreateSem(CSEM_PUBLIC, &sem, kSemName);
        if (rc == ERROR_ALREADY_EXISTS) GTEST_SKIP() << "a running zeplo of this user holds \\SEM\\INPUT.SEM";
        ASSERT_EQ(rc, NO_ERROR);
        haveSem = true;
        DosSemSet(sem);
        g_msgPos = {0, 0};
    }

    void TearDown() override {
        instances.clear();
        if (haveSem) DosCloseSem(sem);
        shm_unlink(segment.c_str());
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    PFNINPUTHOOK Load() {
        instances.push_back(std::make_unique<HookInstance>(dir, loads++, segment));
        EXPECT_NE(instances.back()->hook(), nullptr) << instances.back()->error();
        return instances.back()->hook();
    }

    // Calls the hook with one message; true when it cleared the semaphore.
    // The semaphore is set again afterwards.
    bool Deliver(PFNINPUTHOOK hook, USHORT msg, LONG x = 0, LONG y = 0) {
        g_msgPos = {x, y};
        QMSG q{};
        q.hwnd = 77;
        q.msg = msg;
        q.mp1 = MPFROM2SHORT(1, 2);
        q.mp2 = MPFROMLONG(3);
        q.time = 99;
        q.ptl = {x, y};
        QMSG before = q;
        EXPECT_EQ(hook(kHab, &q, PM_REMOVE), FALSE) << "the hook never swallows a message";
        EXPECT_EQ(std::memcmp(&before, &q, sizeof q), 0) << "the hook never changes a message";
        bool cleared = DosSemWait(sem, SEM_IMMEDIATE_RETURN) == NO_ERROR;
        DosSemSet(sem);
        return cleared;
    }

    // The segment as another process sees it.
    POINTL* MapSegment() {
        int fd = shm_open(segment.c_str(), O_RDWR, 0);
        if (fd < 0) return nullptr;
        void* p = mmap(nullptr, sizeof(POINTL), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        close(fd);
        return p == MAP_FAILED ? nullptr : static_cast<POINTL*>(p);
    }
};

struct Step {
    USHORT msg;
    LONG x, y;
    bool clears;
};

struct SequenceCase {
    const char* what;
    std::vector<Step> steps;
};

void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.what; }

class HookSequence : public HookTest, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(HookSequence, ClearsOnlyForRealInput) {
    const SequenceCase& c = GetParam();
    PFNINPUTHOOK hook = Load();
    ASSERT_NE(hook, nullptr);
    for (size_t i = 0; i < c.steps.size(); ++i) {
        const Step& s = c.steps[i];
        EXPECT_EQ(Deliver(hook, s.msg, s.x, s.y), s.clears)
            << c.what << ", step " << i << " (message 0x" << std::hex << s.msg << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Messages, HookSequence,
    ::testing::Values(
        SequenceCase{"first move away from the origin", {{WM_MOUSEMOVE, 5, 7, true}}},
        SequenceCase{"first move at the origin", {{WM_MOUSEMOVE, 0, 0, false}}},
        SequenceCase{"first move with only y off the origin", {{WM_MOUSEMOVE, 0, 1, true}}},
        SequenceCase{"two moves at one position",
                     {{WM_MOUSEMOVE, 40, 30, true}, {WM_MOUSEMOVE, 40, 30, false}}},
        SequenceCase{"moves in x, then y, then back",
                     {{WM_MOUSEMOVE, 40, 30, true},
                      {WM_MOUSEMOVE, 41, 30, true},
                      {WM_MOUSEMOVE, 41, 29, true},
                      {WM_MOUSEMOVE, 41, 29, false},
                      {WM_MOUSEMOVE, 40, 30, true}}},
        SequenceCase{"negative coordinates", {{WM_MOUSEMOVE, -3, -4, true}, {WM_MOUSEMOVE, -3, -4, false}}},
        SequenceCase{
            "key down, repeats and up each clear",
            {{WM_CHAR, 0, 0, true}, {WM_CHAR, 0, 0, true}, {WM_CHAR, 0, 0, true}, {WM_CHAR, 0, 0, true}}},
        SequenceCase{"double-click clears for each press",
                     {{WM_BUTTON1DOWN, 9, 9, true},
                      {WM_BUTTON1UP, 9, 9, false},
                      {WM_BUTTON1DOWN, 9, 9, true},
                      {WM_BUTTON1DBLCLK, 9, 9, false},
                      {WM_BUTTON1UP, 9, 9, false}}},
        SequenceCase{"every button's press, no release or double-click",
                     {{WM_BUTTON2DOWN, 0, 0, true},
                      {WM_BUTTON2UP, 0, 0, false},
                      {WM_BUTTON2DBLCLK, 0, 0, false},
                      {WM_BUTTON3DOWN, 0, 0, true},
                      {WM_BUTTON3UP, 0, 0, false},
                      {WM_BUTTON3DBLCLK, 0, 0, false}}},
        SequenceCase{"other messages never clear",
                     {{WM_NULL, 1, 1, false},
                      {WM_PAINT, 2, 2, false},
                      {WM_TIMER, 3, 3, false},
                      {WM_CLOSE, 4, 4, false},
                      {WM_USER, 5, 5, false},
                      {0x007B, 6, 6, false}}},
        SequenceCase{
            "other messages do not move the stored position",
            {{WM_MOUSEMOVE, 8, 8, true}, {WM_BUTTON1UP, 20, 20, false}, {WM_MOUSEMOVE, 8, 8, false}}}));

TEST_F(HookTest, AsksTheWindowSystemOnlyForMoves) {
    PFNINPUTHOOK hook = Load();
    ASSERT_NE(hook, nullptr);
    g_msgPosQueries = 0;
    Deliver(hook, WM_CHAR);
    Deliver(hook, WM_BUTTON1DOWN);
    EXPECT_EQ(g_msgPosQueries, 0);
    Deliver(hook, WM_MOUSEMOVE, 3, 3);
    EXPECT_EQ(g_msgPosQueries, 1);
    EXPECT_EQ(g_msgPosHab, kHab) << "with the caller's anchor block";
}

TEST_F(HookTest, CarriesItsDescription) {
    Load();
    ASSERT_NE(instances.back()->description(), nullptr);
    EXPECT_STREQ(instances.back()->description(), "Input Hook for Zeplo Screen Saver");
}

TEST_F(HookTest, WithoutTheHostOnlyThePositionIsStored) {
    PFNINPUTHOOK hook = Load();
    ASSERT_NE(hook, nullptr);
    DosCloseSem(sem);
    haveSem = false;
    QMSG q{};
    q.msg = WM_MOUSEMOVE;
    g_msgPos = {12, 34};
    EXPECT_EQ(hook(kHab, &q, PM_REMOVE), FALSE);
    q.msg = WM_CHAR;
    EXPECT_EQ(hook(kHab, &q, PM_REMOVE), FALSE);
    HSEM probe = 0;
    EXPECT_NE(DosOpenSem(&probe, kSemName), NO_ERROR) << "the hook must not create the semaphore";
    POINTL* shared = MapSegment();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->x, 12);
    EXPECT_EQ(shared->y, 34);
    munmap(shared, sizeof(POINTL));
}

TEST_F(HookTest, PositionIsSharedByEveryInstance) {
    // Two instances of the library stand for two processes.
    PFNINPUTHOOK first = Load();
    PFNINPUTHOOK second = Load();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(Deliver(first, WM_MOUSEMOVE, 100, 50));
    EXPECT_FALSE(Deliver(second, WM_MOUSEMOVE, 100, 50)) << "the other process already saw this position";
    EXPECT_TRUE(Deliver(second, WM_MOUSEMOVE, 101, 50));
    EXPECT_FALSE(Deliver(first, WM_MOUSEMOVE, 101, 50));
}

TEST_F(HookTest, PositionLivesWhileAnyInstanceIsLoaded) {
    PFNINPUTHOOK first = Load();
    PFNINPUTHOOK second = Load();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(Deliver(first, WM_MOUSEMOVE, 7, 7));
    instances.erase(instances.begin());
    EXPECT_FALSE(Deliver(second, WM_MOUSEMOVE, 7, 7)) << "the second instance still holds the position";
    PFNINPUTHOOK third = Load();
    EXPECT_FALSE(Deliver(third, WM_MOUSEMOVE, 7, 7)) << "a newcomer joins the running session";
}

TEST_F(HookTest, NewSessionStartsAtTheOrigin) {
    // The last instance gone, the segment goes too; the next session's
    // first move to the old position is a move.
    PFNINPUTHOOK hook = Load();
    ASSERT_NE(hook, nullptr);
    EXPECT_TRUE(Deliver(hook, WM_MOUSEMOVE, 7, 7));
    instances.clear();
    EXPECT_EQ(MapSegment(), nullptr) << "the last user removed the segment";
    hook = Load();
    EXPECT_TRUE(Deliver(hook, WM_MOUSEMOVE, 7, 7));
}

TEST_F(HookTest, LeftoverSegmentOfAnEndedSessionIsReset) {
    // A segment nobody holds (its session was killed) starts at (0, 0).
    int fd = shm_open(segment.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, sizeof(POINTL)), 0);
    close(fd);
    POINTL* left = MapSegment();
    ASSERT_NE(left, nullptr);
    *left = {7, 7};
    PFNINPUTHOOK hook = Load();
    ASSERT_NE(hook, nullptr);
    EXPECT_TRUE(Deliver(hook, WM_MOUSEMOVE, 7, 7)) << "the old position was not taken over";
    munmap(left, sizeof(POINTL));
}

TEST_F(HookTest, SegmentIsPrivateToTheUser) {
    PFNINPUTHOOK hook = Load();
    ASSERT_NE(hook, nullptr);
    Deliver(hook, WM_MOUSEMOVE, 1, 1);
    struct stat sb {};
    ASSERT_EQ(stat(("/dev/shm" + segment).c_str(), &sb), 0);
    EXPECT_EQ(sb.st_mode & 0777, 0600u);
    EXPECT_EQ(sb.st_uid, geteuid());
}

TEST_F(HookTest, SegmentOpenToOthersIsNotTrusted) {
    // Someone made the segment writable by everybody and parked a position
    // there: the hook keeps its own record instead and still sees the move.
    int fd = shm_open(segment.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, sizeof(POINTL)), 0);
    ASSERT_EQ(fchmod(fd, 0666), 0);
    close(fd);
    POINTL* planted = MapSegment();
    ASSERT_NE(planted, nullptr);
    *planted = {55, 66};
    PFNINPUTHOOK hook = Load();
    ASSERT_NE(hook, nullptr);
    EXPECT_TRUE(Deliver(hook, WM_MOUSEMOVE, 55, 66));
    EXPECT_EQ(planted->x, 55);
    EXPECT_FALSE(Deliver(hook, WM_MOUSEMOVE, 55, 66));
    EXPECT_TRUE(Deliver(hook, WM_MOUSEMOVE, 1, 2));
    EXPECT_EQ(planted->x, 55) << "the untrusted segment is left alone";
    munmap(planted, sizeof(POINTL));
}

}  // namespace
