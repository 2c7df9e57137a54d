#pragma once

// A file people edit by hand while the server runs (the settings, the level catalogue, the
// translations): read again whenever it changes on disk and checked before it is served.
// A version that fails its check is logged once and the last good one stays in service.

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace glimmerly::server {

class WatchedFile {
public:
    // Every reason why a text cannot be served; empty when it can.
    using Check = std::function<std::vector<std::string>(const std::string& text)>;

    WatchedFile(std::filesystem::path path, Check check);

    // The last good text, or null when no version ever passed.
    std::shared_ptr<const std::string> current();
    const std::filesystem::path& path() const { return path_; }

private:
    void reload();

    std::filesystem::path path_;
    Check check_;
    std::mutex mutex_;
    std::filesystem::file_time_type seenTime_{};
    std::uintmax_t seenSize_ = static_cast<std::uintmax_t>(-1);
    std::shared_ptr<const std::string> good_;
};

// The problems of a JSON document of the given kind: "object" or "any".
std::vector<std::string> jsonProblems(const std::string& text, bool mustBeObject);

}  // namespace glimmerly::server
