// The simulator is the play scene's rules: a bot's plays of every packaged level, replayed
// through the game's driver (in this process) with the same seed, the same chains and the
// same pace, leave the same board after every move and end with the same result. The
// levels of a part (a stage) are played one after another in one run of the game, so every draw
// from the gameplay source (deals, refills, animals, cupcakes, the frenzy's bursts) must
// agree for the next level to. Each bot's six parts of the catalogue are tests of their own,
// run side by side.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "core/bots.h"
#include "core/simulator.h"
#include "driver_session.h"
#include "engine/util.h"
#include "meta/level.h"
#include "sanitized.h"

namespace {

constexpr int kSecondsPerMove = 2;
constexpr double kDragStepMs = 16;    // the driver's drag, before each event after the first
constexpr double kDragRoomMs = 600;   // what is left of a move's 2 s once the last one has settled
constexpr double kFingerLiftMs = 10;   // the finger-lift step after the lift
constexpr double kSettledMs = 1300;   // after a move's last deal: its falls and refills are done
constexpr double kDealtMs = 50;       // after a reshuffle: its new deal is on the board
constexpr double kEndedMs = 650;      // after the last lift: its reshuffle done, the frenzy not begun

nlohmann::json packagedLevels() {
    std::ifstream file(testing_support::resourcesDir() / "data" / "master.jsp");
    std::stringstream text;
    text << file.rdbuf();
    auto document = engine::parseJson(text.str());
    return document ? (*document)["levels"] : nlohmann::json::array();
}

// The driver's dots as the simulator writes a board.
std::string boardOf(const nlohmann::json& play) {
    const int columns = play["columns"], cells = columns * play["rows"].get<int>();
    std::vector<int> colours(static_cast<std::size_t>(cells + 1), 0);
    for (const auto& dot : play["dots"]) colours[dot["index"].get<std::size_t>()] = dot["color"];
    std::string text;
    for (int cell = 1; cell <= cells; ++cell) {
        text += std::to_string(colours[static_cast<std::size_t>(cell)]);
        text += cell % columns == 0 ? '/' : ' ';
    }
    return text;
}

// Plays `level` in the game as the simulator played it: the same chains lifted at the same
// times, the board compared after every move and the result at the end.
void playAlikeInTheGame(scenario::DriverSession& game, const glimmerly::LevelSpec& level,
                        const glimmerly::SimulatedPlay& simulated) {
    // Lives regrown, then the level from the map, as a player starts it.
    game.send({{"cmd", "wall"}, {"advance", 86400}});
    game.step(1100);
    game.send({{"cmd", "startLevel"}, {"index", level.index}});
    auto s = game.stepUntil([](const nlohmann::json& s) { return !s["play"].is_null() && s["play"]["inPlay"] == true; },
                            20000, 5);
    const double started = s["time"];
    const auto& first = simulated.boards.front();
    game.step(started + first.dealtAt + kDealtMs - game.state()["time"].get<double>());
    ASSERT_EQ(boardOf(game.state()["play"]), first.cells) << "as first dealt";

    for (std::size_t k = 0; k < simulated.chains.size(); ++k) {
        const auto& chain = simulated.chains[k];
        const double liftStep = started + simulated.liftTimes[k];
        // A long chain is drawn faster, so that it fits between two moves.
        const double dragStep = std::clamp(std::floor(kDragRoomMs / static_cast<double>(chain.size())), 1.0, kDragStepMs);
        const double begin = liftStep - kFingerLiftMs - dragStep * static_cast<double>(chain.size());
        game.step(begin - game.state()["time"].get<double>());
        game.send({{"cmd", "drag"}, {"cells", chain}, {"ms", dragStep}});
        const auto& settled = simulated.boards[k + 1];
        const double dealt = started + settled.dealtAt;
        const bool last = k + 1 == simulated.chains.size();
        game.step((last ? std::max(liftStep + kEndedMs, dealt + kDealtMs) : dealt + kSettledMs) -
                  game.state()["time"].get<double>());
        s = game.state();
        ASSERT_EQ(boardOf(s["play"]), settled.cells) << "after move " << k + 1;
    }

    s = game.stepUntil([](const nlohmann::json& s) { return !s["play"].is_null() && !s["play"]["result"].is_null(); },
                       60000, 250);
    const auto& result = s["play"]["result"];
    EXPECT_EQ(result["won"], simulated.result.won);
    EXPECT_EQ(result["score"], simulated.result.score);
    EXPECT_EQ(result["movesLeft"], simulated.result.movesLeft);
    EXPECT_EQ(result["timeLeft"], simulated.result.timeLeft);
    game.tap("close_button");
    game.stepUntil([](const nlohmann::json& s) { return s["scene"] == "scene_map"; }, 5000, 50);
}

// Plays every level of `entries` in one run of the game seeded `seed`, each by a bot of
// that name first in the simulator.
void playCatalogueAlike(const std::vector<nlohmann::json>& entries, int seed, const char* botName) {
    const auto levels = glimmerly::buildLevelList(nlohmann::json(entries));
    ASSERT_FALSE(levels.empty());
    scenario::DriverSession game(scenario::DriverSession::InProcess{seed});
    game.loadCatalogue(entries);
    std::mt19937 random(static_cast<std::uint32_t>(seed));  // the game's gameplay source, as --seed makes it

    for (const auto& level : levels) {
        SCOPED_TRACE("level " + std::to_string(level->index) + " \"" + level->name + "\"");
        auto bot = glimmerly::makeBot(botName, static_cast<std::uint32_t>(seed * 1000 + level->index));
        glimmerly::SimulatorOptions options;
        options.secondsPerMove = kSecondsPerMove;
        options.trace = true;
        const auto simulated = glimmerly::Simulator(*level, options).play(random, [&](const glimmerly::PlayView& view) {
            return bot->choose(view);
        });
        ASSERT_TRUE(simulated.finished);
        playAlikeInTheGame(game, *level, simulated);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

struct Pairing {
    int seed;
    const char* bot;
};

// The packaged levels in this many runs of the game, a stage each while there are 90.
constexpr std::size_t kParts = 6;

class SimulatorAgreementTest : public ::testing::TestWithParam<std::tuple<Pairing, std::size_t>> {};

TEST_P(SimulatorAgreementTest, EveryPackagedLevelPlaysAlikeInTheGame) {
    const auto& [pairing, part] = GetParam();
    const auto entries = packagedLevels();
    ASSERT_FALSE(entries.empty());
    // Sanitized, every third level: each stage's boss among them.
    const std::size_t stride = testing_support::kSanitized ? 3 : 1;
    std::vector<nlohmann::json> played;
    for (std::size_t i = part * entries.size() / kParts; i < (part + 1) * entries.size() / kParts; ++i)
        if (i % stride == stride - 1) played.push_back(entries[i]);
    if (played.empty()) GTEST_SKIP() << "no packaged level in this part";
    playCatalogueAlike(played, pairing.seed, pairing.bot);
}

INSTANTIATE_TEST_SUITE_P(Seeds, SimulatorAgreementTest,
                         ::testing::Combine(::testing::Values(Pairing{1, "objectives"}, Pairing{2, "greedy"},
                                                              Pairing{3, "random"}),
                                            ::testing::Range<std::size_t>(0, kParts)),
                         [](const auto& info) {
                             const Pairing& pairing = std::get<0>(info.param);
                             return std::string(pairing.bot) + "Seed" + std::to_string(pairing.seed) + "Part" +
                                    std::to_string(std::get<1>(info.param) + 1);
                         });

// Seven cells, three pairs of neighbours and five colours: half the deals leave no move,
// and a run of them can outlast a move's time or the level's, the clock ticking on.
TEST(SimulatorAgreement, ASparseTimedLevelThatRunsOutOfMovesPlaysAlikeInTheGame) {
    const nlohmann::json sparse = {{"name", "Few neighbours"},
                                   {"columns", 3},
                                   {"rows", 3},
                                   {"colors", {1, 2, 3, 4, 5}},
                                   {"empties", {2, 4, 6}},
                                   {"time_limit", 20},
                                   {"star_thresholds", {4, 8, 12}}};
    for (int seed : {1, 2, 3}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        playCatalogueAlike({sparse}, seed, "random");
    }
}

}  // namespace
