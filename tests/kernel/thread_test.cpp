// thread_test.cpp — DosCreateThread, suspension and parking, priorities.
//
// Thread procedures take no argument, so each test talks to its worker
// through the globals below.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "pm/dos.h"
#include "pm/testing_kernel.h"
#include "support.h"
#include "support/blocked.h"

using ktest::Eventually;

namespace {

// Checks thread creation, suspension, priorities and sleeping by watching worker threads from the
// outside. A worker counts its progress in g_steps and loops until g_stop, while the test suspends
// or resumes it and compares counts. The fixture clears the shared globals before a test and
// afterwards stops the worker and waits for it to end, since a leftover worker would disturb the
// next test's counts. The tests read ZpmTestThreadParked as 1 for parked and -1 for ended.
std::atomic<long> g_steps{0};
std::atomic<bool> g_stop{false};
std::atomic<pid_t> g_kernelTid{0};
std::atomic<TID> g_ownTid{0};
std::mutex g_logMu;
std::vector<long> g_log;
HSYSSEM g_sem = 0;
std::atomic<int> g_waitResult{-1};

class Threads : public ::testing::Test {
protected:
    void SetUp() override {
        g_steps = 0;
        g_stop = false;
        g_kernelTid = 0;
        g_ownTid = 0;
        g_waitResult = -1;
        std::lock_guard lk(g_logMu);
        g_log.clear();
    }
    void TearDown() override {
        // The flag goes up before the resume, so a worker still suspended finds it set and leaves
        // its loop. For a running worker the resume merely returns an error, which is ignored.
        g_stop = true;
        if (tid_) {
            DosResumeThread(tid_);
            Eventually([&] { return ZpmTestThreadParked(tid_) == -1; });
        }
    }
    // Keeps the id in tid_ for TearDown, so a test can have just one worker to clean up.
    TID start(PFNTHREAD fn, USHORT stack = 4096) {
        EXPECT_EQ(DosCreateThread(fn, &tid_, stack), NO_ERROR);
        return tid_;
    }
    TID tid_ = 0;
};

// Logs each step after a short sleep: the log shows whether a resumed
// thread goes on from where it stopped.
void SleepyCounter() {
    PIDINFO pi;
    DosGetPID(&pi);
    g_ownTid = pi.tid;
    while (!g_stop) {
        DosSleep(1);
        // n is the count before the increment, so the first entry is 0 and entry i must equal i; a
        // lost or repeated step breaks that match.
        long n = g_steps++;
        std::lock_guard lk(g_logMu);
        g_log.push_back(n);
    }
}

// Takes the system lock over and over, nothing else.
void LockSpinner() {
    // The kernel's own thread id, needed by WaitUntilBlocked and sched_getscheduler; the Dos calls
    // take the TID instead.
    g_kernelTid = static_cast<pid_t>(syscall(SYS_gettid));
    while (!g_stop) {
        ZpmTestHoldSystemLock();
        ++g_steps;
        ZpmTestReleaseSystemLock();
    }
}

// Sets the semaphore again after each wait, so one clear from the test yields one step and the
// next wait blocks.
void SemWaiter() {
    while (!g_stop) {
        g_waitResult = DosSemWait(g_sem, SEM_INDEFINITE_WAIT);
        ++g_steps;
        DosSemSet(g_sem);
    }
}

// The count tells where the worker is: 1 means at or in the long sleep, 2 means past it.
void LongSleeper() {
    ++g_steps;
    DosSleep(300);
    ++g_steps;
    while (!g_stop) DosSleep(5);
}

void BigStackUser() {
    g_kernelTid = static_cast<pid_t>(syscall(SYS_gettid));
    volatile char big[256 * 1024];
    // One write in each 4096 bytes, 64 in all, makes the stack really used; volatile keeps the
    // writes from being dropped. Only a large enough stack lets the worker reach its step.
    for (size_t i = 0; i < sizeof big; i += 4096) big[i] = 1;
    ++g_steps;
    while (!g_stop) DosSleep(5);
}

TEST_F(Threads, ThreadIdsAreSmallAndTheMainThreadIsOne) {
    PIDINFO pi{};
    ASSERT_EQ(DosGetPID(&pi), NO_ERROR);
    EXPECT_EQ(pi.tid, 1);
    EXPECT_EQ(pi.pid, static_cast<PID>(getpid()));
    EXPECT_EQ(pi.pidParent, static_cast<PID>(getppid()));
    TID tid = start(SleepyCounter);
    EXPECT_GT(tid, 1);
    ASSERT_TRUE(Eventually([] { return g_ownTid.load() != 0; }));
    EXPECT_EQ(g_ownTid.load(), tid);
}

TEST_F(Threads, SuspendedThreadMakesNoProgressAndContinuesWhereItStopped) {
    TID tid = start(SleepyCounter);
    ASSERT_TRUE(Eventually([] { return g_steps.load() > 5; }));
    ASSERT_EQ(DosSuspendThread(tid), NO_ERROR);
    EXPECT_EQ(ZpmTestThreadParked(tid), 1);
    long frozen = g_steps.load();
    DosSleep(60);
    EXPECT_EQ(g_steps.load(), frozen);

    ASSERT_EQ(DosResumeThread(tid), NO_ERROR);
    ASSERT_TRUE(Eventually([&] { return g_steps.load() > frozen + 5; }));
    // Stops the worker again so that the log does not grow while it is checked.
    DosSuspendThread(tid);
    std::lock_guard lk(g_logMu);
    for (size_t i = 0; i < g_log.size(); ++i)
        ASSERT_EQ(g_log[i], static_cast<long>(i)) << "a step lost or repeated";
}

// The host suspends its workers from inside a window procedure, holding the
// system lock, while a worker may be waiting for that very lock.
TEST_F(Threads, SuspendingAThreadBlockedOnTheLockWeHoldDoesNotDeadlock) {
    TID tid = start(LockSpinner);
    ASSERT_TRUE(Eventually([] { return g_steps.load() > 100; }));
    // Held twice on purpose: suspending has to let the worker through and then restore a nested
    // hold, which a depth of 1 would not show.
    ZpmTestHoldSystemLock();
    ZpmTestHoldSystemLock();
    EXPECT_TRUE(zpmtest::WaitUntilBlocked(g_kernelTid)) << "it is waiting for the lock now";
    EXPECT_EQ(DosSuspendThread(tid), NO_ERROR);
    EXPECT_EQ(ZpmTestSystemLockDepth(), 2) << "the lock is ours again, at the same depth";
    EXPECT_EQ(ZpmTestThreadParked(tid), 1);
    // With the lock free, only the suspension can keep the worker from counting.
    ZpmTestReleaseSystemLock();
    ZpmTestReleaseSystemLock();
    long frozen = g_steps.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(g_steps.load(), frozen);
    ASSERT_EQ(DosResumeThread(tid), NO_ERROR);
    ASSERT_TRUE(Eventually([&] { return g_steps.load() > frozen + 100; }));
}

TEST_F(Threads, ThreadInSemWaitParksAndItsWaitEndsAfterResume) {
    std::string name = ktest::UniqueSemName("park");
    ASSERT_EQ(DosCreateSem(CSEM_PUBLIC, &g_sem, name.c_str()), NO_ERROR);
    DosSemSet(g_sem);
    TID tid = start(SemWaiter);
    // SemWaiter counts only after its wait returns, so nothing signals that it has begun waiting;
    // the pause gives it time to get there.
    usleep(20000);
    ASSERT_EQ(DosSuspendThread(tid), NO_ERROR);
    EXPECT_EQ(ZpmTestThreadParked(tid), 1);
    DosSemClear(g_sem);
    DosSleep(30);
    EXPECT_EQ(g_steps.load(), 0) << "a parked waiter does not return";
    ASSERT_EQ(DosResumeThread(tid), NO_ERROR);
    ASSERT_TRUE(Eventually([] { return g_steps.load() >= 1; }));
    EXPECT_EQ(g_waitResult.load(), NO_ERROR);
    // The flag must precede the clear. A waiting worker is woken by the clear, and one that sets
    // the semaphore again afterwards sees the flag before it can wait once more.
    g_stop = true;
    DosSemClear(g_sem);
    ASSERT_TRUE(Eventually([&] { return ZpmTestThreadParked(tid) == -1; }));
    // The worker has ended, so TearDown has nothing to resume; the semaphore is closed only now
    // that nobody waits on it.
    tid_ = 0;
    DosCloseSem(g_sem);
}

TEST_F(Threads, ThreadInDosSleepParksAtOnceAndSleepsOutItsTimeAfterResume) {
    TID tid = start(LongSleeper);
    ASSERT_TRUE(Eventually([] { return g_steps.load() == 1; }));
    // Taken after the worker's first step, so part of its 300 ms may already be gone; the bound of
    // 250 allows for that.
    ULONG t0 = DosQueryMilliseconds();
    ASSERT_EQ(DosSuspendThread(tid), NO_ERROR);
    EXPECT_EQ(g_steps.load(), 1) << "parked inside its sleep";
    ASSERT_EQ(DosResumeThread(tid), NO_ERROR);
    ASSERT_TRUE(Eventually([] { return g_steps.load() == 2; }));
    EXPECT_GE(DosQueryMilliseconds() - t0, 250u) << "the rest of the sleep was kept";
}

TEST_F(Threads, ThreadSuspendedBeforeItRanStartsOnlyWhenResumed) {
    TID tid = start(SleepyCounter);
    ASSERT_EQ(DosSuspendThread(tid), NO_ERROR);
    DosSleep(30);
    EXPECT_EQ(g_steps.load(), 0);
    DosResumeThread(tid);
    ASSERT_TRUE(Eventually([] { return g_steps.load() > 0; }));
}

TEST_F(Threads, SuspendAndResumeErrors) {
    PIDINFO pi;
    DosGetPID(&pi);
    EXPECT_EQ(DosSuspendThread(pi.tid), ERROR_INVALID_THREADID) << "self";
    EXPECT_EQ(DosSuspendThread(60000), ERROR_INVALID_THREADID) << "unknown";
    EXPECT_EQ(DosResumeThread(60000), ERROR_INVALID_THREADID);
    TID tid = start(SleepyCounter);
    EXPECT_EQ(DosResumeThread(tid), ERROR_NOT_FROZEN);
    ASSERT_EQ(DosSuspendThread(tid), NO_ERROR);
    // Suspensions do not nest: the second is refused, and a single resume sets the thread running.
    EXPECT_EQ(DosSuspendThread(tid), ERROR_ALREADY_SUSPENDED);
    EXPECT_EQ(DosResumeThread(tid), NO_ERROR);
    EXPECT_EQ(DosResumeThread(tid), ERROR_NOT_FROZEN);
    EXPECT_EQ(DosCreateThread(nullptr, &tid, 4096), ERROR_INVALID_PARAMETER);
}

TEST_F(Threads, TinyStackRequestsAreRaised) {
    // Asks for 2048 bytes while the worker touches 256 KB, so its step proves that the request was
    // raised.
    start(BigStackUser, 2048);
    ASSERT_TRUE(Eventually([] { return g_steps.load() == 1; }));
}

TEST_F(Threads, IdleTimeClassIsSchedIdle) {
    TID tid = start(BigStackUser);
    ASSERT_TRUE(Eventually([] { return g_steps.load() == 1; }));
    ASSERT_EQ(DosSetPrty(PRTYS_THREAD, PRTYC_IDLETIME, 20, tid), NO_ERROR);
    // g_kernelTid is stored before the step is counted, so it is valid once the count is 1.
    EXPECT_EQ(sched_getscheduler(g_kernelTid), SCHED_IDLE);
    if (DosSetPrty(PRTYS_THREAD, PRTYC_REGULAR, 0, tid) == NO_ERROR) {  // unprivileged users may not go back
        EXPECT_EQ(sched_getscheduler(g_kernelTid), SCHED_OTHER);
    }
    EXPECT_EQ(DosSetPrty(PRTYS_THREAD, PRTYC_IDLETIME, 0, 60000), ERROR_INVALID_THREADID);
    EXPECT_EQ(DosSetPrty(PRTYS_THREAD, 9, 0, tid), ERROR_INVALID_PARAMETER);
}

TEST_F(Threads, SleepCostsNoProcessorTime) {
    timespec a{}, b{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &a);
    ULONG t0 = DosQueryMilliseconds();
    EXPECT_EQ(DosSleep(40), NO_ERROR);
    EXPECT_GE(DosQueryMilliseconds() - t0, 40u);
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &b);
    // Processor time of this thread in milliseconds; a busy loop of 40 ms would use about 40 and
    // miss the limit of 20.
    EXPECT_LT((b.tv_sec - a.tv_sec) * 1e3 + (b.tv_nsec - a.tv_nsec) / 1e6, 20.0);
    EXPECT_EQ(DosSleep(0), NO_ERROR);
}

// DosSleep inside a window procedure lets other threads use the platform.
TEST_F(Threads, SleepReleasesTheSystemLock) {
    ZpmTestHoldSystemLock();
    std::atomic<bool> got{false};
    std::thread other([&] {
        ZpmTestHoldSystemLock();
        got = true;
        ZpmTestReleaseSystemLock();
    });
    // The other thread can get the lock only while DosSleep has let go of it. The loop ends at
    // once on success and gives up after 2000 sleeps of 5 ms, about 10 seconds.
    for (int i = 0; i < 2000 && !got; ++i) DosSleep(5);
    EXPECT_TRUE(got.load());
    EXPECT_EQ(ZpmTestSystemLockDepth(), 1);
    // Released before the join: if the other thread never got the lock, it is still waiting for it
    // and the join would hang.
    ZpmTestReleaseSystemLock();
    other.join();
}

}  // namespace
