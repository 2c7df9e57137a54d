// Opening the result popup over a level in play: building it and its first frame, as
// the engine's own share (a dry renderer that submits nothing; target under 1 ms) and as
// a whole frame drawn into a 640 by 960 software surface. A replay that beats nothing
// stores nothing; a first win also writes the progress record durably, measured apart.

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <memory>

#include <nlohmann/json.hpp>

#include "app/app.h"
#include "bench_support.h"
#include "engine/render.h"
#include "engine/runtime.h"
#include "lib/popups.h"
#include "meta/level.h"
#include "meta/play_popups.h"
#include "meta/progress.h"
#include "play/level_outcome_step.h"
#include "play/scene_play.h"

namespace {

constexpr double kFrameMs = 1000.0 / 60;

class Game {
public:
    Game() {
        runtime_ = std::make_unique<engine::Runtime>(bench_support::headlessOptions(documents_.path()));
        app_ = std::make_unique<glimmerly::App>(*runtime_, glimmerly::AppOptions{});
        app_->start();
        for (double t = 0; t < 10000 && runtime_->scenes().currentName() != "scene_title"; t += kFrameMs)
            runtime_->step(kFrameMs);
        app_->level->buildCatalogue(nlohmann::json::array({{{"name", "Sunny Meadow"},
                                                            {"columns", 6},
                                                            {"rows", 6},
                                                            {"star_thresholds", {100, 200, 300}}}}));
        app_->progress->setLives(app_->progress->getMaxLives());
        glimmerly::ScenePlay::startLevel(*app_, 1);
        for (double t = 0; t < 10000 && !app_->inPlay; t += kFrameMs) runtime_->step(kFrameMs);
    }
    ~Game() {
        app_.reset();
        runtime_.reset();
    }

    // The outcome step records the won play, then the popup shows it.
    void open(double score) {
        glimmerly::LevelOutcomeStep step(*app_);
        auto outcome = step.settle(*app_->currentLevel, {true, score});
        step.record(*app_->currentLevel, outcome);
        app_->popupResultQuarn->showResult(&runtime_->scenes().current()->view(), outcome, {}, {}, {});
    }
    void close() { app_->popups->popOffAll(); }
    // A best already stored above what the benchmark scores, so opening stores nothing.
    void storeBest() { app_->progress->recordLevelProgress(1, 1'000'000, 3); }
    void forgetBest() { app_->progress->recordLevelProgress(1, 0, 0); }

    engine::Runtime& runtime() { return *runtime_; }

private:
    bench_support::Documents documents_;
    std::unique_ptr<engine::Runtime> runtime_;
    std::unique_ptr<glimmerly::App> app_;
};

template <class Prepare>
void openAndDrawFirstFrame(benchmark::State& state, SDL_Renderer* sdl, Prepare prepare, double score) {
    Game game;
    engine::Renderer renderer(sdl, game.runtime().metrics());
    for (auto _ : state) {
        state.PauseTiming();
        prepare(game);
        state.ResumeTiming();
        game.open(score);
        game.runtime().step(kFrameMs);
        renderer.drawFrame(game.runtime().stage(), game.runtime().native().alerts());
        state.PauseTiming();
        game.close();
        game.runtime().step(kFrameMs);
        state.ResumeTiming();
    }
}

void BM_ResultPopupOpenEngineShare(benchmark::State& state) {
    openAndDrawFirstFrame(state, nullptr, [](Game& game) { game.storeBest(); }, 250);
}
BENCHMARK(BM_ResultPopupOpenEngineShare)->Unit(benchmark::kMicrosecond);

void BM_ResultPopupOpenDrawn(benchmark::State& state) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 640, 960, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    openAndDrawFirstFrame(state, sdl, [](Game& game) { game.storeBest(); }, 250);
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_ResultPopupOpenDrawn)->Unit(benchmark::kMicrosecond);

// A first win: the new best, the level finished and the game network's reports, each
// saved durably before the popup is on screen.
void BM_ResultPopupOpenFirstWinEngineShare(benchmark::State& state) {
    openAndDrawFirstFrame(state, nullptr, [](Game& game) { game.forgetBest(); }, 250);
}
BENCHMARK(BM_ResultPopupOpenFirstWinEngineShare)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
