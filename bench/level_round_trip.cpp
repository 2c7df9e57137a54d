// A whole round trip through the driver, as a player makes it: title -> map -> briefing
// -> play -> result -> map. For each step, the wall time from the command that asks for
// it to the first frame that shows it (the frames between stepped at 60 fps and drawn
// into a 640 by 960 software surface), and that first frame's update and drawing apart.

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/driver.h"
#include "bench_support.h"
#include "engine/render.h"
#include "lib/popups.h"

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;
constexpr double kFrameMs = 1000.0 / 60;

double millisSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

class RoundTrip {
public:
    RoundTrip() : driver_(options()) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 640, 960, 32, SDL_PIXELFORMAT_ARGB8888);
        sdl_ = SDL_CreateSoftwareRenderer(surface_);
        renderer_ = std::make_unique<engine::Renderer>(sdl_, driver_.runtime().metrics());
        // A new player: the invitation to connect on the first title, then the map opens the
        // first level's briefing by itself. Once both are out of the way each round starts
        // on the title as a returning player's does.
        idle(3000);
        send({{"cmd", "tap"}, {"id", "cancel_button"}});
        idle(500);
        send({{"cmd", "tap"}, {"id", "play_button"}});
        idle(3000);
        send({{"cmd", "tap"}, {"id", "close_button"}});
        idle(500);
        send({{"cmd", "tap"}, {"id", "back_button"}});
        idle(1500);
    }
    ~RoundTrip() {
        renderer_.reset();
        SDL_DestroyRenderer(sdl_);
        SDL_FreeSurface(surface_);
    }

    json send(const json& command) { return driver_.handle(command.dump()); }
    json state() { return send({{"cmd", "state"}}); }
    void idle(double ms) {
        for (double t = 0; t < ms; t += kFrameMs) frame();
    }

    // Runs the command, then frames until `arrived` holds; records both times under `step`.
    void measure(const std::string& step, const json& command, const std::function<bool(const json&)>& arrived) {
        const auto start = Clock::now();
        send(command);
        double stepped = 0, drawn = 0;
        for (int frames = 0; frames < 600; ++frames) {
            const auto frameStart = Clock::now();
            driver_.runtime().step(kFrameMs);
            stepped = millisSince(frameStart);
            draw();
            drawn = millisSince(frameStart) - stepped;
            if (arrived(state())) break;
        }
        toFirstFrame[step].push_back(millisSince(start));
        firstFrameStep[step].push_back(stepped);
        firstFrameDraw[step].push_back(drawn);
    }

    // By step: from the command to the first frame drawn, and that frame's update and drawing.
    std::map<std::string, std::vector<double>> toFirstFrame, firstFrameStep, firstFrameDraw;

private:
    static glimmerly::DriverOptions options() {
        static bench_support::Documents documents;
        glimmerly::DriverOptions o;
        o.runtime = bench_support::headlessOptions(documents.path());
        o.app.seed = 7;
        return o;
    }
    void frame() {
        driver_.runtime().step(kFrameMs);
        draw();
    }
    void draw() { renderer_->drawFrame(driver_.runtime().stage(), driver_.runtime().native().alerts()); }

    glimmerly::Driver driver_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<engine::Renderer> renderer_;
};

bool topPopupIs(const json& s, const char* module) {
    return !s["popups"].empty() && s["popups"].back()["module"] == module;
}

// Won on its one move, a chain of the three blue dots of the first row.
const json kLevel = {{"name", "Round Trip"},
                     {"columns", 6},
                     {"rows", 6},
                     {"moves_limit", 1},
                     {"powerups", json::array()},
                     {"enable_leaderboard", false},
                     {"starting_board", {{"1", 1}, {"2", 1}, {"3", 1}}},
                     {"star_thresholds", {1, 2, 3}}};

void BM_LevelRoundTrip(benchmark::State& state) {
    RoundTrip trip;
    for (auto _ : state) {
        trip.measure("title_to_map", {{"cmd", "tap"}, {"id", "play_button"}},
                     [](const json& s) { return s["scene"] == "scene_map"; });
        trip.send({{"cmd", "loadCatalogue"}, {"levels", {kLevel}}});
        trip.idle(1500);
        trip.measure("map_to_briefing", {{"cmd", "tap"}, {"id", "level_1"}},
                     [](const json& s) { return topPopupIs(s, "popup_ready"); });
        trip.idle(2000);
        trip.measure("briefing_to_play", {{"cmd", "tap"}, {"id", "start_button"}},
                     [](const json& s) { return s["scene"] == "scene_play"; });
        trip.idle(3000);
        trip.measure("play_to_result", {{"cmd", "drag"}, {"cells", {1, 2, 3}}},
                     [](const json& s) { return topPopupIs(s, "popup_result_quarn"); });
        trip.idle(2000);
        trip.measure("result_to_map", {{"cmd", "tap"}, {"id", "close_button"}},
                     [](const json& s) { return s["scene"] == "scene_map"; });
        trip.idle(1500);
        trip.send({{"cmd", "tap"}, {"id", "back_button"}});
        trip.idle(1500);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 2];
    };
    for (const auto& [step, times] : trip.toFirstFrame) state.counters[step + "_ms"] = median(times);
    for (const auto& [step, times] : trip.firstFrameStep) state.counters[step + "_update_ms"] = median(times);
    for (const auto& [step, times] : trip.firstFrameDraw) state.counters[step + "_draw_ms"] = median(times);
}
BENCHMARK(BM_LevelRoundTrip)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
