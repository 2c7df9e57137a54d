// Level catalogues: any document the level server, the cached copy or a level designer
// could hand the game. The checks must never crash; the unchecked build of a trusted
// catalogue must never meet a number it cannot convert; a catalogue the checks pass
// must hold only what the game can play, and is played.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/util.h"
#include "meta/level.h"
#include "play/scene_play.h"
#include "support/test_app.h"

namespace {

using nlohmann::json;

void require(bool holds) {
    if (!holds) __builtin_trap();
}

void requirePlayable(const glimmerly::LevelSpec& spec) {
    require(spec.columns >= 1 && spec.columns <= 12 && spec.rows >= 1 && spec.rows <= 12);
    require(spec.dotSize >= 8 && spec.dotSize * static_cast<float>(std::max(spec.columns, spec.rows)) <= 336);
    require(!spec.colorChoiceArray.empty() && spec.colorChoiceArray.size() <= 500);
    require(!spec.movesLimit || (*spec.movesLimit >= 1 && *spec.movesLimit <= 999));
    require(!spec.timeLimit || (*spec.timeLimit >= 1 && *spec.timeLimit <= 3600));
    require(spec.starThresholds.size() == 3);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto document = engine::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!document || !document->is_object() || !document->contains("levels")) return 0;
    const json& levels = (*document)["levels"];
    if (!levels.is_array()) return 0;
    auto problems = glimmerly::validateCatalogue(levels);
    for (const auto& problem : problems) problem.describe();

    testing_support::TestApp t;
    t.app->start();
    t.step(100);
    t.app->level->buildCatalogue(levels);
    if (!problems.empty() || t.app->level->levels.empty()) return 0;
    for (const auto& spec : t.app->level->levels) requirePlayable(*spec);
    // The first level from its count-up through the deal and a few seconds of play.
    glimmerly::ScenePlay::startLevel(*t.app, 1);
    t.step(4000);
    return 0;
}
