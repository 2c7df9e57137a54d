// One hour of idle engine time with the lives clock's kind of timer (1000 ms, repeating):
// stepped in 60 fps frames as the driver does, and in one step.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "bench_support.h"
#include "engine/runtime.h"

namespace {

constexpr double kHourMs = 3'600'000;
constexpr double kFrameMs = 1000.0 / 60;

struct IdleRuntime {
    IdleRuntime() {
        runtime = std::make_unique<engine::Runtime>(bench_support::headlessOptions(documents.path()));
        engine::timer::performWithDelay(1000, [this](int) { ++ticks; }, 0);
    }
    bench_support::Documents documents;
    std::unique_ptr<engine::Runtime> runtime;
    long ticks = 0;
};

void BM_HourInFrames(benchmark::State& state) {
    IdleRuntime idle;
    for (auto _ : state) {
        for (double t = 0; t < kHourMs; t += kFrameMs) idle.runtime->step(kFrameMs);
    }
    state.counters["ticks/hour"] = benchmark::Counter(double(idle.ticks) / state.iterations());
}
BENCHMARK(BM_HourInFrames)->Unit(benchmark::kMillisecond);

void BM_HourInOneStep(benchmark::State& state) {
    IdleRuntime idle;
    for (auto _ : state) idle.runtime->step(kHourMs);
    state.counters["ticks/hour"] = benchmark::Counter(double(idle.ticks) / state.iterations());
}
BENCHMARK(BM_HourInOneStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
