// Simulated plays of a level by the board's rules alone, on one core: a 20-move level on
// 8 by 8 played to its decision by each bot (the greedy bot is the one held to 2,000
// plays a second). Plays per second are the items per second.

#include <benchmark/benchmark.h>

#include <random>

#include "core/bots.h"
#include "core/simulator.h"
#include "meta/level.h"

namespace {

const nlohmann::json kLevel = {{"name", "Twenty moves"},
                               {"columns", 8},
                               {"rows", 8},
                               {"moves_limit", 20},
                               {"objectives", {{{"type", 1}, {"targetValue", 400}}}},
                               {"star_thresholds", {100, 200, 300}}};

void BM_SimulatedPlay(benchmark::State& state, const char* botName) {
    const auto level = glimmerly::buildLevelSpec(kLevel, {});
    glimmerly::Simulator simulator(*level, {});
    std::uint32_t seed = 1;
    int moves = 0;
    for (auto _ : state) {
        std::mt19937 random(seed);
        auto bot = glimmerly::makeBot(botName, seed++);
        auto play = simulator.play(random, [&](const glimmerly::PlayView& view) { return bot->choose(view); });
        moves += play.movesMade;
        benchmark::DoNotOptimize(play.score);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["moves_per_play"] = benchmark::Counter(moves / static_cast<double>(state.iterations()));
}
BENCHMARK_CAPTURE(BM_SimulatedPlay, random, "random")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SimulatedPlay, greedy, "greedy")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SimulatedPlay, objectives, "objectives")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SimulatedPlay, lookahead, "lookahead")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
