#include "lib/bsi.h"

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/app.h"
#include "engine/runtime.h"
#include "engine/util.h"
#include "lib/saver.h"

namespace glimmerly {

namespace {

constexpr const char* kFile = "bsi.txt";

// A whole number stored under key, or nothing when absent or not a whole number.
std::optional<std::int64_t> wholeNumber(const nlohmann::json& record, const char* key) {
    auto it = record.find(key);
    if (it == record.end()) return std::nullopt;
    auto number = Saver::wholeNumber(*it);
    if (!number) engine::consoleLog(std::string(kFile) + ": " + key + " is not a number, taken as missing");
    return number;
}

}  // namespace

Bsi::Bsi(App& app) {
    auto record = app.saver->Load(kFile).value_or(nlohmann::json::object());
    if (!record.is_object()) {
        engine::consoleLog(std::string(kFile) + ": not an object, starting a new record");
        record = nlohmann::json::object();
    }
    const auto now = static_cast<std::int64_t>(app.runtime.wallTime());
    const auto APP_VERSION = static_cast<std::int64_t>(Globals::APP_VERSION);

    firstTimeUse_ = wholeNumber(record, "firstTimeUse").value_or(now);
    sessionNumber_ = wholeNumber(record, "sessionNumber").value_or(0);
    versionWhenInstalled_ = wholeNumber(record, "versionWhenInstalled").value_or(APP_VERSION);
    timeSinceLastUse_ = now - wholeNumber(record, "timeOfLastUse").value_or(0);
    versionLastRun_ = wholeNumber(record, "versionLastRun").value_or(0);
    timeOfThisSessionStartup_ = now;
    sessionNumber_ += 1;

    record["firstTimeUse"] = firstTimeUse_;
    record["sessionNumber"] = sessionNumber_;
    record["versionWhenInstalled"] = versionWhenInstalled_;
    record["timeOfLastUse"] = now;
    record["versionLastRun"] = APP_VERSION;
    app.saver->Save(record, kFile);
}

}  // namespace glimmerly
