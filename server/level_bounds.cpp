/*
 * Turns the current catalogue into a table of point limits, one per level, and rebuilds it under
 * the mutex on the first query after the text changes.
 */
#include "server/level_bounds.h"

#include "core/json.h"
#include "core/level.h"
#include "core/score_bound.h"

namespace glimmerly::server {

namespace {

// A level whose play has no bound of its own still stops somewhere.
constexpr std::int64_t kMaxPoints = 1'000'000'000;

}  // namespace

std::optional<std::int64_t> LevelBounds::maxPoints(int level) {
    auto text = catalogue_.current();
    std::lock_guard lock(mutex_);
    // Compares pointers, not contents; keeping the old text in seen_ stops its address from being
    // reused for a new one.
    if (text != seen_) {
        seen_ = text;
        bounds_.clear();
        auto document = text ? parseJson(*text) : std::nullopt;
        if (document && document->is_object() && (*document)["levels"].is_array()) {
            for (const auto& spec : buildLevelList((*document)["levels"])) {
                bounds_.push_back(std::min(kMaxPoints, scoreBound(*spec).value_or(kMaxPoints)));
            }
        }
    }
    if (level < 1 || static_cast<std::size_t>(level) > bounds_.size()) return std::nullopt;
    return bounds_[level - 1];
}

}  // namespace glimmerly::server
