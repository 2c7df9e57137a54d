// Saving the progress record (300 levels, 20 stages, digest, durable on disk) and
// loading every save file the game reads at start-up.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "bench_support.h"
#include "engine/file_writer.h"
#include "lib/saver.h"

namespace {

using json = nlohmann::json;

// The loops use fixed arithmetic and no clock or random source, so each call builds the same
// record and timings of different runs stay comparable. Level and stage keys are decimal strings,
// since JSON object keys must be strings.
json progressRecord() {
    json levels = json::object();
    levels["0"] = {{"best", 0}, {"stars", 0}, {"when", 1700000000}, {"avwr", 147}};
    // Level 300 gets best 1000 + 37 * 300 = 12100, stars 1 + 300 % 3 = 1 and when 1700180000,
    // which still fits a 32-bit int. Stars run 2, 3, 1 and repeat.
    for (int i = 1; i <= 300; ++i) {
        levels[std::to_string(i)] = {{"best", 1000 + 37 * i}, {"stars", 1 + i % 3}, {"when", 1700000000 + 600 * i}, {"avwr", 147}};
    }
    json stages = json::object();
    // Stages 1 to 5 are unlocked and 6 to 20 locked. The tickets array mixes id strings with the
    // number -1, so its elements are not of one type.
    for (int s = 1; s <= 20; ++s) {
        stages[std::to_string(s)] = {{"unlocked", s <= 5}, {"numTicketsRequested", 3}, {"ticketsTimerAnchor", 1700000000},
                                     {"tickets", {"100004567891234", "100009876543210", -1}}};
    }
    return {{"highScore", 0}, {"powerupReshuffleCount", 4}, {"powerupPopCount", 2}, {"powerupYinyangCount", 1},
            {"seenDYK_longer", true}, {"seenDYK_powerups", false}, {"numGamesPlayed", 512}, {"numLevelsFinished", 300},
            {"lives", 6}, {"livesTimerAnchor", 1700100000}, {"earnedPowerupsForFbLogin", true}, {"levels", levels},
            {"stages", stages}, {"powerupUnlockedCongratsShown", {true, true, false}}};
}

// A cached catalogue of 300 level specs of a typical size.
json levelCatalogue() {
    json list = json::array();
    for (int i = 1; i <= 300; ++i) {
        json empties = json::array(), blocks = json::array();
        // One empty in each of six steps of 7, the board's column count: for i = 3 the cells are
        // 3, 10, 17, 24, 31 and 38. The offset i % 5 makes neighbouring levels differ.
        for (int c = 0; c < 6; ++c) empties.push_back(c * 7 + i % 5);
        for (int c = 0; c < 8; ++c) blocks.push_back({{"index", 20 + c}, {"thickness", 1 + c % 3}});
        list.push_back({{"name", "Level " + std::to_string(i)}, {"columns", 7}, {"rows", 8}, {"moves", 25},
                        {"colors", {1, 2, 3, 4, 5}}, {"weights", {20, 20, 20, 20, 20}},
                        {"objectives", {{{"type", 1}, {"color", 2}, {"targetValue", 30}}, {{"type", 3}, {"targetValue", 2}}}},
                        {"scores", {1000, 2500, 4000}}, {"empties", empties}, {"blocks", blocks},
                        {"tips", {"Make a loop to clear every dot of one colour."}}});
    }
    return list;
}

json friends() {
    json list = json::array();
    // The ids need 64-bit arithmetic, being far above the 32-bit range, and are stored as strings.
    for (int i = 0; i < 200; ++i) list.push_back({{"id", std::to_string(100004567000000LL + i)}, {"name", "Friend " + std::to_string(i)}});
    return list;
}

// The two literals are the digest's prefix and suffix. Saving and loading go through the same
// pair, and no writer is passed, unlike in the background benchmark.
glimmerly::Saver makeSaver(const bench_support::Documents& dir) { return glimmerly::Saver(dir.path(), "q7#", "#k2"); }

void BM_SaveProgressRecord(benchmark::State& state) {
    bench_support::Documents dir;
    auto saver = makeSaver(dir);
    auto record = progressRecord();
    int lives = 0;
    for (auto _ : state) {
        // Lives run 1, 2, up to 7, then 0 on the eighth save. The value stays one digit, so the
        // record's length is the same at every save.
        record["lives"] = ++lives % 8;  // every save writes a changed record, as the game does
        saver.save(record, "scores.txt");
    }
    // The length of the record as compact JSON, worked out after the timed loop; it is not read
    // from the saved file.
    state.counters["bytes"] = static_cast<double>(record.dump().size());
}
BENCHMARK(BM_SaveProgressRecord)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The same saves as the game makes them, through the background writer: what the main
// thread spends on one (the frame's share), one save a frame apart.
void BM_SaveProgressRecordInTheBackground(benchmark::State& state) {
    // Locals are destroyed in reverse order: the saver goes first, then the writer it points to,
    // and the directory last. Keep this order of declaration.
    bench_support::Documents dir;
    engine::FileWriter writer(true);
    glimmerly::Saver saver(dir.path(), "q7#", "#k2", &writer);
    auto record = progressRecord();
    int lives = 0;
    for (auto _ : state) {
        record["lives"] = ++lives % 8;
        saver.save(record, "scores.txt");
        state.PauseTiming();
        saver.flush();  // the next frame's save finds the disk idle, as in play
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SaveProgressRecordInTheBackground)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_LoadEverySaveFile(benchmark::State& state) {
    bench_support::Documents dir;
    auto saver = makeSaver(dir);
    const std::vector<std::pair<std::string, json>> files = {
        {"scores.txt", progressRecord()},
        {"levels.txt", levelCatalogue()},
        {"settings.txt", {{"numServerCalls", 40}, {"numServerResponses", 38}, {"lastTimeOfGoodResponse", 1700000000},
                          {"lastTimeShowedDialog", 0}, {"noDialogStreak", 38}, {"t", {{"lives_max_basic", 8}, {"useSSL", true}}}}},
        {"bsi.txt", {{"firstTimeUse", 1690000000}, {"sessionNumber", 40}, {"versionWhenInstalled", 140},
                     {"timeOfLastUse", 1700000000}, {"versionLastRun", 147}}},
        {"language.txt", {{"languageWhenInstalled", "en"}, {"lastLanguage", "en"}}},
        {"sound.txt", {{"soundOn", true}, {"musicOn", false}}},
        {"fb.txt", {{"userId", "100004567891234"}, {"name", "Ann"}}},
        {"friends.txt", friends()},
        {"gn.txt", {{"loggedInBefore", true}}},
        {"rating.txt", {{"numLaunches", 12}, {"optedOut", false}}},
        {"kiip.txt", json::object()},
        {"ltv.txt", json::object()},
    };
    // Written once before timing starts, by the saver that loads them below.
    for (const auto& [name, value] : files) saver.save(value, name);
    for (auto _ : state) {
        // One iteration loads all twelve files, so the reported time is for the whole set and not
        // for one file. DoNotOptimize keeps the compiler from dropping a result nobody reads.
        for (const auto& [name, value] : files) benchmark::DoNotOptimize(saver.load(name));
    }
}
BENCHMARK(BM_LoadEverySaveFile)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
