// loadLevels when the level server cannot be reached: from the cache ("levels.txt", digest
// checked) and from the package's copy, for catalogues of 100, 1,000 and 10,000 levels,
// each time read, parsed, checked and built into level specs.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/app.h"
#include "bench_support.h"
#include "engine/runtime.h"
#include "engine/util.h"
#include "lib/popups.h"
#include "lib/saver.h"
#include "meta/catalogue_loader.h"
#include "meta/level.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The packaged levels, repeated and renamed to the size asked for: designed levels with
// every kind of piece, not empty boards.
json catalogueOf(int count, const fs::path& resources) {
    std::ifstream packaged(resources / "data" / "master.jsp");
    const json designed = json::parse(packaged)["levels"];
    json levels = json::array();
    for (int n = 0; n < count; ++n) {
        json level = designed[static_cast<std::size_t>(n) % designed.size()];
        level["name"] = "Level " + std::to_string(n + 1);
        levels.push_back(std::move(level));
    }
    return levels;
}

// A resources directory like the built one, whose package catalogue has `count` levels.
class Resources {
public:
    explicit Resources(int count, const fs::path& built) : path_(documents_.path() / "resources") {
        fs::create_directories(path_ / "data");
        for (const char* dir : {"images", "sounds", "fonts"}) fs::create_directory_symlink(built / dir, path_ / dir);
        for (const auto& entry : fs::directory_iterator(built / "data"))
            if (entry.path().filename() != "master.jsp") fs::create_symlink(entry.path(), path_ / "data" / entry.path().filename());
        std::ofstream(path_ / "data" / "master.jsp") << json({{"levels", catalogueOf(count, built)}}).dump();
    }
    const fs::path& path() const { return path_; }

private:
    bench_support::Documents documents_;
    fs::path path_;
};

class LoaderGame {
public:
    LoaderGame(int count, bool cached) {
        auto options = bench_support::headlessOptions(documents_.path());
        resources_ = std::make_unique<Resources>(count, options.resourcesDir);
        options.resourcesDir = resources_->path();
        runtime_ = std::make_unique<engine::Runtime>(options);
        app_ = std::make_unique<glimmerly::App>(*runtime_, glimmerly::AppOptions{});
        app_->start();
        for (int i = 0; i < 100 && runtime_->scenes().currentName() != "scene_title"; ++i) runtime_->step(16);
        app_->popups->popOffAll();
        if (cached) app_->saver->save(catalogueOf(count, options.resourcesDir), glimmerly::CatalogueLoader::kCacheFile);
        bytes_ = cached ? fs::file_size(documents_.path() / glimmerly::CatalogueLoader::kCacheFile)
                        : fs::file_size(resources_->path() / "data" / "master.jsp");
    }
    ~LoaderGame() {
        app_.reset();
        runtime_.reset();
    }

    // No level server is configured, so the fetch fails at once and the fallback runs.
    std::size_t load() {
        bool done = false;
        app_->catalogueLoader->loadLevels("master", [&] { done = true; });
        while (!done) runtime_->step(0);
        return app_->level->levels.size();
    }

    std::string source() const { return app_->catalogueLoader->snapshot()["source"]; }
    std::uintmax_t bytes() const { return bytes_; }

private:
    bench_support::Documents documents_;
    std::unique_ptr<Resources> resources_;
    std::unique_ptr<engine::Runtime> runtime_;
    std::unique_ptr<glimmerly::App> app_;
    std::uintmax_t bytes_ = 0;
};

void runLoads(benchmark::State& state, bool cached) {
    const int count = static_cast<int>(state.range(0));
    LoaderGame game(count, cached);
    for (auto _ : state) {
        if (game.load() != static_cast<std::size_t>(count)) state.SkipWithError("the catalogue did not load");
    }
    if (game.source() != (cached ? "cache" : "package")) state.SkipWithError("loaded from the wrong source");
    state.counters["levels"] = count;
    state.counters["KiB"] = static_cast<double>(game.bytes()) / 1024;
}

void BM_LoadLevelsFromCache(benchmark::State& state) { runLoads(state, true); }
void BM_LoadLevelsFromPackage(benchmark::State& state) { runLoads(state, false); }

BENCHMARK(BM_LoadLevelsFromCache)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLevelsFromPackage)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
