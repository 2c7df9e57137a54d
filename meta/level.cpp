/*
 * Keeps the level list that the game looks up by index, filled one entry at a time or as a whole;
 * the text of a document is parsed, then validated, and replaces the list only when no problem was
 * found.
 */
#include "meta/level.h"

#include "engine/util.h"
#include "lib/log.h"
#include "meta/meta_context.h"

namespace glimmerly {

using nlohmann::json;

LevelModule::LevelModule(MetaContext& app) : app_(app) {}

LevelSpecPtr LevelModule::getLevel(int index) const {
    // Indexes count from 1: index 1 is levels[0], while 0, a negative index and size + 1 give
    // null.
    if (index < 1 || index > static_cast<int>(levels.size())) return nullptr;
    return levels[static_cast<std::size_t>(index - 1)];
}

void LevelModule::buildCatalogue(const json& list) { levels = buildLevelList(list); }

bool LevelModule::loadCatalogueDocument(std::string_view text, const std::string& source) {
    auto document = engine::parseJson(text);
    const json* list = document ? catalogueLevels(*document) : nullptr;
    if (!list) {
        app_.log->print(source + ": not a catalogue document with a levels list");
        return false;
    }
    auto problems = validateCatalogue(*list);
    for (const auto& line : reportProblems(problems)) app_.log->print(source + ": " + line);
    if (!problems.empty()) return false;
    buildCatalogue(*list);
    return true;
}

LevelSpecPtr LevelModule::create(const json& entry) {
    auto spec = buildLevelSpec(entry, levels);
    // A blitz spec goes back to the caller without a place in the list, so the indexes of the
    // other levels do not shift.
    if (!spec->blitz) levels.push_back(spec);
    return spec;
}

}  // namespace glimmerly
