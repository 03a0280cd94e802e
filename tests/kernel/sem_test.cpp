// sem_test.cpp — system semaphores: names, set/clear/wait, time-outs, and
// the life of a name across real processes (create, open, kill -9).
#include <gtest/gtest.h>
#include <time.h>

#include <atomic>
#include <thread>

#include "pm/dos.h"
#include "support.h"
#include "support/blocked.h"

using ktest::Child;
using ktest::UniqueSemName;

namespace {

double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

TEST(Semaphore, NamesAreCaseInsensitiveAndMustBeSemNames) {
    std::string name = UniqueSemName("case");
    HSYSSEM h = 0, o = 0;
    ASSERT_EQ(DosCreateSem(CSEM_PUBLIC, &h, name.c_str()), NO_ERROR);
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(DosOpenSem(&o, lower.c_str()), NO_ERROR);
    EXPECT_EQ(DosCreateSem(CSEM_PUBLIC, &o, lower.c_str()), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(DosCloseSem(o), NO_ERROR);
    EXPECT_EQ(DosCloseSem(h), NO_ERROR);

    for (const char* bad : {"", "\\SEM\\", "INPUT.SEM", "\\QUEUES\\X", "/SEM/X"})
        EXPECT_EQ(DosCreateSem(CSEM_PUBLIC, &h, bad), ERROR_INVALID_NAME) << bad;
    EXPECT_EQ(DosCreateSem(CSEM_PUBLIC, &h, nullptr), ERROR_INVALID_NAME);
}

TEST(Semaphore, OpenNeedsALiveCreatorAndCloseEndsIt) {
    std::string name = UniqueSemName("life");
    HSYSSEM h = 0, o = 0;
    EXPECT_EQ(DosOpenSem(&o, name.c_str()), ERROR_SEM_NOT_FOUND);
    ASSERT_EQ(DosCreateSem(CSEM_PUBLIC, &h, name.c_str()), NO_ERROR);
    ASSERT_EQ(DosOpenSem(&o, name.c_str()), NO_ERROR);
    EXPECT_EQ(DosCloseSem(o), NO_ERROR);
    EXPECT_EQ(DosCloseSem(h), NO_ERROR);
    EXPECT_EQ(DosOpenSem(&o, name.c_str()), ERROR_SEM_NOT_FOUND);
    ASSERT_EQ(DosCreateSem(CSEM_PUBLIC, &h, name.c_str()), NO_ERROR);
    EXPECT_EQ(DosCloseSem(h), NO_ERROR);
}

// The creator's close ends the semaphore even while another handle of the
// same process is still open; that handle stays harmless to use.
TEST(Semaphore, CreatorCloseEndsItWhileOtherHandlesRemain) {
    std::string name = UniqueSemName("retire");
    HSYSSEM h = 0, o = 0, again = 0;
    ASSERT_EQ(DosCreateSem(CSEM_PUBLIC, &h, name.c_str()), NO_ERROR);
    ASSERT_EQ(DosOpenSem(&o, name.c_str()), NO_ERROR);
    DosSemSet(o);
    EXPECT_EQ(DosSemWait(h, 0), ERROR_SEM_TIMEOUT) << "both handles are one semaphore";
    ASSERT_EQ(DosCloseSem(h), NO_ERROR);
    EXPECT_EQ(DosOpenSem(&again, name.c_str()), ERROR_SEM_NOT_FOUND);
    EXPECT_EQ(DosSemClear(o), NO_ERROR);
    EXPECT_EQ(DosSemWait(o, 0), NO_ERROR);
    ASSERT_EQ(DosCreateSem(CSEM_PUBLIC, &again, name.c_str()), NO_ERROR) << "the name is free";
    DosSemSet(o);
    EXPECT_EQ(DosSemWait(again, 0), NO_ERROR) << "the old handle does not reach the new semaphore";
    EXPECT_EQ(DosCloseSem(o), NO_ERROR);
    EXPECT_EQ(DosCloseSem(again), NO_ERROR);
}

TEST(Semaphore, StaleHandlesAreErrors) {
    std::string name = UniqueSemName("stale");
    HSYSSEM h = 0;
    ASSERT_EQ(DosCreateSem(CSEM_PUBLIC, &h, name.c_str()), NO_ERROR);
    ASSERT_EQ(DosCloseSem(h), NO_ERROR);
    for (HSEM bad : {h, HSEM{0}, HSEM{0xDEADBEEF}}) {
        EXPECT_EQ(DosSemSet(bad), ERROR_INVALID_HANDLE);
        EXPECT_EQ(DosSemClear(bad), ERROR_INVALID_HANDLE);
        EXPECT_EQ(DosSemWait(bad, 0), ERROR_INVALID_HANDLE);
        EXPECT_EQ(DosCloseSem(bad), ERROR_INVALID_HANDLE);
    }
}

TEST(Semaphore, WaitReturnsAtOnceWhenClearAndTimesOutWhenSet) {
    std::string name = UniqueSemName("wait");
    HSYSSEM h = 0;
    ASSERT_EQ(DosCreateSem(CSEM_PUBLIC, &h, name.c_str()), NO_ERROR);
    EXPECT_EQ(DosSemWait(h, SEM_IMMEDIATE_RETURN), NO_ERROR) << "a new semaphore is clear";
    DosSemSet(h);
    EXPECT_EQ(DosSemWait(h, SEM_IMMEDIATE_RETURN), ERROR_SEM_TIMEOUT);

    // A 40 ms wait lasts at least 40 ms and sleeps in the kernel.
    double cpu0 = ThreadCpuMs();
    ULONG t0 = DosQueryMilliseconds();
    EXPECT_EQ(DosSemWait(h, 40), ERROR_SEM_TIMEOUT);
    EXPECT_GE(DosQueryMilliseconds() - t0, 40u);
    EXPECT_LT(ThreadCpuMs() - cpu0, 20.0);

    DosSemClear(h);
    EXPECT_EQ(DosSemWait(h, 40), NO_ERROR);
    DosCloseSem(h);
}

TEST(Semaphore, ClearOnAnotherThreadEndsAnIndefiniteWait) {
    std::string name = UniqueSemName("thread");
    HSYSSEM h = 0, o = 0;
    ASSERT_EQ(DosCreateSem(CSEM_PUBLIC, &h, name.c_str()), NO_ERROR);
    ASSERT_EQ(DosOpenSem(&o, name.c_str()), NO_ERROR);
    DosSemSet(h);
    std::atomic<int> result{-1};
    std::atomic<pid_t> tid{0};
    std::thread waiter([&] {
        tid = zpmtest::ThisThreadId();
        result = DosSemWait(o, SEM_INDEFINITE_WAIT);
    });
    EXPECT_TRUE(ktest::Eventually([&] { return tid.load() != 0; }));
    EXPECT_TRUE(zpmtest::WaitUntilBlocked(tid));
    EXPECT_EQ(result.load(), -1);
    DosSemClear(h);
    waiter.join();
    EXPECT_EQ(result.load(), NO_ERROR);
    DosCloseSem(o);
    DosCloseSem(h);
}

// A clear followed by a new set before the waiter runs still ends the wait:
// the idle watcher must not miss input that came in between.
TEST(Semaphore, ClearThenSetWhileWaitingStillCounts) {
    std::string name = UniqueSemName("pulse");
    HSYSSEM h = 0;
    ASSERT_EQ(DosCreateSem(CSEM_PUBLIC, &h, name.c_str()), NO_ERROR);
    DosSemSet(h);
    std::atomic<pid_t> tid{0};
    std::atomic<int> result{-1};
    std::thread waiter([&] {
        tid = zpmtest::ThisThreadId();
        result = DosSemWait(h, 30000);
    });
    EXPECT_TRUE(ktest::Eventually([&] { return tid.load() != 0; }));
    EXPECT_TRUE(zpmtest::WaitUntilBlocked(tid));
    DosSemClear(h);
    DosSemSet(h);
    waiter.join();
    EXPECT_EQ(result.load(), NO_ERROR);
    DosCloseSem(h);
}

// A clear that finds nobody waiting skips the wake-up; one that comes while
// the waiter is on its way into the wait must still end it.  Ping-pong with
// the clear racing the waiter's entry, many times.
TEST(Semaphore, EveryClearReachesAWaiterOnItsWayIn) {
    std::string name = UniqueSemName("race");
    HSYSSEM h = 0;
    ASSERT_EQ(DosCreateSem(CSEM_PUBLIC, &h, name.c_str()), NO_ERROR);
    constexpr int kRounds = 2000;
    std::atomic<int> armed{-1}, failures{0};
    std::thread waiter([&] {
        for (int i = 0; i < kRounds; ++i) {
            DosSemSet(h);
            armed = i;
            if (DosSemWait(h, 20000) != NO_ERROR) ++failures;
        }
    });
    for (int i = 0; i < kRounds; ++i) {
        while (armed.load() < i) std::this_thread::yield();
        DosSemClear(h);
    }
    waiter.join();
    EXPECT_EQ(failures.load(), 0) << "a clear was lost";
    DosCloseSem(h);
}

// The time of the last clear, by whichever process: on the millisecond
// clock, rounded up; creating counts as a clear, setting does not.
TEST(Semaphore, ClearTimeIsTheLastClearByAnyProcess) {
    std::string name = UniqueSemName("cleared");
    HSYSSEM h = 0;
    ULONG at = 0;
    ULONG t0 = DosQueryMilliseconds();
    ASSERT_EQ(DosCreateSem(CSEM_PUBLIC, &h, name.c_str()), NO_ERROR);
    ULONG t1 = DosQueryMilliseconds();
    ASSERT_EQ(DosQuerySemClearTime(h, &at), NO_ERROR);
    EXPECT_GE(LONG(at - t0), 0);
    EXPECT_LE(LONG(at - t1), 1);
    const ULONG created = at;

    auto later = [](ULONG t, ULONG ms) {
        return ktest::Eventually([&] { return LONG(DosQueryMilliseconds() - t) >= LONG(ms); });
    };
    ASSERT_TRUE(later(t1, 5));
    DosSemSet(h);
    ASSERT_EQ(DosQuerySemClearTime(h, &at), NO_ERROR);
    EXPECT_EQ(at, created) << "a set is no clear";

    ULONG t2 = DosQueryMilliseconds();
    {
        Child clearer({ZPM_KERNEL_HELPER, "sem-open-clear", name});
        EXPECT_EQ(clearer.readLine(), "open 0 clear 0 close 0");
    }
    ULONG t3 = DosQueryMilliseconds();
    ASSERT_EQ(DosQuerySemClearTime(h, &at), NO_ERROR);
    EXPECT_GE(LONG(at - t2), 0) << "the other process's clear";
    EXPECT_LE(LONG(at - t3), 1);
    EXPECT_GT(LONG(at - created), 0);

    EXPECT_EQ(DosQuerySemClearTime(h, nullptr), ERROR_INVALID_PARAMETER);
    DosCloseSem(h);
    EXPECT_EQ(DosQuerySemClearTime(h, &at), ERROR_INVALID_HANDLE);
}

TEST(Semaphore, LivesAcrossProcessesAndDiesWithItsCreator) {
    std::string name = UniqueSemName("procs");
    Child creator({ZPM_KERNEL_HELPER, "sem-create-wait", name});
    ASSERT_EQ(creator.readLine(), "create 0");
    ASSERT_EQ(creator.readLine(), "ready");

    // A second create, here and in another process, finds it taken.
    HSYSSEM h = 0;
    EXPECT_EQ(DosCreateSem(CSEM_PUBLIC, &h, name.c_str()), ERROR_ALREADY_EXISTS);
    {
        Child second({ZPM_KERNEL_HELPER, "sem-create-hold", name});
        EXPECT_EQ(second.readLine(), "create 183");
    }

    // Another process opens it by name and clears it: the wait ends with 0.
    {
        Child clearer({ZPM_KERNEL_HELPER, "sem-open-clear", name});
        EXPECT_EQ(clearer.readLine(), "open 0 clear 0 close 0");
    }
    std::string waited = creator.readLine();
    ASSERT_EQ(waited.rfind("wait 0 ", 0), 0u) << waited;
    EXPECT_LT(std::stoul(waited.substr(7)), 20000u);

    // Killed with SIGKILL: the name is free again, and cannot be opened.
    creator.killHard();
    HSYSSEM o = 0;
    EXPECT_EQ(DosOpenSem(&o, name.c_str()), ERROR_SEM_NOT_FOUND);
    {
        Child opener({ZPM_KERNEL_HELPER, "sem-open-clear", name});
        EXPECT_EQ(opener.readLine(), "open 187 clear 6 close 6");
    }
    ASSERT_EQ(DosCreateSem(CSEM_PUBLIC, &h, name.c_str()), NO_ERROR);
    EXPECT_EQ(DosSemWait(h, 0), NO_ERROR) << "taken over clear, not as the dead process left it";
    EXPECT_EQ(DosCloseSem(h), NO_ERROR);
}

// Right after a killed creator is reaped its lock may still be held for a
// moment (the kernel closes a dying process's files late); a restart at
// once must not be told "already exists".
TEST(Semaphore, CreateRightAfterTheCreatorWasKilledSucceeds) {
    std::string name = UniqueSemName("restart");
    for (int round = 0; round < 8; ++round) {
        Child creator({ZPM_KERNEL_HELPER, "sem-create-wait", name});
        ASSERT_EQ(creator.readLine(), "create 0");
        ASSERT_EQ(creator.readLine(), "ready");
        creator.killHard();
        HSYSSEM h = 0;
        ASSERT_EQ(DosCreateSem(CSEM_PUBLIC, &h, name.c_str()), NO_ERROR) << "round " << round;
        ASSERT_EQ(DosCloseSem(h), NO_ERROR);
    }
}

TEST(Semaphore, NamespacesKeepRunsApart) {
    // Whatever namespace the test was started in: an ignored value falls
    // back to no namespace, so the first semaphore is made there.
    const char* given = std::getenv("ZPM_SEM_NAMESPACE");
    const std::string saved = given ? given : "";
    const bool hadOne = given != nullptr;
    unsetenv("ZPM_SEM_NAMESPACE");
    std::string name = UniqueSemName("ns");
    HSYSSEM a = 0, b = 0, o = 0;
    ASSERT_EQ(DosCreateSem(CSEM_PUBLIC, &a, name.c_str()), NO_ERROR);
    const std::string other = "run-" + std::to_string(getpid());
    setenv("ZPM_SEM_NAMESPACE", other.c_str(), 1);
    EXPECT_EQ(DosOpenSem(&o, name.c_str()), ERROR_SEM_NOT_FOUND) << "not visible from another namespace";
    EXPECT_EQ(DosCreateSem(CSEM_PUBLIC, &b, name.c_str()), NO_ERROR);
    EXPECT_EQ(DosCloseSem(b), NO_ERROR);
    setenv("ZPM_SEM_NAMESPACE", "../../etc", 1);  // not a plain word: ignored
    testing::internal::CaptureStderr();
    EXPECT_EQ(DosCreateSem(CSEM_PUBLIC, &b, name.c_str()), ERROR_ALREADY_EXISTS);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("ZPM_SEM_NAMESPACE"), std::string::npos);
    unsetenv("ZPM_SEM_NAMESPACE");
    EXPECT_EQ(DosCloseSem(a), NO_ERROR);
    if (hadOne) setenv("ZPM_SEM_NAMESPACE", saved.c_str(), 1);
}

TEST(Semaphore, SharedFileIsPrivateToTheUser) {
    std::string name = UniqueSemName("mode");
    HSYSSEM h = 0;
    ASSERT_EQ(DosCreateSem(CSEM_PUBLIC, &h, name.c_str()), NO_ERROR);
    int found = 0;
    const char* ns = std::getenv("ZPM_SEM_NAMESPACE");
    std::string prefix =
        "zeplo-" + std::to_string(geteuid()) + "-" + (ns && *ns ? std::string(ns) + "-" : "") + "sem-";
    for (const auto& e : std::filesystem::directory_iterator("/dev/shm")) {
        if (e.path().filename().string().rfind(prefix, 0) != 0) continue;
        struct stat st;
        if (stat(e.path().c_str(), &st) != 0) continue;  // another run's, gone meanwhile
        EXPECT_EQ(st.st_mode & 0777, 0600u) << e.path();
        EXPECT_EQ(st.st_uid, geteuid());
        ++found;
    }
    EXPECT_GE(found, 1);
    DosCloseSem(h);
}

}  // namespace
