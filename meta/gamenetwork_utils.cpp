/*
 * Signs the player in to the platform's game network, opens its screens and reports scores and
 * achievements. The constructor reads a small saved record, which initGC uses on Android to decide
 * whether to sign in unasked. A sign-in found at init, after a login or by a later recheck ends in
 * signedIn, which sets loggedIntoGN_. Reports are dropped until that flag is set.
 */
#include "meta/gamenetwork_utils.h"

#include <algorithm>
#include <utility>

#include "engine/util.h"
#include "lib/saver.h"
#include "meta/meta_context.h"

namespace glimmerly {

namespace {

constexpr std::int64_t kFullPercent = 100;
// What an identifier holds until the network issues the real one.
constexpr const char* kPlaceholder = "xxxxx";

}  // namespace

GamenetworkUtils::GamenetworkUtils(MetaContext& app) : app_(app) { load(); }

// The timer callbacks use this without checking alive_, so they must be cancelled here; the
// network's callbacks can't be cancelled and test alive_ instead.
GamenetworkUtils::~GamenetworkUtils() { cancelTimers(); }

engine::GameNetwork& GamenetworkUtils::network() const { return *app_.gameNetwork; }

void GamenetworkUtils::load() {
    auto saved = app_.saver->load(kSaveFile);
    if (!saved) {
        // Writing a record right away lets the next run find one, so firstRun_ marks this run
        // only.
        firstRun_ = true;
        save();
        return;
    }
    if (!saved->is_object()) {
        // The copy has to be kept before save() writes over the same file.
        app_.saver->keepDamagedCopy(kSaveFile, "not an object, starting a new record");
        return save();
    }
    auto before = saved->find("loggedInBefore");
    if (before == saved->end()) return;
    if (before->is_boolean()) {
        loggedInBefore_ = *before;
    } else {
        app_.saver->keepDamagedCopy(kSaveFile, "loggedInBefore is no flag, taken as false");
        save();
    }
}

void GamenetworkUtils::save() const {
    nlohmann::json record = nlohmann::json::object();
    // The key is written only when true; load() reads a record without it as no earlier sign-in.
    if (loggedInBefore_) record["loggedInBefore"] = true;
    app_.saver->save(record, kSaveFile);
}

void GamenetworkUtils::initGC(const std::string& source) {
    engine::consoleLog("gamenetwork: initGC from " + source);
    const auto& platform = app_.device.platform;
    auto hearInit = [this, alive = std::weak_ptr<char>(alive_)](const engine::GameNetworkEvent& event) {
        if (!alive.expired()) onInit(event);
    };
    if (platform.android) {
        network().init("google", nullptr);
        // A player who has signed in before is signed in again without asking. One who never did
        // is tried on the first run at most, and only if the Globals switch allows it.
        if (loggedInBefore_ || (firstRun_ && !Globals::kDontLoginToGpgsOnFirstRun)) loginGPGS();
    } else {
        // Game Center, and the desktop's local network, say at init who is signed in.
        network().init(platform.ios ? "gamecenter" : "local", hearInit);
    }
}

void GamenetworkUtils::onInit(const engine::GameNetworkEvent& event) {
    if (event.player.empty()) {
        loggedIntoGN_ = false;
        return;
    }
    signedIn();
}

void GamenetworkUtils::loginGPGS(std::optional<std::string> screenAfter) {
    // Drops the rechecks and the delayed screen of an earlier attempt, so they can't act on this
    // one.
    cancelTimers();
    screenAfterSignIn_ = std::move(screenAfter);
    network().login(true, [this, alive = std::weak_ptr<char>(alive_)](const engine::GameNetworkEvent&) {
        if (!alive.expired()) onLogin();
    });
}

void GamenetworkUtils::onLogin() {
    // The outcome is read from the connection, not from the event, which loginGPGS discards.
    if (!network().isConnected()) {
        // The sign-in may still complete after the network answered.
        recheckTimer_ = engine::timer::performWithDelay(
            kRecheckIntervalMs, [this](int) { recheck(); }, kRechecks);
        return;
    }
    signedIn();
    // The exchange empties the request, so a later sign-in doesn't open the same screen again.
    if (auto screen = std::exchange(screenAfterSignIn_, std::nullopt)) {
        screenTimer_ = engine::timer::performWithDelay(kScreenAfterSignInMs,
                                                       [this, screen = *screen](int) { network().show(screen); });
    }
}

void GamenetworkUtils::recheck() {
    if (!network().isConnected()) return;
    // Once connected, the remaining repeats have nothing left to do.
    recheckTimer_.cancel();
    signedIn();
}

void GamenetworkUtils::signedIn() {
    // The exchange yields the old state, so onSignedIn runs only on a change from signed out to
    // signed in, however many paths report it. It comes last, when the flag and the record are
    // already up to date.
    const bool already = std::exchange(loggedIntoGN_, true);
    if (!loggedInBefore_) {
        loggedInBefore_ = true;
        save();
    }
    if (!already && onSignedIn) onSignedIn();
}

void GamenetworkUtils::showLeaderboards(bool signInIfNeeded) {
    // Game Center shows its own sign-in when needed.
    if (app_.device.platform.ios) return network().show(kLeaderboards);
    show(kLeaderboards, signInIfNeeded);
}

void GamenetworkUtils::showAchievements(bool signInIfNeeded) { show(kAchievements, signInIfNeeded); }

void GamenetworkUtils::show(const std::string& screen, bool signInIfNeeded) {
    if (loggedIntoGN_) return network().show(screen);
    // The screen travels with the login and opens after it; without signInIfNeeded a signed-out
    // player gets nothing.
    if (signInIfNeeded) loginGPGS(screen);
}

bool GamenetworkUtils::isConfigured(const std::optional<std::string>& id) {
    // The placeholder counts anywhere in the identifier, so "board-xxxxx" is rejected as well as
    // "xxxxx" alone.
    return id && !id->empty() && id->find(kPlaceholder) == std::string::npos;
}

void GamenetworkUtils::sendHighScore(const std::optional<std::string>& leaderboardId, std::int64_t value) {
    if (!loggedIntoGN_ || !isConfigured(leaderboardId)) return;
    auto reported = scoresReported_.find(*leaderboardId);
    // Only a rise is sent: after 500, another 500 or a 300 is dropped and 620 goes out.
    if (reported != scoresReported_.end() && value <= reported->second) return;
    scoresReported_[*leaderboardId] = value;
    reports_.push_back({Report::Kind::highScore, *leaderboardId, value});
    network().setHighScore(*leaderboardId, value, nullptr);
}

void GamenetworkUtils::sendAchievementProgress(const std::optional<std::string>& achievementId, std::int64_t percent) {
    // Partial progress on Android returns before anything is noted, so 60 leaves no trace and a
    // later 100 is still sent.
    if (!loggedIntoGN_) return;
    // Play Games only knows unlocked achievements.
    if (app_.device.platform.android && percent < kFullPercent) return;
    // Capping before the comparison makes 140 count as 100, so a following 120 is seen as a repeat
    // and dropped.
    percent = std::min(percent, kFullPercent);
    if (!isConfigured(achievementId)) return;
    auto reported = achievementsReported_.find(*achievementId);
    if (reported != achievementsReported_.end() && percent <= reported->second) return;
    achievementsReported_[*achievementId] = percent;
    reports_.push_back({Report::Kind::achievement, *achievementId, percent});
    network().unlockAchievement(*achievementId, static_cast<double>(percent), true);
}

void GamenetworkUtils::cancelTimers() {
    recheckTimer_.cancel();
    screenTimer_.cancel();
}

}  // namespace glimmerly
