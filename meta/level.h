#pragma once

// The game's catalogue of levels, `levels`, built from the records of the rules' level
// parser.

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/level.h"

namespace glimmerly {

struct MetaContext;

class LevelModule {
public:
    explicit LevelModule(MetaContext& app);

    // Builds a spec from one decoded entry and enters it at the end of `levels` unless
    // it is a blitz spec. Checks nothing (see validateLevelEntry); a member of the wrong
    // type reads as absent.
    LevelSpecPtr create(const nlohmann::json& entry);

    // The catalogue level with that index, or null.
    LevelSpecPtr getLevel(int index) const;

    // Empties `levels` and builds every entry of the list in order, as the catalogue
    // loader does: the list is trusted.
    void buildCatalogue(const nlohmann::json& list);

    // Builds `levels` from the text of a catalogue document (an object with a `levels`
    // list) once every entry checks out. A document that does not logs each problem
    // against `source` and keeps the previous list.
    bool loadCatalogueDocument(std::string_view text, const std::string& source);

    std::vector<LevelSpecPtr> levels;

private:
    MetaContext& app_;
};

}  // namespace glimmerly
