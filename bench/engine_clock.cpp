// One hour of idle engine time with the lives clock's kind of timer (1000 ms, repeating):
// stepped in 60 fps frames as the driver does, and in one step.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "engine/runtime.h"

namespace {

constexpr double kHourMs = 3'600'000;

std::unique_ptr<engine::Runtime> idleRuntime(int& ticks) {
    engine::RuntimeOptions options;
    options.documentsDir = std::filesystem::temp_directory_path() / "glimmerly-bench-clock";
    options.wallStart = 1'700'000'000;
    options.useSecretService = false;
    auto runtime = std::make_unique<engine::Runtime>(options);
    engine::timer::performWithDelay(1000, [&ticks](int) { ++ticks; }, 0);
    return runtime;
}

void BM_HourInFrames(benchmark::State& state) {
    for (auto _ : state) {
        int ticks = 0;
        auto runtime = idleRuntime(ticks);
        for (double t = 0; t < kHourMs; t += 1000.0 / 60) runtime->step(1000.0 / 60);
        benchmark::DoNotOptimize(ticks);
    }
}
BENCHMARK(BM_HourInFrames)->Unit(benchmark::kMillisecond);

void BM_HourInOneStep(benchmark::State& state) {
    for (auto _ : state) {
        int ticks = 0;
        auto runtime = idleRuntime(ticks);
        runtime->step(kHourMs);
        benchmark::DoNotOptimize(ticks);
    }
}
BENCHMARK(BM_HourInOneStep)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
