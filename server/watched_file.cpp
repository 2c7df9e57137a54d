/*
 * Serves the newest text of a file that passed its check, looking at the disk on each request.
 * Modification time and size decide whether the file is read again. Callers share ownership of the
 * text, so one they hold outlives a later reload.
 */
#include "server/watched_file.h"

#include <fstream>
#include <sstream>

#include "core/json.h"
#include "server/log.h"

namespace glimmerly::server {

WatchedFile::WatchedFile(std::filesystem::path path, Check check) : path_(std::move(path)), check_(std::move(check)) {}

std::shared_ptr<const std::string> WatchedFile::current() {
    std::lock_guard lock(mutex_);
    reload();
    return good_;
}

void WatchedFile::reload() {
    std::error_code error;
    const auto time = std::filesystem::last_write_time(path_, error);
    const auto size = error ? 0 : std::filesystem::file_size(path_, error);
    // A missing file resets the stamp to zero, so its absence is logged once and its return counts
    // as a change; good_ stays in service.
    if (error) {
        if (seenSize_ != 0 || seenTime_ != std::filesystem::file_time_type{}) logEvent("file", path_.string() + ": cannot be read");
        seenTime_ = {};
        seenSize_ = 0;
        return;
    }
    if (time == seenTime_ && size == seenSize_) return;
    // The stamp is taken before the check, so a refused version is not read and logged again on
    // every call.
    seenTime_ = time;
    seenSize_ = size;

    std::ifstream file(path_, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    auto fresh = std::make_shared<const std::string>(text.str());
    auto problems = check_(*fresh);
    if (problems.empty()) {
        good_ = std::move(fresh);
        logEvent("file", path_.string() + ": loaded");
        return;
    }
    for (const auto& problem : problems) logEvent("file", path_.string() + ": " + problem);
    logEvent("file", path_.string() + (good_ ? ": kept the last good version" : ": nothing to serve until it is mended"));
}

std::vector<std::string> jsonProblems(const std::string& text, bool mustBeObject) {
    std::string refusal;
    auto document = parseJson(text, &refusal);
    if (!document) return {refusal.empty() ? "not a JSON document" : refusal};
    if (mustBeObject && !document->is_object()) return {"not a JSON object"};
    return {};
}

}  // namespace glimmerly::server
