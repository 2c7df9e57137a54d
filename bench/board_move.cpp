// The board work of one move on a 12 by 12 board with blocks and bubbles (a six-dot
// chain removed, the fall, the refill and its deadlock check), without drawing: with the
// pieces on screen following the rules, as the play scene runs it, and the rules alone,
// as the simulator runs them; and the deadlock check alone on a 12 by 12 board where
// every dot must be looked at.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>

#include "app/app.h"
#include "bench_support.h"
#include "core/board_state.h"
#include "engine/runtime.h"
#include "play/board.h"
#include "meta/level.h"

namespace {

constexpr int kEdge = 12;
const int kBlockCells[] = {27, 34, 75, 80, 113, 118};
const int kBubbleCells[] = {5, 6, 7, 8, 60, 61, 62, 100, 101, 102, 134, 135};
// The chain runs along the bottom row, so every column above it falls.
constexpr int kChainRow = kEdge;

nlohmann::json benchLevel() {
    nlohmann::json blocks = nlohmann::json::array();
    for (int cell : kBlockCells)
        for (int k = 0; k < glimmerly::BoardState::kMaxBlockThickness; ++k) blocks.push_back(cell);
    return {{"name", "bench"}, {"columns", kEdge}, {"rows", kEdge}, {"star_thresholds", {1, 2, 3}}, {"blocks", blocks}};
}

glimmerly::ChainCells bottomChain() {
    glimmerly::ChainCells chain;
    for (int column = 1; column <= 6; ++column) chain.push_back((kChainRow - 1) * kEdge + column);
    return chain;
}

// Puts back the bubbles that the moves wore away (the chain's row is clear of the blocks).
void restoreObstacles(glimmerly::BoardState& board) {
    for (int cell : kBubbleCells)
        while (board.addBubbleLayer(cell)) {
        }
}

// The move itself: what the finger-lift step asks of the board for a plain chain.
void playMove(glimmerly::BoardState& board) {
    auto removed = board.removeAllInSequence(bottomChain(), 100);
    auto collected = board.dropToFillInGaps();
    board.newDotsToFillInGaps(std::nullopt, true);
    bool deadlocked = board.isBoardDeadLocked();
    benchmark::DoNotOptimize(removed);
    benchmark::DoNotOptimize(collected);
    benchmark::DoNotOptimize(deadlocked);
}

// A headless app on its own documents directory, started like the game.
struct BenchApp {
    BenchApp() {
        runtime = std::make_unique<engine::Runtime>(bench_support::headlessOptions(documents.path()));
        glimmerly::AppOptions appOptions;
        appOptions.seed = 7;
        app = std::make_unique<glimmerly::App>(*runtime, appOptions);
        app->start();
        runtime->step(1000);
        app->currentLevel = app->level->create(benchLevel());
        app->inPlay = true;
        board = engine::Group::create(&runtime->stage());
        app->board->begin(*board);
        app->board->state().placeObstacles();
    }
    ~BenchApp() {
        app.reset();
        runtime.reset();
    }

    bench_support::Documents documents;
    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<glimmerly::App> app;
    std::shared_ptr<engine::Group> board;
};

void BM_BoardMove(benchmark::State& state) {
    BenchApp bench;
    auto& rules = bench.app->board->state();
    restoreObstacles(rules);
    rules.reshuffleBoard(false);
    for (auto _ : state) {
        state.PauseTiming();
        // Let the previous move's animations finish, so every move starts alike.
        bench.runtime->step(1000);
        restoreObstacles(rules);
        state.ResumeTiming();
        playMove(rules);
    }
}
BENCHMARK(BM_BoardMove)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_BoardMoveRulesAlone(benchmark::State& state) {
    const auto level = glimmerly::buildLevelSpec(benchLevel(), {});
    std::mt19937 random(7);
    glimmerly::BoardState rules(*level, random);
    rules.placeObstacles();
    restoreObstacles(rules);
    rules.reshuffleBoard(false);
    for (auto _ : state) {
        state.PauseTiming();
        restoreObstacles(rules);
        state.ResumeTiming();
        playMove(rules);
    }
}
BENCHMARK(BM_BoardMoveRulesAlone)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_IsBoardDeadLocked(benchmark::State& state) {
    auto entry = benchLevel();
    entry.erase("blocks");
    const auto level = glimmerly::buildLevelSpec(entry, {});
    std::mt19937 random(7);
    glimmerly::BoardState rules(*level, random);
    // A chequered board: no two neighbours share a colour, so every dot is looked at.
    for (int row = 1; row <= kEdge; ++row)
        for (int column = 1; column <= kEdge; ++column)
            rules.placeDot(rules.getMatrixIndex(column, row), (column + row) % 2 + 1);
    for (auto _ : state) benchmark::DoNotOptimize(rules.isBoardDeadLocked());
}
BENCHMARK(BM_IsBoardDeadLocked)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
