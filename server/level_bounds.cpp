#include "server/level_bounds.h"

#include "engine/util.h"
#include "play/level.h"

namespace glimmerly::server {

namespace {

constexpr std::int64_t kMaxPoints = 1'000'000'000;

}  // namespace

std::optional<std::int64_t> LevelBounds::maxPoints(int level) {
    auto text = catalogue_.current();
    std::lock_guard lock(mutex_);
    if (text != seen_) {
        seen_ = text;
        bounds_.clear();
        auto document = text ? engine::parseJson(*text) : std::nullopt;
        if (document && document->is_object() && (*document)["levels"].is_array()) {
            bounds_.assign(buildLevelList((*document)["levels"]).size(), kMaxPoints);
        }
    }
    if (level < 1 || static_cast<std::size_t>(level) > bounds_.size()) return std::nullopt;
    return bounds_[level - 1];
}

}  // namespace glimmerly::server
