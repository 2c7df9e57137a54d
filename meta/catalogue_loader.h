#pragma once

// The level catalogue in memory, taken each time the player leaves the title for the
// map from the freshest copy that comes within a few seconds: the level server's, else
// the copy cached by the last good fetch ("levels.txt"), else the package's. Whatever
// its source, a catalogue replaces the one in memory only once every entry passes the
// level checks, so the map never gets a level that cannot be played.

#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/http.h"
#include "engine/timer.h"

namespace glimmerly {

struct MetaContext;

class CatalogueLoader {
public:
    static constexpr double kTimeLimitMs = 5000;
    static constexpr double kCacheSeconds = 7200;
    static constexpr const char* kCacheFile = "levels.txt";
    static constexpr const char* kPackageFile = "data/master.jsp";
    static constexpr const char* kLoadingText = "Loading map...";
    static constexpr const char* kFileErrorText = "File error for ";
    static constexpr double kFileErrorMs = 3000;

    // Where the catalogue in memory came from; `driver` for one the automation driver gave.
    enum class Source { server, cache, package, driver };

    explicit CatalogueLoader(MetaContext& app);
    ~CatalogueLoader();
    CatalogueLoader(const CatalogueLoader&) = delete;
    CatalogueLoader& operator=(const CatalogueLoader&) = delete;

    // Fills the catalogue, then calls onDone once: at once when the cache serves (within
    // two hours of this run's last good fetch), else after the answer or the time limit.
    void loadLevels(const std::string& name, std::function<void()> onDone);

    // Builds the catalogue from a list the caller has checked, as the loader does (the
    // driver's loadCatalogue).
    void buildGiven(const nlohmann::json& levels);

    // Where the catalogue in memory came from; nothing before the first load of the run.
    std::optional<Source> source() const { return source_; }
    // {"count", "source"}, or null before the first load.
    nlohmann::json snapshot() const;

private:
    void fetch(const std::string& name);
    void onAnswer(unsigned fetch, const engine::HttpResponse& response);
    void onTimeLimit(unsigned fetch);
    // Builds from the list when it is a non-empty (or, from the server, any) list of
    // playable levels; false, with a log line for every problem, otherwise.
    bool buildChecked(const nlohmann::json& list, Source source, const std::string& origin, bool emptyIsAbsent);
    bool buildFromCache();
    void buildFromPackage();
    void runLocalFallback();
    void complete();

    MetaContext& app_;
    double lastNetworkLoad_ = 0;  // wall seconds; 0 until a fetch of this run succeeded
    bool answered_ = false;
    bool timedOut_ = false;
    // Each fetch has its own number: an answer or a time limit of an earlier fetch is
    // left alone, so every call completes exactly once.
    unsigned fetch_ = 0;
    std::function<void()> onDone_;
    engine::TimerHandle timeLimit_;
    std::optional<Source> source_;
};

}  // namespace glimmerly
