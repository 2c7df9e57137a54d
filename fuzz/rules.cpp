// The rules alone, on any level catalogue: a catalogue the checks pass is played by the
// simulator, a few moves of every level by the random bot, and no play scores past the
// level's bound. Links the rules core and nothing of the game, so it runs many inputs a
// second.

#include <cstddef>
#include <cstdint>
#include <random>
#include <string_view>

#include "core/bots.h"
#include "core/json.h"
#include "core/level.h"
#include "core/score_bound.h"
#include "core/simulator.h"

namespace {

constexpr int kMovesPerLevel = 30;

void require(bool holds) {
    if (!holds) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto document = glimmerly::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!document) return 0;
    const auto problems = glimmerly::validateCatalogueDocument(*document);
    for (const auto& line : glimmerly::reportProblems(problems)) require(!line.empty());
    if (!problems.empty()) return 0;
    std::mt19937 random(1);
    for (const auto& level : glimmerly::buildLevelList((*document)["levels"])) {
        auto bot = glimmerly::makeBot("random", 1);
        glimmerly::SimulatorOptions options;
        options.maxMoves = kMovesPerLevel;
        const auto play = glimmerly::Simulator(*level, options).play(random, [&](const glimmerly::PlayView& view) {
            return bot->choose(view);
        });
        require(!play.illegalMove);
        if (const auto bound = glimmerly::scoreBound(*level)) require(play.score <= static_cast<double>(*bound));
    }
    return 0;
}
