// kernel_bench.cpp — what the hot kernel paths cost.
//
// The input hook opens, clears and closes "\SEM\INPUT.SEM" on every input
// event; every platform call passes the park point; the host and modules
// read profile records at start-up.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "pm/dos.h"
#include "pm/prf.h"
#include "pm/testing_kernel.h"

namespace {

// The process id keeps simultaneous runs apart, while repeated calls in one process give the same
// name, which lets an open find the semaphore created earlier.
std::string SemName() { return "\\SEM\\ZPMBENCH-" + std::to_string(getpid()) + ".SEM"; }

void BM_HookSignal(benchmark::State& state) {
    HSYSSEM owner = 0;
    // This handle stays open through the loop, so the semaphore exists for every open and the
    // inner close never drops the last reference.
    DosCreateSem(CSEM_PUBLIC, &owner, SemName().c_str());
    for (auto _ : state) {
        HSEM h = 0;
        DosOpenSem(&h, SemName().c_str());
        DosSemClear(h);
        DosCloseSem(h);
    }
    DosCloseSem(owner);
}
BENCHMARK(BM_HookSignal);

// Uses one handle throughout, so the difference from BM_HookSignal is the cost of building the
// name, opening and closing.
void BM_SetClear(benchmark::State& state) {
    HSYSSEM h = 0;
    DosCreateSem(CSEM_PUBLIC, &h, SemName().c_str());
    for (auto _ : state) {
        DosSemSet(h);
        DosSemClear(h);
    }
    DosCloseSem(h);
}
BENCHMARK(BM_SetClear);

void BM_SystemLockWithParkPoint(benchmark::State& state) {
    for (auto _ : state) {
        ZpmTestHoldSystemLock();
        ZpmTestReleaseSystemLock();
    }
}
BENCHMARK(BM_SystemLockWithParkPoint);

void BM_ProfileQuery(benchmark::State& state) {
    std::string path = "/tmp/zpm-bench-" + std::to_string(getpid()) + ".ini";
    // Must precede the first profile call below, so that the keys go to the temporary file.
    setenv("USER_INI", path.c_str(), 1);
    for (int i = 0; i < 20; ++i) {
        unsigned v = static_cast<unsigned>(i);
        PrfWriteProfileData(HINI_USERPROFILE, "ZEPLO", ("KEY" + std::to_string(i)).c_str(), &v, sizeof v);
    }
    for (auto _ : state) {
        unsigned v = 0;
        // The call takes the buffer size here and writes back the length it stored, so it is set
        // afresh each round.
        ULONG cb = sizeof v;
        benchmark::DoNotOptimize(PrfQueryProfileData(HINI_USERPROFILE, "ZEPLO", "KEY10", &v, &cb));
    }
    unlink(path.c_str());
    unlink((path + ".lock").c_str());
}
BENCHMARK(BM_ProfileQuery);

void BM_ProfileWrite(benchmark::State& state) {
    std::string path = "/tmp/zpm-bench-w-" + std::to_string(getpid()) + ".ini";
    setenv("USER_INI", path.c_str(), 1);
    unsigned v = 0;
    for (auto _ : state) {
        // A new value each round means no write repeats the data already stored under the key.
        ++v;
        PrfWriteProfileData(HINI_USERPROFILE, "ZEPLO", "MISCOPTIONS", &v, sizeof v);
    }
    unlink(path.c_str());
    unlink((path + ".lock").c_str());
}
BENCHMARK(BM_ProfileWrite);

}  // namespace

BENCHMARK_MAIN();
