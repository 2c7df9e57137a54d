#pragma once

// `glimmerly-levels simulate`: every level of a catalogue played many times by each bot,
// on several threads, and what the plays came to per level and bot.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/level.h"

namespace glimmerly::levels {

struct SimulationSettings {
    int plays = 200;                  // per level and bot
    std::vector<std::string> bots;    // by name
    int jobs = 1;                     // threads
    std::uint32_t seed = 1;           // of the whole run; each play's seed comes from it
};

// What the plays of one level by one bot came to.
struct BotOutcome {
    std::string bot;
    int plays = 0;
    int wins = 0;
    int unfinished = 0;    // cut off before its rules decided it
    int illegalMoves = 0;  // plays a bot spoiled with a chain the finger could not draw
    double winRate() const { return plays ? static_cast<double>(wins) / plays : 0; }
    double scoreP10 = 0, scoreMedian = 0, scoreP90 = 0;
    int stars[4] = {0, 0, 0, 0};  // plays by stars reached (0: lost)
    double movesLeftMean = 0;     // at the end of the level, before the frenzy
    double secondsLeftMean = 0;
    double movesMadeMean = 0;
    // Of the won plays of a moves level, the mean share of its moves still left at the end,
    // before the frenzy: a boss won with most of its moves to spare is no boss. (A timed
    // level's clock is held by the cap on its bonus seconds.) 0 for a timed level.
    double leftOnWinShare = 0;
    double threeStarRate() const { return plays ? static_cast<double>(stars[3]) / plays : 0; }
};

struct LevelOutcome {
    int level = 0;  // its index in the catalogue
    int stage = 0;
    std::string name;
    std::string difficulty;  // the level's "difficulty" when it is text
    bool timed = false;      // a time limit (seconds left), else moves
    std::vector<BotOutcome> bots;  // in the order of the settings
};

struct SimulationReport {
    SimulationSettings settings;
    std::string catalogue;
    double wallSeconds = 0;
    long long totalPlays = 0;
    std::vector<LevelOutcome> levels;
};

// The seed of play `play` (from 0) of level `level` in a run of seed `runSeed`: the same
// for every bot, so the bots meet the same deals.
std::uint32_t playSeed(std::uint32_t runSeed, int level, int play);

// Plays every level; `progress` hears (plays done, plays in all) now and then, from the
// calling thread.
SimulationReport simulate(const std::vector<LevelSpecPtr>& levels, const SimulationSettings& settings,
                          const std::function<void(long long done, long long total)>& progress);

}  // namespace glimmerly::levels
