#pragma once

// Hosts, ids and keys of the outside services. They come from the packaged
// "data/config.json", then the environment (GLIMMERLY_SERVER, ...), then --server,
// so no address or key is written into the code. An empty host means "not
// configured": every request to it fails at once as a network error.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Files;
}

namespace glimmerly {

struct Config {
    // Base addresses "scheme://host[:port]" (no trailing slash), empty when not configured.
    std::string gameServer;   // the command endpoint's host
    std::string levelServer;  // where the level catalogue lives
    std::string webHost;      // translations, rating page

    std::string fbAppId;              // fbApiKey
    std::string socialUser;           // the user the desktop's simulated Facebook logs in as
    std::string caBundle;             // PEM certificates to check https answers against; the system's when empty
    std::string supportEmail;
    std::string appleAppId;
    std::string gamethriveAppKey;
    std::string googleProjectNumber;

    // The three characters around a save file's text in its digest. Every launch of
    // every build must agree on them, or all saved records read as absent.
    std::string saveDigestPrefix = "q7#";
    std::string saveDigestSuffix = "#k2";

    // Android game-network ids: by constant name ("achIdFbLogin", ...), per stage
    // (index 0 = stage 1) and per star threshold.
    std::map<std::string, std::string> androidAchievementIds;
    std::vector<std::string> androidStageAchievementIds;
    std::map<int, std::string> androidStarsAchievementIds;

    // The host part of a base address without its scheme ("host:port"), empty when none.
    static std::string hostOf(const std::string& base);
    std::string gameServerHost() const { return hostOf(gameServer); }
    // Where the simulated Facebook's Graph answers: under the game server, empty when none.
    std::string graphUrl() const { return gameServer.empty() ? std::string() : gameServer + "/graph"; }

    // Reads "data/config.json" from the resources (a missing or broken file logs a line
    // and leaves the defaults), applies the environment, then the --server override,
    // which sets all three hosts.
    static Config load(const engine::Files& files, const std::optional<std::string>& server);
    // Applies a JSON object of the packaged file's shape on top of this config;
    // members of the wrong type are logged and skipped.
    void apply(const std::string& jsonText, const std::string& origin);
    void applyEnvironment();
    void applyServer(const std::string& base);
};

}  // namespace glimmerly
