/*
 * Plays each level many times with each bot, spread over threads, and gathers the results in a
 * report. simulate lays out the whole report first, then workers draw task numbers from a shared
 * counter and playMany fills the one slot that belongs to each. Every play's seed comes from the
 * run seed, the level and the play number alone, so which thread takes a task has no effect on its
 * seeds. The calling thread meanwhile reports progress until the last worker is done.
 */
#include "tools/levels/simulation.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "core/bots.h"
#include "core/simulator.h"

namespace glimmerly::levels {

namespace {

constexpr int kLevelsPerStage = 15;

// SplitMix64's finaliser: nearby inputs give unrelated seeds.
std::uint32_t mix(std::uint64_t x) {
    // Without this addition an input of 0 would pass through the steps below unchanged and give
    // seed 0.
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return static_cast<std::uint32_t>(x ^ (x >> 31));
}

double quantile(const std::vector<double>& sorted, double q) {
    if (sorted.empty()) return 0;
    // Takes the nearest element without interpolating, and needs ascending order. For 100 scores
    // and q = 0.1, 0.1 * 99 + 0.5 = 10.4 picks index 10.
    return sorted[static_cast<std::size_t>(q * static_cast<double>(sorted.size() - 1) + 0.5)];
}

BotOutcome playMany(const LevelSpec& level, const std::string& botName, int level_index, const SimulationSettings& settings,
                    std::atomic<long long>& done) {
    BotOutcome outcome;
    outcome.bot = botName;
    std::vector<double> scores;
    double movesLeft = 0, secondsLeft = 0, movesMade = 0, leftOnWins = 0;
    const double limit = level.movesLimit.value_or(0);
    for (int play = 0; play < settings.plays; ++play) {
        // The bot's name is not part of the seed, so every bot meets a given play of a level with
        // the same starting random state. The bot's own seed is mixed once more, to differ from
        // the simulator's.
        const auto seed = playSeed(settings.seed, level_index, play);
        auto bot = makeBot(botName, mix(seed));
        SimulatorOptions options;
        options.secondsPerMove = bot->secondsPerMove();
        std::mt19937 random(seed);
        const auto result = Simulator(level, options).play(random, [&](const PlayView& view) { return bot->choose(view); });
        ++outcome.plays;
        outcome.wins += result.won;
        outcome.unfinished += !result.finished;
        outcome.illegalMoves += result.illegalMove;
        // The clamp keeps the index within the counters for 0 to 3 stars.
        ++outcome.stars[std::clamp(result.stars, 0, 3)];
        scores.push_back(result.score);
        movesLeft += result.movesLeft;
        secondsLeft += result.timeLeft;
        movesMade += result.movesMade;
        // Adds the unused part of the move limit, won plays only: 5 moves left of 20 adds 0.25. A
        // level without a move limit adds nothing, which also avoids dividing by zero.
        if (result.won && limit > 0) leftOnWins += result.movesLeft / limit;
        ++done;
    }
    std::sort(scores.begin(), scores.end());
    outcome.scoreP10 = quantile(scores, 0.1);
    outcome.scoreMedian = quantile(scores, 0.5);
    outcome.scoreP90 = quantile(scores, 0.9);
    if (outcome.plays > 0) {
        outcome.movesLeftMean = movesLeft / outcome.plays;
        outcome.secondsLeftMean = secondsLeft / outcome.plays;
        outcome.movesMadeMean = movesMade / outcome.plays;
    }
    if (outcome.wins > 0) outcome.leftOnWinShare = leftOnWins / outcome.wins;
    return outcome;
}

}  // namespace

std::uint32_t playSeed(std::uint32_t runSeed, int level, int play) {
    // The play number takes the low 20 bits and the level the next 20, so they don't overlap while
    // both are below 1,048,576.
    return mix((static_cast<std::uint64_t>(runSeed) << 40) ^ (static_cast<std::uint64_t>(level) << 20) ^
               static_cast<std::uint64_t>(play));
}

SimulationReport simulate(const std::vector<LevelSpecPtr>& levels, const SimulationSettings& settings,
                          const std::function<void(long long, long long)>& progress) {
    const auto started = std::chrono::steady_clock::now();
    SimulationReport report;
    report.settings = settings;
    const std::size_t bots = settings.bots.size();
    for (const auto& level : levels) {
        LevelOutcome outcome;
        outcome.level = level->index;
        // Rounds up, so levels 1 to 15 are stage 1 and level 16 gives 30 / 15 = 2.
        outcome.stage = (level->index + kLevelsPerStage - 1) / kLevelsPerStage;
        outcome.name = level->name;
        if (level->difficulty.is_string()) outcome.difficulty = level->difficulty.get<std::string>();
        outcome.timed = level->timeLimit.has_value();
        // Every slot exists before the threads start. Each task writes only its own, and no vector
        // grows meanwhile, so the results need no lock.
        outcome.bots.resize(bots);
        report.levels.push_back(std::move(outcome));
    }

    // One task per level and bot, taken in turn by the threads.
    const std::size_t tasks = levels.size() * bots;
    const long long total = static_cast<long long>(tasks) * settings.plays;
    std::atomic<std::size_t> next{0};
    std::atomic<long long> done{0};
    std::atomic<int> running{std::max(settings.jobs, 1)};
    std::mutex mutex;
    std::condition_variable finished;
    auto work = [&] {
        for (std::size_t task = next++; task < tasks; task = next++) {
            // With 3 bots, task 7 is level position 2 and bot 1. With no bots there are no tasks,
            // so the division is never reached.
            const std::size_t l = task / bots, b = task % bots;
            report.levels[l].bots[b] = playMany(*levels[l], settings.bots[b], levels[l]->index, settings, done);
        }
        std::lock_guard lock(mutex);
        --running;
        finished.notify_all();
    };
    std::vector<std::thread> threads;
    // The thread count must equal the starting value of running, or the loop below would stop
    // early or never end.
    for (int j = 0; j < std::max(settings.jobs, 1); ++j) threads.emplace_back(work);
    {
        std::unique_lock lock(mutex);
        while (running > 0) {
            // Wakes every 100 ms or when a worker ends. The callback runs on the calling thread
            // with the mutex held, so a slow one holds up workers that are finishing.
            finished.wait_for(lock, std::chrono::milliseconds(100));
            if (progress) progress(done, total);
        }
    }
    // A count of zero is not enough to return: the threads use this function's locals by reference
    // and must be joined before those go away.
    for (auto& thread : threads) thread.join();
    report.totalPlays = total;
    report.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return report;
}

}  // namespace glimmerly::levels
