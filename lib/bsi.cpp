/*
 * Reads the saved record at construction, works out this launch's figures from it and writes the
 * updated record back in the same pass. Absent or refused values fall back to defaults one by one,
 * so one bad member does not lose the others. The old values must be read before the record is
 * overwritten.
 */
#include "lib/bsi.h"

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/runtime.h"
#include "engine/util.h"
#include "lib/lib_context.h"
#include "lib/record_values.h"
#include "lib/saver.h"

namespace glimmerly {

namespace {

constexpr const char* kFile = "bsi.txt";

// A member of the record read with its reader, or nothing when it is absent or beyond
// what the reader accepts (one log line, and refused is set).
template <typename Reader>
std::optional<std::int64_t> stored(const nlohmann::json& record, const char* key, Reader reader, bool& refused) {
    // Absence is normal and passes silently; only a value that is present but unreadable sets
    // refused, which is never reset here, so one flag can serve several reads.
    auto it = record.find(key);
    if (it == record.end()) return std::nullopt;
    auto value = reader(*it);
    if (!value) {
        engine::consoleLog(std::string(kFile) + ": " + key + " is no number in its range, taken as missing");
        refused = true;
    }
    return value;
}

std::optional<std::int64_t> countOf(const nlohmann::json& value) { return records::count(value); }

}  // namespace

Bsi::Bsi(LibContext& app) {
    // A record that cannot be loaded counts as empty, as on a first launch.
    auto record = app.saver->load(kFile).value_or(nlohmann::json::object());
    if (!record.is_object()) {
        app.saver->keepDamagedCopy(kFile, "not an object, starting a new record");
        record = nlohmann::json::object();
    }
    const auto now = records::now(app.runtime);
    if (!now) engine::consoleLog(std::string(kFile) + ": the wall clock reads no real time; no time is recorded");
    const auto kAppVersion = static_cast<std::int64_t>(Globals::kAppVersion);

    bool refused = false;
    const auto timeOfLastUse = stored(record, "timeOfLastUse", records::time, refused);
    firstTimeUse_ = stored(record, "firstTimeUse", records::time, refused).value_or(now.value_or(0));
    sessionNumber_ = stored(record, "sessionNumber", countOf, refused).value_or(0);
    versionWhenInstalled_ = stored(record, "versionWhenInstalled", countOf, refused).value_or(kAppVersion);
    timeSinceLastUse_ = now ? *now - timeOfLastUse.value_or(0) : 0;
    // The previous launch's version, taken before the current one replaces it in the record below.
    versionLastRun_ = stored(record, "versionLastRun", countOf, refused).value_or(0);
    timeOfThisSessionStartup_ = now.value_or(0);
    // The current launch is counted too: a missing number gives 0 and becomes 1.
    sessionNumber_ = records::clampCount(sessionNumber_ + 1);

    record["firstTimeUse"] = firstTimeUse_;
    record["sessionNumber"] = sessionNumber_;
    record["versionWhenInstalled"] = versionWhenInstalled_;
    // Without a real clock the earlier time is written back instead of being lost.
    record["timeOfLastUse"] = now.value_or(timeOfLastUse.value_or(0));
    record["versionLastRun"] = kAppVersion;
    // Must come before the save, which writes to the same file name.
    if (refused) app.saver->keepDamagedCopy(kFile, "values taken as missing");
    app.saver->save(record, kFile);
}

}  // namespace glimmerly
