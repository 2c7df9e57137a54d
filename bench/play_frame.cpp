// The play scene's cost: the frames of the popping frenzy on a 12 by 12 board to the end
// of the level, updated and drawn into a 640 by 960 software surface (median and worst
// against the 16.7 ms of a 60 fps frame), and whole scripted levels played headless
// without drawing (plays per second).

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/app.h"
#include "bench_support.h"
#include "engine/render.h"
#include "engine/runtime.h"
#include "lib/popups.h"
#include "meta/progress.h"
#include "play/dot.h"
#include "meta/level.h"
#include "play/scene_play.h"

namespace {

using nlohmann::json;
constexpr double kFrameMs = 1000.0 / 60;

class BenchGame {
public:
    BenchGame() {
        // Saves are written as the game writes them: away from the frames.
        auto options = bench_support::headlessOptions(documents_.path());
        options.writeInBackground = true;
        runtime_ = std::make_unique<engine::Runtime>(options);
        glimmerly::AppOptions appOptions;
        appOptions.seed = 2024;
        app_ = std::make_unique<glimmerly::App>(*runtime_, appOptions);
        app_->start();
        stepUntil([&] { return runtime_->scenes().currentName() == "scene_title"; });
    }
    ~BenchGame() {
        app_.reset();
        runtime_.reset();
    }

    void catalogue(const json& entry) {
        app_->level->levels.clear();
        app_->level->create(entry);
    }

    // Starts level 1 with lives to spare and steps until it is in play.
    void startLevel() {
        app_->progress->setLives(5);
        glimmerly::ScenePlay::startLevel(*app_, 1);
        stepUntil([&] { return app_->inPlay; });
    }

    // A finger drag through two neighbouring dots of one colour; false when none are found.
    bool playAnyPair() {
        auto& dots = *app_->dot;
        for (const auto& dot : dots.dotsInIndexOrder()) {
            auto right = dots.getDot(dot->column + 1, dot->row);
            auto below = dots.getDot(dot->column, dot->row + 1);
            for (const auto& other : {right, below}) {
                if (!other || other->color != dot->color) continue;
                drag({dot->index, other->index});
                return true;
            }
        }
        return false;
    }

    void drag(const std::vector<int>& cells) {
        auto* scene = glimmerly::ScenePlay::onScreen(*app_);
        auto first = scene->cellCentre(cells.front()).value();
        runtime_->dispatchTouch(engine::TouchPhase::began, first.x, first.y);
        for (std::size_t i = 1; i < cells.size(); ++i) {
            runtime_->step(kFrameMs);
            auto at = scene->cellCentre(cells[i]).value();
            runtime_->dispatchTouch(engine::TouchPhase::moved, at.x, at.y);
        }
        runtime_->step(kFrameMs);
        auto last = scene->cellCentre(cells.back()).value();
        runtime_->dispatchTouch(engine::TouchPhase::ended, last.x, last.y);
    }

    template <class Condition>
    void stepUntil(Condition condition, double maxMs = 60000) {
        for (double t = 0; t < maxMs && !condition(); t += kFrameMs) runtime_->step(kFrameMs);
    }

    engine::Runtime& runtime() { return *runtime_; }
    // As the result's close does: the popup goes, then the scene leaves for the map.
    void closeResult() {
        app_->popups->pop();
        glimmerly::ScenePlay::onScreen(*app_)->levelEnd().close();
        stepUntil([&] { return runtime_->scenes().currentName() == "scene_map"; });
    }

    glimmerly::App& app() { return *app_; }

private:
    bench_support::Documents documents_;
    std::unique_ptr<engine::Runtime> runtime_;
    std::unique_ptr<glimmerly::App> app_;
};

// A big board whose first chain meets the one objective, so that the 39 moves left
// turn into a frenzy of 39 bursts 250 ms apart.
json frenzyLevel() {
    return {{"name", "Frenzy bench"},
            {"columns", 12},
            {"rows", 12},
            {"moves_limit", 40},
            {"bubbles", {50, 51, 62, 63, 74, 75}},
            {"blocks", {1, 12, 133, 144}},
            {"starting_board", {{"14", 1}, {"15", 1}, {"16", 1}}},
            {"objectives", {{{"type", 2}, {"targetValue", 1}}}},
            {"bonusPointsForExtraMoves", 10},
            {"star_thresholds", {10, 20, 30}}};
}

// Every frame from the first burst of the frenzy to a second after the decision: the
// board's teardown, the result and the progress save included.
void BM_FrenzyFrameDrawn(benchmark::State& state) {
    BenchGame game;
    game.catalogue(frenzyLevel());
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 640, 960, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    engine::Renderer renderer(sdl, game.runtime().metrics());
    std::vector<double> frames;
    double worstStep = 0, worstDraw = 0;
    constexpr int kFramesAfterDecision = 60;
    for (auto _ : state) {
        state.PauseTiming();
        game.startLevel();
        game.drag({14, 15, 16});
        auto* scene = glimmerly::ScenePlay::onScreen(game.app());
        game.stepUntil([&] { return scene->levelEnd().frenzyRunning(); }, 2000);
        state.ResumeTiming();
        for (int after = 0; after < kFramesAfterDecision; after += scene->levelEnd().result().has_value()) {
            auto start = std::chrono::steady_clock::now();
            game.runtime().step(kFrameMs);
            auto stepped = std::chrono::steady_clock::now();
            renderer.drawFrame(game.runtime().stage(), game.runtime().native().alerts());
            auto drawn = std::chrono::steady_clock::now();
            frames.push_back(std::chrono::duration<double, std::milli>(drawn - start).count());
            worstStep = std::max(worstStep, std::chrono::duration<double, std::milli>(stepped - start).count());
            worstDraw = std::max(worstDraw, std::chrono::duration<double, std::milli>(drawn - stepped).count());
        }
        state.PauseTiming();
        game.closeResult();
        state.ResumeTiming();
    }
    std::sort(frames.begin(), frames.end());
    auto over = std::count_if(frames.begin(), frames.end(), [](double ms) { return ms > kFrameMs; });
    state.counters["frames"] = static_cast<double>(frames.size());
    state.counters["median_ms"] = frames.empty() ? 0 : frames[frames.size() / 2];
    state.counters["worst_ms"] = frames.empty() ? 0 : frames.back();
    state.counters["worst_step_ms"] = worstStep;
    state.counters["worst_draw_ms"] = worstDraw;
    state.counters["over_budget"] = static_cast<double>(over);
    state.counters["budget_ms"] = kFrameMs;
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_FrenzyFrameDrawn)->Iterations(3)->Unit(benchmark::kMillisecond);

// Two seconds of the title screen at rest (its animations running), drawn into a 640 by
// 960 software surface.
void BM_TitleFrameDrawn(benchmark::State& state) {
    BenchGame game;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 640, 960, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    engine::Renderer renderer(sdl, game.runtime().metrics());
    game.stepUntil([] { return false; }, 3000);  // past the title's opening animations
    std::vector<double> frames;
    for (auto _ : state) {
        for (int i = 0; i < 120; ++i) {
            auto start = std::chrono::steady_clock::now();
            game.runtime().step(kFrameMs);
            renderer.drawFrame(game.runtime().stage(), game.runtime().native().alerts());
            frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
    }
    std::sort(frames.begin(), frames.end());
    state.counters["median_ms"] = frames[frames.size() / 2];
    state.counters["worst_ms"] = frames.back();
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_TitleFrameDrawn)->Iterations(3)->Unit(benchmark::kMillisecond);

// Ten moves of whatever pair is found, the end sequence and the way back to the map.
void BM_ScriptedLevelHeadless(benchmark::State& state) {
    BenchGame game;
    json level = {{"name", "Script bench"},   {"columns", 8}, {"rows", 8}, {"moves_limit", 10},
                  {"star_thresholds", {10, 20, 30}}, {"objectives", {{{"type", 1}, {"targetValue", 500}}}}};
    game.catalogue(level);
    std::int64_t plays = 0;
    for (auto _ : state) {
        game.startLevel();
        while (game.app().inPlay) {
            if (!game.playAnyPair()) game.runtime().step(700);
            game.runtime().step(400);
        }
        auto* scene = glimmerly::ScenePlay::onScreen(game.app());
        game.stepUntil([&] { return scene->levelEnd().result().has_value(); });
        benchmark::DoNotOptimize(scene->levelEnd().result()->score);
        game.closeResult();
        ++plays;
    }
    state.counters["plays_per_s"] = benchmark::Counter(static_cast<double>(plays), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ScriptedLevelHeadless)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
