// present_bench.cpp — the x11 driver on a private 1920×1080 Xvfb: presenting
// one small damage rectangle against the whole screen (shared memory and the
// plain socket path), and the processor time of waitEvent over one idle
// second (it must sleep in poll(), not spin).
//
//   build/bench/x11_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <memory>

#include "drivers/x11/x11testing.h"
#include "support/xvfb.h"

namespace {

constexpr int kW = 1920, kH = 1080;

struct Bench {
    std::unique_ptr<zpm::Driver> driver;
    zpm::Surface fb{kW, kH, 0x203040};
};

Bench g_shm, g_plain;

Bench& Open(bool shm) {
    Bench& b = shm ? g_shm : g_plain;
    if (!b.driver) {
        if (shm)
            unsetenv("ZPM_X11_NOSHM");
        else
            setenv("ZPM_X11_NOSHM", "1", 1);
        b.driver = zpm::x11test::OpenDriver();
        zpm::TopLevelInfo saver;
        saver.hwnd = shm ? 1 : 2;
        saver.rect = {0, 0, kW, kH};
        saver.coversScreen = true;
        b.driver->topLevelShown(saver);
    }
    return b;
}

void Present(benchmark::State& state, bool shm, int size) {
    Bench& b = Open(shm);
    if (!b.driver) {
        state.SkipWithError("no X display");
        return;
    }
    int n = 0;
    for (auto _ : state) {
        // A rectangle that moves, so nothing is cached on either side.
        int x = (n * 37) % (kW - size + 1), y = (n * 23) % (kH - size + 1);
        zpm::Rect r = size >= kW ? zpm::Rect{0, 0, kW, kH} : zpm::Rect{x, y, x + size, y + size};
        b.fb.at(r.x0, r.y0) = uint32_t(n);
        b.driver->present(&r, 1, b.fb);
        ++n;
    }
    zpm::x11test::Sync(*b.driver);
    int64_t px = size >= kW ? int64_t(kW) * kH : int64_t(size) * size;
    state.SetBytesProcessed(state.iterations() * px * 4);
}

void BM_PresentSmallRect(benchmark::State& s) { Present(s, s.range(0) != 0, 32); }
void BM_PresentFullScreen(benchmark::State& s) { Present(s, s.range(0) != 0, kW); }
BENCHMARK(BM_PresentSmallRect)->ArgName("shm")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentFullScreen)->ArgName("shm")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

double ProcessCpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// One idle second in waitEvent; the counter is the processor time of the
// whole process in that second.
void BM_IdleWaitOneSecond(benchmark::State& state) {
    Bench& b = Open(true);
    if (!b.driver) {
        state.SkipWithError("no X display");
        return;
    }
    zpm::InputEvent ev;
    while (b.driver->waitEvent(&ev, 50)) {  // the map's own events first
    }
    double cpu = 0;
    for (auto _ : state) {
        double before = ProcessCpuMs();
        b.driver->waitEvent(&ev, 1000);
        cpu += ProcessCpuMs() - before;
    }
    state.counters["cpu_ms_per_s"] = cpu / double(state.iterations());
}
BENCHMARK(BM_IdleWaitOneSecond)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    zpmtest::Xvfb server(kW, kH);
    if (!server.ok()) return 1;
    server.makeCurrent();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_shm.driver.reset();  // before the server goes
    g_plain.driver.reset();
    return 0;
}
