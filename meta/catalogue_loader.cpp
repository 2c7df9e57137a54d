/*
 * Fills the level catalogue from the cache file, the level server or the package, and reports the
 * end of a load through one callback. A load either ends at once from a recent cache or starts a
 * fetch, which the answer or the time limit finishes, whichever comes first. The two share fetch_,
 * answered_ and timedOut_ to settle that. Lists from these three sources go through the same check
 * before they reach the level object.
 */
#include "meta/catalogue_loader.h"

#include <utility>

#include "engine/runtime.h"
#include "engine/util.h"
#include "lib/colors.h"
#include "lib/log.h"
#include "lib/saver.h"
#include "lib/server.h"
#include "lib/toast.h"
#include "meta/meta_context.h"
#include "meta/level.h"

namespace glimmerly {

using nlohmann::json;

namespace {

const char* sourceName(CatalogueLoader::Source source) {
    switch (source) {
        case CatalogueLoader::Source::server: return "server";
        case CatalogueLoader::Source::cache: return "cache";
        case CatalogueLoader::Source::package: return "package";
        case CatalogueLoader::Source::driver: return "driver";
    }
    // Not reached for the four sources above; it gives the function a value on the path after the
    // switch.
    return "";
}

}  // namespace

CatalogueLoader::CatalogueLoader(MetaContext& app) : app_(app) {}

// The timer's callback holds this, so it must not fire once the loader is gone.
CatalogueLoader::~CatalogueLoader() { timeLimit_.cancel(); }

void CatalogueLoader::loadLevels(const std::string& name, std::function<void()> onDone) {
    // This replaces the callback of a load still under way, which then ends without calling
    // anything because its number is outdated.
    onDone_ = std::move(onDone);
    ++fetch_;  // whatever is still under way belongs to an earlier call
    const double now = app_.runtime.wallTime();
    // Zero means no good fetch in this run, so a cache file left by an earlier run doesn't spare
    // the request. After a good fetch at 1000 s the cache serves until just before 8200 s; if it
    // fails to build, the fetch goes ahead.
    if (lastNetworkLoad_ > 0 && now - lastNetworkLoad_ < kCacheSeconds && buildFromCache()) {
        complete();
        return;
    }
    fetch(name);
}

void CatalogueLoader::fetch(const std::string& name) {
    app_.toast->show(kLoadingText);
    // Both callbacks carry this copy and compare it with fetch_ when they run.
    const unsigned number = fetch_;
    answered_ = false;
    timedOut_ = false;
    // A superseded fetch can no longer finish anything, its time limit included.
    timeLimit_.cancel();
    timeLimit_ = engine::timer::performWithDelay(kTimeLimitMs, [this, number](int) { onTimeLimit(number); });

    engine::HttpRequest request;
    request.url = app_.config.levelServer + "/glimmerly/" + name + ".jsp?" + app_.server->getParametersForServer();
    request.timeoutMs = static_cast<long>(kTimeLimitMs);
    app_.server->send(std::move(request),
                      [this, number](const engine::HttpResponse& response) { onAnswer(number, response); });
}

void CatalogueLoader::onAnswer(unsigned fetch, const engine::HttpResponse& response) {
    // After a timeout the local catalogue is already built and the callback called, so a late
    // answer is dropped whole.
    if (fetch != fetch_ || timedOut_) return;
    // The timer keeps running after an answer; this flag makes onTimeLimit return without effect.
    answered_ = true;
    bool succeeded = false;
    if (response.isError) {
        app_.log->print("level server: network error (" + response.error + "), using the local catalogue");
    } else if (auto document = engine::parseJson(response.body); !document) {
        app_.log->print("level server: the answer (" + std::to_string(response.body.size()) +
                        " bytes) is not a JSON document the game reads, using the local catalogue");
        ToastOptions options;
        options.time = kFileErrorMs;
        options.textColor = colors::red;
        app_.toast->show(kFileErrorText, options);
    } else if (!document->is_object() || !document->contains("levels")) {
        app_.log->print("level server: the answer has no levels, using the local catalogue");
    } else {
        const json& levels = (*document)["levels"];
        succeeded = buildChecked(levels, Source::server, "level server", false);
        // Saving only after the checks keeps a bad answer from overwriting the last good copy or
        // extending its two hours. Only the list is saved, not the document around it, which is
        // why buildFromCache looks for no "levels" key.
        if (succeeded) {
            app_.saver->save(levels, kCacheFile);
            lastNetworkLoad_ = app_.runtime.wallTime();
        }
    }
    if (!succeeded) runLocalFallback();
    complete();
}

void CatalogueLoader::onTimeLimit(unsigned fetch) {
    if (fetch != fetch_ || answered_) return;
    timedOut_ = true;
    app_.log->print("level server: no answer within " + std::to_string(static_cast<int>(kTimeLimitMs)) +
                    " ms, using the local catalogue");
    runLocalFallback();
    complete();
}

// All or nothing: a single problem rejects the whole list and leaves both the catalogue and
// source_ untouched. With emptyIsAbsent an empty list fails without a log line, so the caller
// moves on to its next source.
bool CatalogueLoader::buildChecked(const json& list, Source source, const std::string& origin, bool emptyIsAbsent) {
    if (!list.is_array()) {
        app_.log->print(origin + ": \"levels\" is not a list");
        return false;
    }
    if (emptyIsAbsent && list.empty()) return false;
    const auto problems = validateCatalogue(list);
    for (const auto& line : reportProblems(problems)) app_.log->print(origin + ": " + line);
    if (!problems.empty()) return false;
    app_.level->buildCatalogue(list);
    source_ = source;
    return true;
}

bool CatalogueLoader::buildFromCache() {
    auto cached = app_.saver->load(kCacheFile);
    return cached && buildChecked(*cached, Source::cache, kCacheFile, true);
}

void CatalogueLoader::buildFromPackage() {
    auto text = app_.runtime.files().readResource(kPackageFile);
    // A missing resource and unparsable text both end as an empty document, so one test covers
    // them.
    auto document = text ? engine::parseJson(*text) : std::nullopt;
    if (!document || !document->is_object() || !document->contains("levels")) {
        app_.log->print(std::string(kPackageFile) + ": not a catalogue document, the catalogue stays as it was");
        return;
    }
    if (!buildChecked((*document)["levels"], Source::package, kPackageFile, false)) {
        app_.log->print(std::string(kPackageFile) + ": the catalogue stays as it was");
    }
}

void CatalogueLoader::runLocalFallback() {
    if (!buildFromCache()) buildFromPackage();
}

// Runs even when no source gave a usable list; the callback gets no result, and source() tells
// what is in memory.
void CatalogueLoader::complete() {
    // A copy: the callback may start the next load.
    if (auto done = onDone_) done();
}

// Skips validateCatalogue, and leaves fetch_ alone, so a fetch under way can still replace this
// list.
void CatalogueLoader::buildGiven(const json& levels) {
    app_.level->buildCatalogue(levels);
    source_ = Source::driver;
}

json CatalogueLoader::snapshot() const {
    if (!source_) return nullptr;
    return {{"count", app_.level->levels.size()}, {"source", sourceName(*source_)}};
}

}  // namespace glimmerly
