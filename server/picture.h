#pragma once

// Profile pictures of the simulated social provider: a PNG of the asked size, a head and
// shoulders on a colour of the user's own, so friends can be told apart at a glance.

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>

namespace glimmerly::server {

std::string profilePicturePng(const std::string& userId, int width, int height);

// Pictures already drawn, up to a total size: the same picture is asked for again and again
// (every friend's row, every leaderboard), and a large one costs milliseconds to draw.
class PictureCache {
public:
    static constexpr std::size_t kMaxBytes = 32 * 1024 * 1024;

    std::shared_ptr<const std::string> png(const std::string& userId, int width, int height);

private:
    std::mutex mutex_;
    std::map<std::tuple<std::string, int, int>, std::shared_ptr<const std::string>> drawn_;
    std::size_t bytes_ = 0;
};

}  // namespace glimmerly::server
