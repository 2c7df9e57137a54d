#pragma once

// The game's page for browsers (the web build's files in one directory), served under /play/:
// each file with its type, compressed when a ".gz" twin was built beside it and the browser
// takes gzip, and with an ETag the browser revalidates, so a second visit loads from its cache
// and a new build replaces the old one at once.

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace glimmerly::server {

struct StaticAnswer {
    int status = 404;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string contentType;
};

class StaticSite {
public:
    static constexpr const char* kPrefix = "/play/";

    explicit StaticSite(std::filesystem::path dir) : dir_(std::move(dir)) {}
    bool enabled() const { return !dir_.empty(); }

    // `name` is the path after the prefix ("" for the page itself); only plain file names of the
    // directory are served.
    StaticAnswer answer(const std::string& name, const std::string& acceptEncoding,
                        const std::string& ifNoneMatch) const;

    static std::string typeOf(const std::filesystem::path& file);

private:
    std::filesystem::path dir_;
};

}  // namespace glimmerly::server
