/*
 * Turns a requested name and two request headers into a complete reply for one file of a
 * directory. The name is checked before the disk is touched, then the plain file or its gzip twin
 * is chosen, the tag is built from that choice, and the body is read only when the browser's tag
 * differs. A refused name or a failed read leaves the status at its default, 404. No file content
 * is kept between calls.
 */
#include "server/static_site.h"

#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <system_error>

namespace glimmerly::server {

namespace fs = std::filesystem;

namespace {

// No slash can pass and a leading dot is refused, so neither "../x" nor a hidden file can be
// named, and the joined path stays directly inside the directory.
bool isPlainName(const std::string& name) {
    if (name.empty() || name.size() > 128 || name.front() == '.') return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-')) return false;
    return true;
}

bool takesGzip(const std::string& acceptEncoding) {
    for (std::size_t at = 0; at <= acceptEncoding.size();) {
        std::size_t comma = acceptEncoding.find(',', at);
        std::string item = acceptEncoding.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        std::size_t start = item.find_first_not_of(' ');
        // For "br, gzip" the second item matches once its leading space is skipped; "gzip;q=0" is
        // the browser declining gzip.
        if (start != std::string::npos && item.compare(start, 4, "gzip") == 0 &&
            item.find("q=0", start) == std::string::npos)
            return true;
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    return false;
}

std::optional<std::string> readWhole(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Changes with every build of the file: its size and modification time.
std::string entityTag(const fs::path& file, bool compressed) {
    std::error_code ec;
    auto size = fs::file_size(file, ec);
    auto time = fs::last_write_time(file, ec).time_since_epoch().count();
    // The suffix keeps the tags of a file and its twin apart even if their sizes and times are
    // equal.
    return "\"" + std::to_string(size) + "-" + std::to_string(time) + (compressed ? "-gz" : "") + "\"";
}

}  // namespace

std::string StaticSite::typeOf(const fs::path& file) {
    static const std::map<std::string, std::string> types = {
        {".html", "text/html; charset=utf-8"}, {".js", "text/javascript; charset=utf-8"},
        {".wasm", "application/wasm"},          {".data", "application/octet-stream"},
        {".json", "application/json"},          {".png", "image/png"},
        {".css", "text/css; charset=utf-8"},    {".ico", "image/x-icon"}};
    auto found = types.find(file.extension().string());
    return found != types.end() ? found->second : "application/octet-stream";
}

StaticAnswer StaticSite::answer(const std::string& name, const std::string& acceptEncoding,
                                const std::string& ifNoneMatch) const {
    StaticAnswer answer;
    const std::string file = name.empty() ? "index.html" : name;
    std::error_code ec;
    if (!enabled() || !isPlainName(file) || file.ends_with(".gz") || !fs::is_regular_file(dir_ / file, ec)) return answer;
    fs::path chosen = dir_ / file;
    fs::path twin = dir_ / (file + ".gz");
    // A twin older than its file is passed over, since it would still hold the content from before
    // the file was replaced.
    bool compressed = takesGzip(acceptEncoding) && fs::is_regular_file(twin, ec) &&
                      fs::last_write_time(twin, ec) >= fs::last_write_time(chosen, ec);
    if (compressed) chosen = twin;
    const std::string tag = entityTag(chosen, compressed);
    answer.headers = {{"ETag", tag}, {"Cache-Control", "no-cache"}, {"Vary", "Accept-Encoding"},
                      {"X-Content-Type-Options", "nosniff"}};
    if (compressed) answer.headers.emplace_back("Content-Encoding", "gzip");
    // The type comes from the plain name: ".gz" is not in the table, so the twin's name would give
    // the fallback type.
    answer.contentType = typeOf(dir_ / file);
    // The headers are already set here, so the 304 carries the tag and caching rules but no body.
    if (ifNoneMatch == tag) {
        answer.status = 304;
        return answer;
    }
    auto body = readWhole(chosen);
    if (!body) {
        answer.headers.clear();
        return answer;
    }
    answer.status = 200;
    answer.body = std::move(*body);
    return answer;
}

}  // namespace glimmerly::server
