/*
 * Builds the service settings in layers, each written over the one before: the defaults, the
 * packaged JSON file, the environment, then the server override. A source that lacks a value
 * leaves the earlier one standing, which is why the read helpers fill a field in place. Base
 * addresses lose their trailing slashes in each of these layers, so code that appends a path can
 * rely on that form. Running the steps in another order changes which source wins.
 */
#include "lib/config.h"

#include <cstdlib>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/files.h"
#include "engine/util.h"

namespace glimmerly {

namespace {

constexpr const char* kConfigFile = "data/config.json";

void readText(const nlohmann::json& doc, const char* key, std::string& into, const std::string& origin) {
    auto it = doc.find(key);
    if (it == doc.end()) return;
    if (it->is_string()) {
        into = it->get<std::string>();
    } else {
        engine::consoleLog(origin + ": '" + key + "' is not text, ignored");
    }
}

// Merges entry by entry: names already in the map are overwritten, names the document lacks stay,
// and values that are not text are skipped.
void readTextMap(const nlohmann::json& doc, const char* key, std::map<std::string, std::string>& into,
                 const std::string& origin) {
    auto it = doc.find(key);
    if (it == doc.end()) return;
    if (!it->is_object()) {
        engine::consoleLog(origin + ": '" + key + "' is not an object, ignored");
        return;
    }
    for (const auto& [name, value] : it->items()) {
        if (value.is_string()) into[name] = value.get<std::string>();
    }
}

void readTextList(const nlohmann::json& doc, const char* key, std::vector<std::string>& into,
                  const std::string& origin) {
    auto it = doc.find(key);
    if (it == doc.end()) return;
    if (!it->is_array()) {
        engine::consoleLog(origin + ": '" + key + "' is not a list, ignored");
        return;
    }
    // A list replaces the earlier one as a whole, while the maps are merged.
    into.clear();
    // A value that is not text still takes a slot, as an empty string, because the position stands
    // for the stage: in ["a", 5, "c"] the "c" must stay at index 2 for stage 3.
    for (const auto& value : *it) into.push_back(value.is_string() ? value.get<std::string>() : "");
}

// Keys are thresholds written as text ("25"), as JSON objects need.
void readThresholdMap(const nlohmann::json& doc, const char* key, std::map<int, std::string>& into,
                      const std::string& origin) {
    std::map<std::string, std::string> byText;
    readTextMap(doc, key, byText, origin);
    for (const auto& [threshold, id] : byText) {
        char* end = nullptr;
        long value = std::strtol(threshold.c_str(), &end, 10);
        // The whole key must parse as a number: "25" is stored under 25, while "25x" and an empty
        // key are dropped. "025" sorts before "25" in byText, so when both occur the entry of "25"
        // is written last and stays.
        if (end != threshold.c_str() && *end == '\0') into[static_cast<int>(value)] = id;
    }
}

// The digest's prefix and suffix are three characters each; anything else would make
// every saved record read as absent, so it is refused.
void readDigestPart(const nlohmann::json& doc, const char* key, std::string& into, const std::string& origin) {
    // Starting from the current value lets an absent key pass the length check below and change
    // nothing. The size counts bytes.
    std::string value = into;
    readText(doc, key, value, origin);
    if (value.size() == 3) {
        into = value;
    } else {
        engine::consoleLog(origin + ": " + key + " must be three characters, ignored");
    }
}

// Strips every slash at the end, so "host//" gives "host"; text made of slashes alone becomes
// empty, which means not configured.
std::string withoutTrailingSlash(std::string base) {
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base;
}

// Paths are appended to the hosts with their own leading slash.
void trimHosts(Config& config) {
    for (std::string* host : {&config.gameServer, &config.levelServer, &config.webHost}) {
        *host = withoutTrailingSlash(std::move(*host));
    }
}

}  // namespace

// Cuts after the first "://", which is three characters long; text without a scheme comes back
// unchanged.
std::string Config::hostOf(const std::string& base) {
    auto scheme = base.find("://");
    return scheme == std::string::npos ? base : base.substr(scheme + 3);
}

Config Config::load(const engine::Files& files, const std::optional<std::string>& server) {
    Config config;
    if (auto text = files.readResource(kConfigFile)) {
        config.apply(*text, kConfigFile);
    } else {
        engine::consoleLog(std::string(kConfigFile) + " is missing: no outside services configured");
    }
    config.applyEnvironment();
    // Comes last, so it also beats a host set by its own environment variable.
    if (server) config.applyServer(*server);
    return config;
}

void Config::apply(const std::string& jsonText, const std::string& origin) {
    auto doc = engine::parseJson(jsonText);
    // Checked before any field is read, so broken text changes nothing.
    if (!doc || !doc->is_object()) {
        engine::consoleLog(origin + " is not a JSON object, ignored");
        return;
    }
    readText(*doc, "gameServer", gameServer, origin);
    readText(*doc, "levelServer", levelServer, origin);
    readText(*doc, "webHost", webHost, origin);
    readText(*doc, "fbAppId", fbAppId, origin);
    readText(*doc, "socialUser", socialUser, origin);
    readText(*doc, "supportEmail", supportEmail, origin);
    readText(*doc, "appleAppId", appleAppId, origin);
    readText(*doc, "gamethriveAppKey", gamethriveAppKey, origin);
    readText(*doc, "googleProjectNumber", googleProjectNumber, origin);
    readDigestPart(*doc, "saveDigestPrefix", saveDigestPrefix, origin);
    readDigestPart(*doc, "saveDigestSuffix", saveDigestSuffix, origin);
    readTextMap(*doc, "androidAchievementIds", androidAchievementIds, origin);
    readTextList(*doc, "androidStageAchievementIds", androidStageAchievementIds, origin);
    readThresholdMap(*doc, "androidStarsAchievementIds", androidStarsAchievementIds, origin);
    trimHosts(*this);
}

void Config::applyEnvironment() {
    const std::pair<const char*, std::string*> variables[] = {
        {"GLIMMERLY_GAME_SERVER", &gameServer},
        {"GLIMMERLY_LEVEL_SERVER", &levelServer},
        {"GLIMMERLY_WEB_HOST", &webHost},
        {"GLIMMERLY_FB_APP_ID", &fbAppId},
        {"GLIMMERLY_SOCIAL_USER", &socialUser},
        {"GLIMMERLY_SUPPORT_EMAIL", &supportEmail},
        {"GLIMMERLY_APPLE_APP_ID", &appleAppId},
        {"GLIMMERLY_GAMETHRIVE_APP_KEY", &gamethriveAppKey},
        {"GLIMMERLY_GOOGLE_PROJECT_NUMBER", &googleProjectNumber},
    };
    // One address for all three hosts first; the specific ones refine it.
    if (const char* all = std::getenv("GLIMMERLY_SERVER")) applyServer(all);
    // A variable that is set but empty counts too and clears its field; only an unset one leaves
    // the field alone.
    for (const auto& [name, field] : variables) {
        if (const char* value = std::getenv(name)) *field = value;
    }
    // The loop stores the raw text, so the hosts need trimming again.
    trimHosts(*this);
}

void Config::applyServer(const std::string& base) {
    gameServer = levelServer = webHost = withoutTrailingSlash(base);
}

}  // namespace glimmerly
