#pragma once

// What the current level catalogue allows a score report: which levels there are, and the
// most points each can give. Built again whenever the served catalogue changes.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "server/watched_file.h"

namespace glimmerly::server {

class LevelBounds {
public:
    explicit LevelBounds(WatchedFile& catalogue) : catalogue_(catalogue) {}

    // The most points the level can give; nothing when the catalogue has no such level.
    std::optional<std::int64_t> maxPoints(int level);

private:
    WatchedFile& catalogue_;
    std::mutex mutex_;
    std::shared_ptr<const std::string> seen_;
    std::vector<std::int64_t> bounds_;  // by level index - 1
};

}  // namespace glimmerly::server
