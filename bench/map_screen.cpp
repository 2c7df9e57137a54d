// The map's cost with 7 pages (105 circles with their numbers, stars, three friends'
// faces each and an active padlock): building the pages as the map comes on screen, and
// the frames of a swipe that slides the pages, stepped and drawn into a 640 by 960
// software surface (and the engine's own share of them, drawing left out), against the
// 16.7 ms of a 60 fps frame; and the arrival on a map of 20,000 levels.

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/app.h"
#include "bench_support.h"
#include "engine/render.h"
#include "engine/runtime.h"
#include "lib/popups.h"
#include "lib/saver.h"
#include "meta/friends_progress.h"
#include "meta/level.h"
#include "screens/scene_map.h"

namespace {

using nlohmann::json;
constexpr double kFrameMs = 1000.0 / 60;
constexpr int kLevels = 90;  // 6 stages and the "More coming soon" page
constexpr int kFinished = 45;

// Three friends at every level.
class CrowdedFriends final : public glimmerly::FriendsProgress {
public:
    bool isDataStale() const override { return false; }
    void getFriendsProgress(std::function<void()> onSuccess, std::function<void()>) override { onSuccess(); }
    std::vector<Entry> getFriendsAtLevel(int levelIndex) const override {
        return {{"1", levelIndex - 1}, {"2", levelIndex - 1}, {"3", levelIndex - 1}};
    }
};

class MapGame {
public:
    explicit MapGame(int numLevels = kLevels) {
        auto options = bench_support::headlessOptions(documents_.path());
        json won = json::object();
        for (int n = 1; n <= kFinished; ++n) won[std::to_string(n)] = {{"best", 100}, {"stars", 1 + n % 3}, {"when", 1}, {"avwr", 147}};
        runtime_ = std::make_unique<engine::Runtime>(options);
        app_ = std::make_unique<glimmerly::App>(*runtime_, glimmerly::AppOptions{});
        glimmerly::Saver(documents_.path(), app_->config.saveDigestPrefix, app_->config.saveDigestSuffix)
            .save({{"numLevelsFinished", kFinished}, {"levels", won}}, "scores.txt");
        app_->start();
        stepUntil([&] { return runtime_->scenes().currentName() == "scene_title"; });
        app_->popups->popOffAll();
        app_->friendsProgress = std::make_unique<CrowdedFriends>();
        json levels = json::array();
        for (int n = 1; n <= numLevels; ++n)
            levels.push_back({{"name", "L"}, {"columns", 6}, {"rows", 6}, {"star_thresholds", {1, 2, 3}}});
        app_->level->buildCatalogue(levels);
    }
    ~MapGame() {
        app_.reset();
        runtime_.reset();
    }

    void openMap() {
        runtime_->scenes().gotoScene(glimmerly::SceneMap::kName);
        stepUntil([&] { return glimmerly::SceneMap::onScreen(*app_) != nullptr; });
    }

    template <class Condition>
    void stepUntil(Condition condition, double maxMs = 60000) {
        for (double t = 0; t < maxMs && !condition(); t += kFrameMs) runtime_->step(kFrameMs);
    }

    engine::Runtime& runtime() { return *runtime_; }
    glimmerly::App& app() { return *app_; }

private:
    bench_support::Documents documents_;
    std::unique_ptr<engine::Runtime> runtime_;
    std::unique_ptr<glimmerly::App> app_;
};

void BM_MapArrivalBuildsSevenPages(benchmark::State& state) {
    MapGame game;
    game.openMap();
    for (auto _ : state) {
        game.runtime().scenes().gotoScene(glimmerly::SceneMap::kName);
        benchmark::DoNotOptimize(glimmerly::SceneMap::onScreen(game.app()));
    }
    state.counters["pages"] = glimmerly::SceneMap::onScreen(game.app())->numPages();
}
BENCHMARK(BM_MapArrivalBuildsSevenPages)->Unit(benchmark::kMillisecond);

// A catalogue of 20,000 levels, 1,335 pages: the first arrival, and a later one.
void BM_MapArrivalWith20000Levels(benchmark::State& state) {
    const bool first = state.range(0) == 1;
    int pages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            MapGame game(20000);
            if (!first) game.openMap();
            state.ResumeTiming();
            game.runtime().scenes().gotoScene(glimmerly::SceneMap::kName);
            state.PauseTiming();
            pages = glimmerly::SceneMap::onScreen(game.app())->numPages();
        }
        state.ResumeTiming();
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_MapArrivalWith20000Levels)->ArgName("first")->Arg(1)->Arg(0)->Iterations(3)->Unit(benchmark::kMillisecond);

// One swipe to the left: the finger moves 12 points a frame for 20 frames, lifts, and the
// pages slide into place over 400 ms; then the same swipe back.
std::vector<double> swipeFrames(MapGame& game, engine::Renderer& renderer) {
    std::vector<double> frames;
    auto frame = [&](auto&& input) {
        auto start = std::chrono::steady_clock::now();
        input();
        game.runtime().step(kFrameMs);
        renderer.drawFrame(game.runtime().stage(), game.runtime().native().alerts());
        frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    };
    for (float direction : {-1.0f, 1.0f}) {
        const float from = direction < 0 ? 290 : 30;
        game.runtime().dispatchTouch(engine::TouchPhase::began, from, 300);
        for (int i = 1; i <= 20; ++i) {
            frame([&] { game.runtime().dispatchTouch(engine::TouchPhase::moved, from + direction * 12 * i, 300); });
        }
        game.runtime().dispatchTouch(engine::TouchPhase::ended, from + direction * 240, 300);
        for (int i = 0; i < 30; ++i) frame([] {});
    }
    return frames;
}

void reportFrames(benchmark::State& state, std::vector<double> frames) {
    std::sort(frames.begin(), frames.end());
    state.counters["frames"] = static_cast<double>(frames.size());
    state.counters["median_ms"] = frames.empty() ? 0 : frames[frames.size() / 2];
    state.counters["worst_ms"] = frames.empty() ? 0 : frames.back();
    state.counters["budget_ms"] = kFrameMs;
}

void BM_MapSwipeFrameDrawn(benchmark::State& state) {
    MapGame game;
    game.openMap();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 640, 960, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    engine::Renderer renderer(sdl, game.runtime().metrics());
    std::vector<double> frames;
    for (auto _ : state) {
        auto more = swipeFrames(game, renderer);
        frames.insert(frames.end(), more.begin(), more.end());
    }
    reportFrames(state, frames);
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_MapSwipeFrameDrawn)->Iterations(5)->Unit(benchmark::kMillisecond);

// The engine's own share: the same frames with a renderer that works out every draw and
// submits none.
void BM_MapSwipeFrameEngineShare(benchmark::State& state) {
    MapGame game;
    game.openMap();
    engine::Renderer renderer(nullptr, game.runtime().metrics());
    std::vector<double> frames;
    for (auto _ : state) {
        auto more = swipeFrames(game, renderer);
        frames.insert(frames.end(), more.begin(), more.end());
    }
    reportFrames(state, frames);
}
BENCHMARK(BM_MapSwipeFrameEngineShare)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
