/*
 * Reports scores to the server and fetches a level's leaderboard. A report needs a voucher:
 * vouchForScore stores one, reportScore uses it up and posts the score with its check fields, and
 * onReportAnswer turns the reply into a toast. getLeaderboard posts levelId; onLeaderboardAnswer
 * checks the reply, builds the lists with readEntries and stores the friends' pictures, and the
 * result goes to callbackGetLeaderboard. Both kinds of reply pass the server's time to keepTime,
 * and names and toasts from the server go through cleanText before they are shown.
 */
#include "social/fb_leaderboard.h"

#include <cmath>
#include <set>

#include "core/score_check.h"
#include "engine/runtime.h"
#include "engine/util.h"
#include "lib/colors.h"
#include "lib/record_values.h"
#include "lib/screen.h"
#include "lib/server.h"
#include "lib/toast.h"
#include "social/fb_utils.h"
#include "social/social_context.h"

namespace glimmerly {

namespace {

using nlohmann::json;

// Wrapped within the screen, as a text from the server may be long; one with a word
// wider than the screen (wrapping keeps words whole) is shown smaller.
void toast(SocialContext& app, const std::string& text, double ms, engine::Color color) {
    constexpr float kScreenMargin = 20;
    const float width = app.screen->screenWidth - 2 * kScreenMargin;
    ToastOptions options;
    options.time = ms;
    options.textColor = color;
    options.width = width;
    app.toast->show(text, options);
    auto& shown = *app.toast->group();
    // On a 320-wide screen the text wraps at 280. A word that still draws 350 wide is scaled by
    // 280 / 350 = 0.8; a drawing 300 wide fits the screen and stays as it is.
    const float drawn = shown.localBounds().width();
    if (drawn > app.screen->screenWidth) shown.xScale = shown.yScale = width / drawn;
}

// The text without control characters, cut to whole characters; false when it changed.
bool cleanText(std::string& text, std::size_t maxCharacters) {
    std::string clean;
    std::size_t characters = 0;
    bool changed = false;
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7f) {
            changed = true;
            continue;
        }
        // In UTF-8 a byte of the form 10xxxxxx continues a character, so only the other bytes are
        // counted and the cut falls between whole characters. With a limit of 2, "aéb" keeps "aé",
        // which is three bytes.
        const bool starts = (c & 0xC0) != 0x80;
        if (starts && ++characters > maxCharacters) {
            changed = true;
            break;
        }
        clean.push_back(static_cast<char>(c));
    }
    text = std::move(clean);
    return changed;
}

// Something an answer said, for a log line: as JSON, cut short.
std::string forLog(const json& value) {
    constexpr std::size_t kMaxLogged = 40;  // characters
    // The replace handler puts a substitute where the UTF-8 is invalid; the default handler would
    // throw, and a log line must not break off the handling of an answer.
    std::string logged = value.dump(-1, ' ', false, json::error_handler_t::replace);
    if (cleanText(logged, kMaxLogged)) logged += "...";
    return logged;
}

std::optional<std::string> text(const json& answer, const char* key) {
    auto it = answer.find(key);
    if (it == answer.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

}  // namespace

FbLeaderboard::FbLeaderboard(SocialContext& app) : app_(app) {}

std::vector<LeaderboardEntry> FbLeaderboard::readEntries(const json& list, const std::string& what) {
    std::vector<LeaderboardEntry> entries;
    if (!list.is_array()) {
        // A list missing from the answer arrives here as null and is passed over without a log
        // line.
        if (!list.is_null()) engine::consoleLog("leaderboard " + what + ": not a list, nothing shown");
        return entries;
    }
    std::set<std::string> listed;
    std::size_t unsound = 0, repeated = 0, beyond = 0, cleaned = 0;
    for (const auto& item : list) {
        if (entries.size() == kMaxEntries) {
            // Each item handled so far raised exactly one of the three counts, so the difference
            // is what was not looked at. Of 130 items, with 3 unsound and 2 repeated before the
            // list is full, 130 - 105 = 25 are beyond.
            beyond = list.size() - (entries.size() + unsound + repeated);
            break;
        }
        auto uid = item.is_object() ? FbUtils::userIdOf(item.value("UID", json())) : std::nullopt;
        auto name = item.is_object() ? text(item, "Name") : std::nullopt;
        const json points = item.is_object() ? item.value("ScorePoints", json(0)) : json();
        auto score = records::count(points, 0);
        if (!uid || !name || !score) {
            ++unsound;
            continue;
        }
        if (!listed.insert(*uid).second) {
            ++repeated;
            continue;
        }
        if (cleanText(*name, kMaxNameLength)) ++cleaned;
        // Tested after the cleaning, because a name made only of control characters is empty by
        // now, and an empty name gives npos too.
        if (name->find_first_not_of(' ') == std::string::npos) {
            ++unsound;
            continue;
        }
        entries.push_back({*uid, *name, *score});
    }
    if (unsound + repeated + beyond + cleaned > 0) {
        engine::consoleLog("leaderboard " + what + ": " + std::to_string(unsound) + " entries unsound, " +
                           std::to_string(repeated) + " repeated, " + std::to_string(beyond) + " beyond the " +
                           std::to_string(kMaxEntries) + " shown, " + std::to_string(cleaned) + " names cleaned");
    }
    return entries;
}

void FbLeaderboard::vouchForScore(const std::string& levelId, std::int64_t scorePoints) {
    // There is one slot: a new voucher replaces an unused one.
    voucher_ = Voucher{levelId, scorePoints};
}

void FbLeaderboard::reportScore(const std::string& levelId, std::int64_t scorePoints, double scoreTime, int stars,
                                std::function<void()> onDone) {
    onReportDone_ = std::move(onDone);
    // This return comes before the voucher is taken, so the voucher stays for a later report. Past
    // this point it is used up even if the score does not match, and a dropped score does not run
    // onDone.
    if (!app_.fbUtils->getUserId()) return;
    // Only a score the game vouched for goes out, once.
    auto voucher = std::exchange(voucher_, std::nullopt);
    if (!voucher || voucher->levelId != levelId || voucher->scorePoints != scorePoints) {
        engine::consoleLog("leaderboard: a score of " + std::to_string(scorePoints) + " for " + levelId +
                           " that no play vouched for is dropped");
        return;
    }
    // Rounded to the nearest millisecond: 12.3456 s is 12345.6 ms, and adding 0.5 and rounding
    // down gives 12346. The same whole number is sent and goes into str.
    const auto milliseconds = static_cast<std::int64_t>(std::floor(scoreTime * 1000 + 0.5));
    // Each report draws its own r, which goes into both check values and is sent with them, as the
    // server needs it to mix them again.
    const auto r =
        std::uniform_int_distribution<std::int64_t>(ScoreCheck::kMinRandom, ScoreCheck::kMaxRandom)(checkRandom_);
    Server::Fields fields;
    fields.add(app_.fbUtils->fbParams());
    if (!levelId.empty()) fields.add("level_id", levelId);
    fields.add("scorePoints", scorePoints);
    fields.add("scoreTime", milliseconds);
    fields.add("stars", static_cast<std::int64_t>(stars));
    fields.add("r", r);
    fields.add("spr", ScoreCheck::spr(scorePoints, r));
    fields.add("str", ScoreCheck::str(milliseconds, r));
    app_.server->post("Games_ReportScore", fields, [this](const engine::HttpResponse& response) {
        // Run before the error check, so whoever waits for the report can go on after a network
        // error too.
        if (auto done = std::exchange(onReportDone_, nullptr)) done();
        if (response.isError) return;
        // A body that cannot be parsed becomes null, which onReportAnswer treats as a failed
        // upload.
        onReportAnswer(engine::parseJson(response.body).value_or(json()));
    });
}

void FbLeaderboard::keepTime(const json& answer) {
    if (!answer.is_object()) return;
    // The earlier currenttime stays when the answer brings no time, or one that is not positive.
    if (auto time = records::time(answer.value("currenttime", json())); time && *time > 0) currenttime = *time;
}

void FbLeaderboard::onReportAnswer(const json& answer) {
    keepTime(answer);
    if (!answer.is_object() || Server::statusOf(answer) != 0) {
        return toast(app_, "Score upload failed", kToastMs, colors::red);
    }
    auto message = text(answer, "toastMessage");
    auto ms = answer.find("toastMessageTime");
    if (!message || ms == answer.end() || !ms->is_number()) return;
    const double shown = ms->get<double>();
    // The toast needs a finite, positive time as well as a text. A long time is shortened further
    // down: 60000 ms becomes 10000.
    if (!std::isfinite(shown) || shown <= 0) return;
    if (cleanText(*message, kMaxToastLength)) engine::consoleLog("leaderboard: the server's toast was cleaned and cut");
    if (message->empty()) return;
    toast(app_, *message, std::min(shown, kMaxToastMs), colors::green);
}

void FbLeaderboard::getLeaderboard() {
    Server::Fields fields;
    fields.add("level_id", levelId);
    fields.add(app_.fbUtils->fbParams());
    // asked is a copy, since levelId is public and may name another level by the time the answer
    // comes.
    app_.server->post("Games_GetLeaderboard", fields, [this, asked = levelId](const engine::HttpResponse& response) {
        std::optional<Leaderboard> answer;
        if (response.isError) {
            engine::consoleLog("leaderboard: the fetch of " + asked + " failed: " + response.error);
        } else if (auto decoded = engine::parseJson(response.body); decoded && decoded->is_object()) {
            answer = onLeaderboardAnswer(*decoded, asked);
        } else {
            engine::consoleLog("t was null");
        }
        // Reached after a failure as well, with an empty answer, so the caller learns that the
        // fetch is over.
        if (callbackGetLeaderboard) callbackGetLeaderboard(answer);
    });
}

std::optional<Leaderboard> FbLeaderboard::onLeaderboardAnswer(const json& answer, const std::string& asked) {
    // An answer for a level that was not asked for is not this fetch's: nothing of it is taken.
    if (auto echoed = answer.find("level_id"); echoed != answer.end() && *echoed != asked) {
        engine::consoleLog("leaderboard: an answer for " + forLog(*echoed) + " to the fetch of " + asked +
                           " is left out");
        return std::nullopt;
    }
    keepTime(answer);
    if (Server::statusOf(answer) != 0) {
        toast(app_, "Could not get leaderboard", kToastMs, colors::red);
        return std::nullopt;
    }
    levelId = asked;
    leaderboardTimeFetched = app_.runtime.now();
    Leaderboard board;
    board.levelId = levelId;
    board.global = readEntries(answer.value("global", json()), levelId + " global");
    board.friends = readEntries(answer.value("friends", json()), levelId + " friends");
    // LeaderboardEntry has no picture, so the raw list is read again for it. This happens before
    // the board is returned, because the callback that receives the board may draw entries whose
    // pictures are looked up by user id.
    if (auto friends = answer.find("friends"); friends != answer.end() && friends->is_array()) {
        for (const auto& entry : *friends) {
            if (!entry.is_object()) continue;
            auto uid = FbUtils::userIdOf(entry.value("UID", json()));
            auto picture = text(entry, "PicURL");
            if (uid && picture) app_.fbUtils->storePicURL(*uid, *picture);
        }
    }
    return board;
}

}  // namespace glimmerly
