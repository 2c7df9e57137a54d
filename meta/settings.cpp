/*
 * Builds the table t_ in three layers, each over the one before: the defaults, the values saved by
 * earlier runs, and the answer to this run's request. callServer() starts the request and a time
 * limit side by side, and both end in complete(), which lets the caller go on once and still
 * accepts an answer that comes after the limit. savedData_ mirrors what the server sent and is
 * written back once a response has arrived. The getters read t_ at each call, so a late answer
 * shows up in the next read.
 */
#include "meta/settings.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/settings_defaults.h"
#include "engine/runtime.h"
#include "engine/util.h"
#include "lib/analytics.h"
#include "lib/log.h"
#include "lib/record_values.h"
#include "lib/saver.h"
#include "lib/server.h"
#include "lib/toast.h"
#include "meta/meta_context.h"

namespace glimmerly {

namespace {

constexpr double kYearSeconds = 365.0 * 24 * 60 * 60;

constexpr const char* kFile = "settings.txt";

bool isWebAddress(const std::string& url) { return url.starts_with("http://") || url.starts_with("https://"); }

// A missing member and one that is not a string both give an empty string, so the caller needs no
// type check and get() cannot throw.
std::string textMember(const nlohmann::json& answer, const char* key) {
    auto it = answer.find(key);
    return it != answer.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

Settings::Settings(MetaContext& app) : app_(app) {
    // All in place as the module loads: the first exchange, and a title that opens at
    // once when there is no server, already read the values an earlier run was sent.
    t_ = settingsDefaults();
    // The record must be loaded before it is applied, and t_ must already hold the defaults,
    // because applySavedValues() only visits keys that t_ has.
    loadRecord();
    applySavedValues();
    app_.server->attachSettings(this);
}

Settings::~Settings() {
    // The server holds a bare pointer to this object, and the timer's callback captures this; both
    // are released here.
    app_.server->attachSettings(nullptr);
    timeLimit_.cancel();
}

ServerSettings::Counters Settings::counters() const {
    return {savedData_.numServerCalls, savedData_.lastTimeShowedDialog, savedData_.noDialogStreak};
}

void Settings::loadRecord() {
    auto record = app_.saver->load(kFile).value_or(nlohmann::json::object());
    if (!record.is_object()) {
        app_.saver->keepDamagedCopy(kFile, "not an object, starting a new record");
        record = nlohmann::json::object();
    }
    // One bad value does not cost the rest: the field keeps its initial value, reading goes on,
    // and a single copy of the file is kept at the end, before a later saveRecord() can overwrite
    // it.
    bool refused = false;
    auto read = [&](const char* key, std::int64_t& field, bool isTime) {
        auto it = record.find(key);
        if (it == record.end()) return;
        if (auto number = isTime ? records::time(*it) : records::count(*it)) {
            field = *number;
        } else {
            engine::consoleLog(std::string(kFile) + ": " + key + " is no number in its range, taken as missing");
            refused = true;
        }
    };
    read("numServerCalls", savedData_.numServerCalls, false);
    read("numServerResponses", savedData_.numServerResponses, false);
    read("lastTimeOfGoodResponse", savedData_.lastTimeOfGoodResponse, true);
    read("lastTimeShowedDialog", savedData_.lastTimeShowedDialog, true);
    read("noDialogStreak", savedData_.noDialogStreak, false);
    if (auto it = record.find("t"); it != record.end()) {
        if (it->is_object()) {
            savedData_.t = *it;
        } else {
            engine::consoleLog(std::string(kFile) + ": t is not an object, taken as missing");
            refused = true;
        }
    }
    if (refused) app_.saver->keepDamagedCopy(kFile, "values taken as missing");
}

void Settings::applySavedValues() {
    // Saved keys that have no default are passed over, and a saved null leaves the default
    // standing. Types are not checked here; typed() does that at each read.
    for (auto& [key, value] : t_.items()) {
        if (auto saved = savedData_.t.find(key); saved != savedData_.t.end() && !saved->is_null()) value = *saved;
    }
}

void Settings::callServer(std::function<void()> onDone, CallServerOptions options) {
    if (app_.toast) {
        auto toastOptions = options.toast;
        // Without a time of its own the toast stays up until complete() hides it.
        toastOptions.time.reset();
        app_.toast->show(options.initMsg.value_or("Initializing..."), toastOptions);
    }
    startTime_ = app_.runtime.now();
    // Counted before the request is made, so counters() already includes this call.
    savedData_.numServerCalls = records::clampCount(savedData_.numServerCalls + 1);
    onDone_ = std::move(onDone);
    app_.server->get("Games_GetSettings2", Server::Fields().addPlain("game", kAppId),
                     [this](const engine::HttpResponse& response) {
                         if (response.isError) {
                             engine::consoleLog("settings networkListener: Network error");
                             return complete(std::nullopt);
                         }
                         if (auto answer = engine::parseJson(response.body); answer && answer->is_object()) {
                             onAnswer(*answer);
                         } else {
                             // The response still goes on to complete() with its status: it counts
                             // as an answer, but answer_ stays empty and t_ keeps its values.
                             engine::consoleLog("settings: the answer is not a JSON object, nothing changes");
                         }
                         complete(response.status);
                     });
    timeLimit_ = engine::timer::performWithDelay(kTimeLimitMs, [this](int) { complete(std::nullopt); });
}

void Settings::onAnswer(const nlohmann::json& answer) {
    // Every key with a default.
    for (const auto& [key, fallback] : settingsDefaults().items()) {
        if (auto sent = answer.find(key); sent != answer.end() && !sent->is_null()) {
            t_[key] = *sent;
            savedData_.t[key] = *sent;
        }
    }
    savedData_.numServerResponses = records::clampCount(savedData_.numServerResponses + 1);
    savedData_.lastTimeOfGoodResponse = records::now(app_.runtime).value_or(0);
    answer_ = answer;
}

// Takes the response's status, or nullopt for a network error or the time limit. If the limit
// passes first, onDone_ runs then, and an answer arriving later still goes through the status
// branch but does not run it again. Once a status has been handled, further calls are only logged.
void Settings::complete(std::optional<long> status) {
    timeLimit_.cancel();
    if (completedWithStatus_) {
        if (app_.log) app_.log->show(status ? "_settings: got multiple server responses" : "_settings: got timeout after success");
        return;
    }
    if (app_.toast) app_.toast->hide();
    if (status) {
        latency_ = static_cast<std::int64_t>(app_.runtime.now() - startTime_);
        if (app_.analytics) app_.analytics->logEvent("Startup");
        // Any value but null and false asks for the dialog, even 0 or an empty string. contains()
        // has to come first, since [] on a json that is not const would insert the missing key.
        const bool dialog = answer_ && answer_->contains("dialog") && !(*answer_)["dialog"].is_null() &&
                            (*answer_)["dialog"] != false;
        if (dialog) {
            showDialog();
            savedData_.lastTimeShowedDialog = records::now(app_.runtime).value_or(0);
        } else {
            savedData_.noDialogStreak = records::clampCount(savedData_.noDialogStreak + 1);
        }
        saveRecord();
        completedWithStatus_ = true;
    }
    const bool first = !completedOnce_;
    completedOnce_ = true;
    // The member is emptied before the call, so what the callback captured is not kept here after
    // it has run.
    if (first && onDone_) std::exchange(onDone_, nullptr)();
}

void Settings::showDialog() {
    const auto& answer = *answer_;
    std::vector<std::string> buttons;
    std::vector<std::string> urls;
    // Label and address are added together, so both lists stay in step when a button is missing:
    // with only a negative button, button 1 opens urls[0], the negativeURL.
    for (auto [label, url] : {std::pair{"positiveButton", "positiveURL"}, std::pair{"negativeButton", "negativeURL"}}) {
        if (auto text = textMember(answer, label); !text.empty()) {
            buttons.push_back(text);
            urls.push_back(textMember(answer, url));
        }
    }
    app_.runtime.native().showAlert(textMember(answer, "title"), textMember(answer, "description"), buttons,
                                    [this, urls](int button) {
                                        if (button < 1 || button > static_cast<int>(urls.size())) return;
                                        const auto& url = urls[button - 1];
                                        if (isWebAddress(url)) app_.runtime.native().openURL(url);
                                        else if (!url.empty()) engine::consoleLog("settings: not opening " + url);
                                    });
}

void Settings::saveRecord() const {
    // The keys have to match those read in loadRecord().
    app_.saver->save({{"numServerCalls", savedData_.numServerCalls},
                      {"numServerResponses", savedData_.numServerResponses},
                      {"lastTimeOfGoodResponse", savedData_.lastTimeOfGoodResponse},
                      {"lastTimeShowedDialog", savedData_.lastTimeShowedDialog},
                      {"noDialogStreak", savedData_.noDialogStreak},
                      {"t", savedData_.t}},
                     kFile);
}

const nlohmann::json& Settings::get(const std::string& key) const {
    // Static, so that a reference to it can be returned for an unknown key.
    static const nlohmann::json none;
    if (auto it = t_.find(key); it != t_.end()) return *it;
    if (auto it = settingsDefaults().find(key); it != settingsDefaults().end()) return *it;
    return none;
}

// check is one of json's own type tests, passed as a member pointer. If "useSSL" was sent as
// "yes", is_boolean fails and the default is returned. A key without a default gets its mistyped
// value back, which is why the getters test the type once more.
const nlohmann::json& Settings::typed(const std::string& key, bool (nlohmann::json::*check)() const noexcept) const {
    const auto& value = get(key);
    if ((value.*check)()) return value;
    const auto& fallback = settingsDefaults().contains(key) ? settingsDefaults()[key] : value;
    // insert() reports true only for a new key, so each key is logged once, however often it is
    // read.
    if (warnedKeys_.insert(key).second) {
        auto message = "settings: " + key + " has the wrong type (" + value.type_name() + "), using the default";
        engine::consoleLog(message);
    }
    return fallback;
}

bool Settings::getBool(const std::string& key) const {
    const auto& value = typed(key, &nlohmann::json::is_boolean);
    return value.is_boolean() && value.get<bool>();
}

double Settings::getNumber(const std::string& key) const {
    const auto& value = typed(key, &nlohmann::json::is_number);
    return value.is_number() ? value.get<double>() : 0;
}

std::int64_t Settings::getInt(const std::string& key) const {
    // Clamped so that no number the server sends can overflow the conversion.
    constexpr double kLimit = 1e15;
    const double number = getNumber(key);
    // The cast drops the fraction, so 2.9 reads as 2, while 1e20 is held at 1e15.
    return std::isfinite(number) ? static_cast<std::int64_t>(std::clamp(number, -kLimit, kLimit)) : 0;
}

// The upper limit comes to 525600 minutes; a negative setting reads as 0.
double Settings::getMinutes(const std::string& key) const { return std::clamp(getNumber(key), 0.0, kYearSeconds / 60); }

double Settings::getSeconds(const std::string& key) const { return std::clamp(getNumber(key), 0.0, kYearSeconds); }

std::string Settings::getString(const std::string& key) const {
    const auto& value = typed(key, &nlohmann::json::is_string);
    return value.is_string() ? value.get<std::string>() : std::string();
}

}  // namespace glimmerly
