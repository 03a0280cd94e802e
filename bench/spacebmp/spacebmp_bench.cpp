// spacebmp_bench.cpp — what a draw call of ZEPSPC costs on a headless
// 1024 x 768 screen: an ordinary frame (a random number and a counter step,
// every picture already loaded) and a picture frame (one block transfer of
// a picture already in its memory presentation space).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "pm/pm.h"
#include "zeplomod.h"

namespace {

struct Bench {
    HAB hab = 0;
    HWND hwnd = 0;
    HMODULE hmod = 0;
    PFNZEPLODRAW draw = nullptr;
    PFNZEPLOINIT init = nullptr;
    PFNZEPLOTERM term = nullptr;
    BYTE idle = 1, status = 0;
    BYTE scratch[ZEPLO_SCRATCH_SIZE] = {}, reserved[ZEPLO_RESERVED_SIZE] = {};

    // Loads the module with the given delay; draws until all four
    // pictures are loaded.
    explicit Bench(USHORT delay) {
        hab = WinInitialize(0);
        WinCreateMsgQueue(hab, 0);
        WinRegisterClass(hab, "SpcBench", WinDefWindowProc, 0, 0);
        hwnd = WinCreateWindow(HWND_DESKTOP, "SpcBench", "", WS_VISIBLE, 0, 0, 1024, 768, 0, HWND_TOP, 0,
                               nullptr, nullptr);
        const BYTE rec[4] = {BYTE(delay), BYTE(delay >> 8), 0xff, 0xff};
        PrfWriteProfileData(HINI_USERPROFILE, "ZEPSPC", "OPTIONS", rec, sizeof rec);
        char fail[64];
        if (DosLoadModule(fail, sizeof fail, SPC_BENCH_DLL, &hmod) != 0) std::abort();
        DosGetProcAddr(hmod, ZEPLO_EXPORT_DRAW, reinterpret_cast<PFN*>(&draw));
        DosGetProcAddr(hmod, ZEPLO_EXPORT_INIT, reinterpret_cast<PFN*>(&init));
        DosGetProcAddr(hmod, ZEPLO_EXPORT_TERM, reinterpret_cast<PFN*>(&term));
        init(hab, hwnd, scratch, reserved);
        for (int i = 0; i < 200; ++i) Frame(i == 0 ? DF_FIRSTFRAME : 0);
    }
    ~Bench() {
        term(hab, hwnd, scratch, reserved);
        DosFreeModule(hmod);
        WinDestroyWindow(hwnd);
    }
    void Frame(USHORT flags) {
        HPS hps = WinGetPS(hwnd);
        draw(hab, hps, hwnd, &idle, &status, hmod, flags);
        WinReleasePS(hps);
    }
};

void BM_OrdinaryFrame(benchmark::State& state) {
    Bench b(65535);
    for (auto _ : state) b.Frame(0);
}
BENCHMARK(BM_OrdinaryFrame);

void BM_PictureFrame(benchmark::State& state) {
    Bench b(0);
    for (auto _ : state) b.Frame(0);
}
BENCHMARK(BM_PictureFrame);

}  // namespace

int main(int argc, char** argv) {
    setenv("ZPM_DRIVER", "headless", 1);
    setenv("ZPM_SCREEN", "1024x768", 1);
    const std::string ini = "/tmp/spacebmp-bench-" + std::to_string(getpid()) + ".ini";
    setenv("USER_INI", ini.c_str(), 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::remove(ini.c_str());
    return 0;
}
