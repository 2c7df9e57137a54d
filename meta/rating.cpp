/*
 * Counts the moments at which the player could be asked for a rating and, when the count reaches a
 * multiple of a setting, runs up to two alerts: askEnjoying() first, then askToRate() after a yes
 * or a feedback mail after a no. The alert callbacks write a final answer into record_ and save it
 * at once, and checkforRatingPopup() tests those flags before anything else. alert_ and
 * secondAlert_ hold what is still pending, so that the destructor can call it off.
 */
#include "meta/rating.h"

#include "engine/runtime.h"
#include "engine/util.h"
#include "lib/analytics.h"
#include "lib/record_values.h"
#include "lib/saver.h"
#include "lib/server.h"
#include "meta/meta_context.h"
#include "meta/progress.h"
#include "meta/settings.h"

namespace glimmerly {

namespace {

// Buttons are numbered from 1 in the order of the list given to showAlert(), so these values and
// those of RateButton have to follow any change to that order.
enum EnjoyButton { kYes = 1, kNoTellUsWhy = 2 };
enum RateButton { kRateNow = 1, kLater = 2, kDontAskAgain = 3 };

}  // namespace

Rating::Rating(MetaContext& app) : app_(app) {
    // load() has to come first: save() writes the whole record, so the other way round the
    // defaults would replace the player's answers.
    load();
    save();
}

Rating::~Rating() {
    // The timer and alert callbacks capture this, so neither may run once the object is gone.
    secondAlert_.cancel();
    if (alert_) app_.runtime.native().cancelAlert(alert_);
}

void Rating::load() {
    auto saved = app_.saver->load(kSaveFile);
    if (!saved) return;
    if (!saved->is_object()) return app_.saver->keepDamagedCopy(kSaveFile, "not an object, starting a new record");
    // A missing key just keeps its default. A value of the wrong kind keeps the default too, but
    // sets refused, so that a copy of the file is put aside before the constructor's save()
    // overwrites it.
    bool refused = false;
    if (auto it = saved->find("numberOfChecks"); it != saved->end()) {
        if (auto checks = records::count(*it, 0))
            record_.numberOfChecks = *checks;
        else
            refused = true;
    }
    for (auto [key, flag] : {std::pair{"optedOut", &record_.optedOut}, std::pair{"saidDontLike", &record_.saidDontLike},
                             std::pair{"alreadyRated", &record_.alreadyRated}}) {
        auto it = saved->find(key);
        if (it == saved->end()) continue;
        if (it->is_boolean())
            *flag = *it;
        else
            refused = true;
    }
    if (refused) app_.saver->keepDamagedCopy(kSaveFile, "values taken as their defaults");
}

void Rating::save() const {
    app_.saver->save({{"numberOfChecks", record_.numberOfChecks},
                      {"optedOut", record_.optedOut},
                      {"saidDontLike", record_.saidDontLike},
                      {"alreadyRated", record_.alreadyRated}},
                     kSaveFile);
}

bool Rating::checkforRatingPopup() {
    if (record_.optedOut || record_.saidDontLike || record_.alreadyRated) return false;
    // A check made while held back or out of lives is not counted, so it does not use up a turn.
    if (heldBack_ || app_.progress->getLives() <= 0) return false;
    record_.numberOfChecks = records::clampCount(record_.numberOfChecks + 1);
    save();
    const auto every = app_.settings->getInt("ask_for_rating_freq_mod");
    // Besides switching the question off, this keeps the % below from dividing by zero.
    if (every < 1) {
        engine::consoleLog("rating: ask_for_rating_freq_mod " + std::to_string(every) + " is below 1, not asking");
        return false;
    }
    // With a setting of 5, counts 5 and 10 ask while 6 to 9 do not; with 1, every counted check
    // asks.
    if (record_.numberOfChecks % every != 0) return false;
    askEnjoying();
    return true;
}

void Rating::askEnjoying() {
    alert_ = app_.runtime.native().showAlert(std::string("Are you enjoying ") + Globals::kAppName + "?", "",
                                             {"Yes!", "No, tell us why"}, [this](int button) {
                                                 // Zero means that no alert is open, so the
                                                 // destructor does not cancel one already closed.
                                                 alert_ = 0;
                                                 if (button == kYes) {
                                                     // The second alert opens from a timer, once this
                                                     // callback has returned, and not from inside it.
                                                     secondAlert_ = engine::timer::performWithDelay(
                                                         kSecondAlertDelayMs, [this](int) { askToRate(); });
                                                 } else if (button == kNoTellUsWhy) {
                                                     sendFeedbackMail();
                                                 }
                                             });
}

void Rating::sendFeedbackMail() {
    app_.runtime.native().showMail(
        {app_.globals.supportEmail, std::string(Globals::kAppName) + " Feedback", "<Enter Suggestions>"});
    // The answer counts from the moment the mail form is requested, whatever becomes of the mail.
    record_.saidDontLike = true;
    save();
    app_.analytics->logEvent("Rating - email bc dislike");
}

void Rating::askToRate() {
    std::vector<std::string> buttons = {"Rate Now", "Later"};
    // Added last, so that the first two buttons keep numbers 1 and 2 whether or not this one is
    // offered.
    if (app_.settings->getBool("allow_rating_optout")) buttons.push_back("Don't ask again");
    alert_ = app_.runtime.native().showAlert(std::string("Rate ") + Globals::kAppName + " now.",
                                             "Thanks for your support!", std::move(buttons), [this](int button) {
                                                 alert_ = 0;
                                                 if (button == kRateNow) {
                                                     record_.alreadyRated = true;
                                                     save();
                                                     openRatingPage();
                                                     app_.analytics->logEvent("Rating - rated");
                                                 } else if (button == kLater) {
                                                     // Nothing is recorded here, so the question returns
                                                     // at a later multiple of the setting.
                                                     app_.analytics->logEvent("Rating - rate later");
                                                 } else if (button == kDontAskAgain) {
                                                     record_.optedOut = true;
                                                     save();
                                                     app_.analytics->logEvent("Rating - opted out");
                                                 }
                                             });
}

void Rating::openRatingPage() {
    if (app_.config.webHost.empty()) {
        engine::consoleLog("rating: no web host configured, the rating page cannot open");
        return;
    }
    app_.runtime.native().openURL(app_.config.webHost + "/" + kAppId + "_rate_this.jsp?" +
                                  app_.server->getParametersForServer());
}

}  // namespace glimmerly
