/*
 * Fetches named files from the web host and keeps them as documents, answering from the stored
 * copy while it is fresh enough. Each name has one record that carries the callback, the time
 * limit and the state of the current load. The download and the time limit race: whichever ends
 * first reports to the callback and marks the record so that the other stays quiet. A usable
 * download is stored before the callback reads the file back, so callers get the text from disk in
 * either case.
 */
#include "lib/smart_file_loader.h"

#include "engine/runtime.h"
#include "engine/util.h"
#include "lib/colors.h"
#include "lib/lib_context.h"
#include "lib/server.h"
#include "lib/toast.h"

namespace glimmerly {

SmartFileLoader::SmartFileLoader(LibContext& app) : app_(app) {}

SmartFileLoader::~SmartFileLoader() {
    // The timer callbacks use this object and its records, so they must not fire after both are
    // gone.
    for (auto& [name, record] : records_) record.timeLimit.cancel();
}

std::optional<std::string> SmartFileLoader::loadFileLocal(const std::string& name) const {
    auto text = app_.runtime.files().readResource("data/" + name);
    if (!text) engine::consoleLog(name + " not found");
    return text;
}

std::optional<std::string> SmartFileLoader::loadFileFromDiskOrLocal(const std::string& name,
                                                                     bool fallBackToPackage) const {
    if (auto text = app_.runtime.files().readDocument(name)) return text;
    if (fallBackToPackage) return loadFileLocal(name);
    return std::nullopt;
}

void SmartFileLoader::loadFromServer(const std::string& name, std::int64_t ttl,
                                     const std::optional<std::string>& toastMessage, Callback callback,
                                     Check check) {
    auto [it, made] = records_.try_emplace(name);
    auto& record = it->second;
    // Only the first call for a name sets these; a later call's ttl, toast message and check are
    // ignored, while its callback is taken.
    if (made) {
        record.filename = name;
        record.ttl = ttl;
        record.toastMessage = toastMessage;
        record.check = std::move(check);
    }
    record.callBackFn = std::move(callback);

    if (record.loadInProgress) {
        if (app_.toast) {
            ToastOptions options;
            options.textColor = colors::red;
            options.time = 1000;
            app_.toast->show("ERROR: " + name + " loading already in progress.", options);
        }
        record.callBackFn(std::nullopt, kSourceNone);
        return;
    }
    const double now = app_.runtime.wallTime();
    // With ttl 60 and a success at 1000, a call at 1059 is answered from disk and one at 1060
    // downloads again. Without a success in this object's lifetime, the download is always tried.
    if (record.lastSuccessfulNetworkLoad && now - *record.lastSuccessfulNetworkLoad < record.ttl) {
        record.callBackFn(loadFileFromDiskOrLocal(name, false), kSourceLocalOrDisk);
        return;
    }

    record.networkResponded = false;
    record.timedOut = false;
    record.loadInProgress = true;
    // Not cancelled when the download ends first: it then finds networkResponded set.
    record.timeLimit = engine::timer::performWithDelay(kTimeLimitMs, [this, &record](int) { onTimeLimit(record); });

    engine::HttpRequest request;
    request.url = app_.config.webHost + "/" + kAppId + "/" + name;
    // Both callbacks keep a reference to the record, so it must stay in records_ while a load is
    // pending.
    app_.server->send(std::move(request), [this, &record](const engine::HttpResponse& response) {
        onDownloadEnded(record, keep(record, response));
    });
    if (record.toastMessage && app_.toast) app_.toast->show(*record.toastMessage);
}

bool SmartFileLoader::keep(const Record& record, const engine::HttpResponse& response) const {
    const std::string& name = record.filename;
    if (response.isError) {
        engine::consoleLog(name + ": download failed (" + response.error + "); the device's copy stays");
        return false;
    }
    if (response.status != 200) {
        engine::consoleLog(name + ": the server answered " + std::to_string(response.status) + "; the device's copy stays");
        return false;
    }
    // The check runs before the write, so a rejected body never replaces the stored copy.
    if (record.check && !record.check(response.body)) {
        engine::consoleLog(name + ": the download is not a usable copy; the device's copy stays");
        return false;
    }
    if (!app_.runtime.files().writeDocument(name, response.body)) {
        engine::consoleLog(name + ": the download could not be stored");
        return false;
    }
    return true;
}

void SmartFileLoader::onDownloadEnded(Record& record, bool succeeded) {
    // keep() has already run by now, so a late download is still stored for later reads, but the
    // callback is not called again and the ttl does not start.
    if (record.timedOut) return;
    record.networkResponded = true;
    record.loadInProgress = false;
    record.callBackFn(loadFileFromDiskOrLocal(record.filename, false), kSourceServer);
    hideToast(record);
    // A failed download leaves the time unchanged, so it does not start a new ttl period.
    if (succeeded) record.lastSuccessfulNetworkLoad = app_.runtime.wallTime();
}

void SmartFileLoader::onTimeLimit(Record& record) {
    if (record.networkResponded) return;
    record.timedOut = true;
    record.loadInProgress = false;
    // Passing false rules out the packaged file: without a stored document the callback gets
    // nothing.
    record.callBackFn(loadFileFromDiskOrLocal(record.filename, false), kSourceLocalOrDisk);
    hideToast(record);
}

void SmartFileLoader::hideToast(const Record& record) const {
    if (record.toastMessage && app_.toast) app_.toast->hide();
}

}  // namespace glimmerly
