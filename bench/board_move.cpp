// The board work of one move on a 12 by 12 board with blocks and bubbles (a six-dot
// chain removed, the fall, the refill and its deadlock check), without drawing; and
// the deadlock check alone on a 12 by 12 board where every dot must be looked at.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>

#include "app/app.h"
#include "bench_support.h"
#include "engine/runtime.h"
#include "play/block.h"
#include "play/bubble.h"
#include "play/chain.h"
#include "play/dot.h"
#include "play/gameplay_utils.h"
#include "play/level.h"

namespace {

constexpr int kEdge = 12;
const int kBlockCells[] = {27, 34, 75, 80, 113, 118};
const int kBubbleCells[] = {5, 6, 7, 8, 60, 61, 62, 100, 101, 102, 134, 135};
// The chain runs along the bottom row, so every column above it falls.
constexpr int kChainRow = kEdge;

// A headless app on its own documents directory, started like the game.
struct BenchApp {
    BenchApp() {
        runtime = std::make_unique<engine::Runtime>(bench_support::headlessOptions(documents.path()));
        glimmerly::AppOptions appOptions;
        appOptions.seed = 7;
        app = std::make_unique<glimmerly::App>(*runtime, appOptions);
        app->start();
        runtime->step(1000);

        nlohmann::json entry{{"name", "bench"}, {"columns", kEdge}, {"rows", kEdge}, {"star_thresholds", {1, 2, 3}}};
        app->currentLevel = app->level->create(entry);
        app->currentLevel->blocks.assign(std::begin(kBlockCells), std::end(kBlockCells));
        app->inPlay = true;
        board = engine::Group::create(&runtime->stage());
    }
    ~BenchApp() {
        app.reset();
        runtime.reset();
    }

    // Puts back the blocks and bubbles that the moves wore away.
    void restoreObstacles() {
        for (int cell : kBlockCells) {
            if (app->block->blocks.has(cell)) continue;
            if (auto dot = app->dot->dots.get(cell)) dot->remove(0);
            auto block = app->block->create(*board, {cell});
            for (int k = 0; k < glimmerly::Block::kMaxThickness; ++k) block->incrementThickness();
        }
        for (int cell : kBubbleCells) {
            if (app->bubble->bubbles.has(cell)) continue;
            auto bubble = app->bubble->create(*board, {cell});
            bubble->incrementThickness();
            bubble->incrementThickness();
        }
    }

    bench_support::Documents documents;
    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<glimmerly::App> app;
    std::shared_ptr<engine::Group> board;
};

void BM_BoardMove(benchmark::State& state) {
    BenchApp bench;
    auto& app = *bench.app;
    bench.restoreObstacles();
    app.dot->reshuffleBoard(*bench.board, false);
    for (auto _ : state) {
        state.PauseTiming();
        // Let the previous move's animations finish, so every move starts alike.
        bench.runtime->step(1000);
        bench.restoreObstacles();
        app.chain->dots.clear();
        for (int column = 1; column <= 6; ++column)
            app.chain->dots.push_back(app.dot->getDot(column, kChainRow));
        state.ResumeTiming();

        auto removed = app.dot->remove_all_in_sequence(100);
        auto collected = app.dot->dropToFillInGaps();
        bool deadlocked = app.dot->newDotsToFillInGaps(*bench.board, std::nullopt, true);
        benchmark::DoNotOptimize(removed);
        benchmark::DoNotOptimize(collected);
        benchmark::DoNotOptimize(deadlocked);
    }
}
BENCHMARK(BM_BoardMove)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_IsBoardDeadLocked(benchmark::State& state) {
    BenchApp bench;
    auto& app = *bench.app;
    app.currentLevel->blocks.clear();
    // A chequered board: no two neighbours share a colour, so every dot is looked at.
    for (int row = 1; row <= kEdge; ++row) {
        for (int column = 1; column <= kEdge; ++column) {
            app.currentLevel->color_choice_array = {(column + row) % 2 + 1};
            app.dot->create(*bench.board, {column, row, std::nullopt});
        }
    }
    for (auto _ : state) benchmark::DoNotOptimize(app.dot->isBoardDeadLocked());
}
BENCHMARK(BM_IsBoardDeadLocked)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
