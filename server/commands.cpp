/*
 * Turns a form sent by the game into a store operation and a JSON answer. run checks the HTTP
 * method, answers two commands itself and looks up the rest in a table of member functions. A
 * handler reads its fields, establishes the player from the access token where one is needed,
 * works on the store and extends the object made by ok(). It refuses by throwing, and run converts
 * the exception to an error answer. Handlers that write finish their checks first, so a refused
 * form leaves the store as it was. The global boards are shared state: reportScore updates them
 * and getLeaderboard reads them.
 */
#include "server/commands.h"

#include "core/app_id.h"
#include "core/score_check.h"
#include "server/log.h"

namespace glimmerly::server {

namespace {

using nlohmann::json;

// Upper bounds for reported numbers. They also keep sums far from overflow: three star counts at
// the limit add up to 3,000,000.
constexpr std::int64_t kMaxCount = 1'000'000;
constexpr std::int64_t kMaxTotal = 1'000'000'000'000;
constexpr std::int64_t kMaxPoints = 1'000'000'000;
constexpr int kToastMs = 2500;

// Raised inside a handler; becomes the answer.
struct Refusal : std::runtime_error {
    Refusal(CommandStatus status, const std::string& message) : std::runtime_error(message), status(status) {}
    CommandStatus status;
};

int httpStatusOf(CommandStatus status) {
    switch (status) {
        case kNotAuthenticated: return 401;
        case kForbidden: return 403;
        case kTooLarge: return 413;
        case kStorageFailed: return 500;
        default: return 400;
    }
}

// Writes compact JSON. Invalid UTF-8, for instance in a stored name, is replaced; the default
// handler would throw an exception that run does not catch.
std::string dump(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

json leaderboardEntries(const std::vector<LeaderboardEntry>& entries) {
    json list = json::array();
    for (const auto& e : entries) list.push_back({{"UID", e.uid}, {"Name", e.name}, {"ScorePoints", e.points}});
    return list;
}

}  // namespace

// The status appears twice, as the HTTP code and in the body: kForbidden gives 403 with "status"
// 3.
Answer commandError(CommandStatus status, const std::string& message) {
    return {httpStatusOf(status), dump({{"status", status}, {"error", message}})};
}

Commands::Commands(Store& store, Tokens& tokens, WatchedFile& settings, std::string appId, Clock clock)
    : store_(store),
      tokens_(tokens),
      settings_(settings),
      appId_(std::move(appId)),
      clock_(std::move(clock)),
      globalBoards_(store, kGlobalEntries) {
    // Games_GetSettings2 and Games_ReportLTV are absent because run answers them before it
    // consults this table. A new command needs an entry here, which also makes knows() accept it.
    handlers_ = {
        {"Games_ReportLevelStats", &Commands::reportLevelStats},
        {"Games_NewUser", &Commands::newUser},
        {"Games_GetFriends", &Commands::getFriends},
        {"Games_GetFriendsOverallProgress", &Commands::getFriendsOverallProgress},
        {"Games_GetAppRequests", &Commands::getAppRequests},
        {"Games_ReportScore", &Commands::reportScore},
        {"Games_GetLeaderboard", &Commands::getLeaderboard},
    };
}

Answer Commands::run(const std::string& method, const Form& form, std::string& command) {
    try {
        // Set before any other check, so the caller can log the name even when the command is then
        // refused.
        command = form.text("Command", 64);
        // The two sides must agree: GET goes with the settings command and POST with the others.
        // An unknown name sent by GET is refused here, before the lookup.
        if ((method == "GET") != (command == "Games_GetSettings2")) {
            return commandError(kBadRequest, command + (method == "GET" ? " is sent by POST" : " is sent by GET"));
        }
        // Accepted and dropped: the form is not read further and the answer has no body.
        if (command == "Games_ReportLTV") return {204, "", "text/plain"};
        if (command == "Games_GetSettings2") {
            checkGame(form);
            auto settings = settings_.current();
            if (!settings) return commandError(kStorageFailed, "the settings file cannot be served");
            return {200, *settings};
        }
        auto handler = handlers_.find(command);
        if (handler == handlers_.end()) return commandError(kBadRequest, "unknown command");
        return {200, dump((this->*handler->second)(form))};
    } catch (const BadField& e) {
        return commandError(kBadRequest, e.what());
    } catch (const Refusal& e) {
        return commandError(e.status, e.what());
    } catch (const DatabaseError& e) {
        // The details go to the log only; the game gets a general message.
        logEvent("database", e.what());
        return commandError(kStorageFailed, "the database failed; nothing was changed");
    }
}

// Has to name the same two special commands as run. The map's transparent comparison lets a
// string_view be looked up without building a string.
bool Commands::knows(std::string_view command) const {
    return handlers_.count(command) || command == "Games_GetSettings2" || command == "Games_ReportLTV";
}

// Distinguishes an anonymous form from a faulty one. With neither fid nor ftok there is no player
// and no error; fid alone is refused as not authenticated, ftok alone as a bad request. An unknown
// or expired token gives 401, and a valid token for a different user gives 403.
std::optional<std::string> Commands::optionalPlayer(const Form& form) {
    auto fid = form.optionalText("fid", 32);
    auto token = form.optionalText("ftok", 512);
    if (!fid && !token) return std::nullopt;
    if (!token) throw Refusal(kNotAuthenticated, "\"ftok\" is missing: no access token");
    if (!fid) throw BadField("\"fid\" is missing");
    checkUserId("fid", *fid);
    auto grant = tokens_.verify(*token, clock_());
    if (!grant) throw Refusal(kNotAuthenticated, "the access token is unknown or expired");
    if (grant->userId != *fid) throw Refusal(kForbidden, "the access token belongs to another user");
    // faid may be left out, but if present it must match the token. The token's own application is
    // compared with this server's in either case.
    if (auto faid = form.optionalText("faid", 64); (faid && *faid != grant->appId) || grant->appId != appId_) {
        throw Refusal(kForbidden, "the access token belongs to another application");
    }
    return grant->userId;
}

// For commands that make no sense without a player: the empty result that getLeaderboard accepts
// becomes a refusal here.
std::string Commands::player(const Form& form) {
    auto player = optionalPlayer(form);
    if (!player) throw Refusal(kNotAuthenticated, "\"fid\" and \"ftok\" are missing: no player");
    return *player;
}

void Commands::checkGame(const Form& form) {
    if (form.text("game", 64) != kAppId) throw BadField("\"game\" names another game");
}

json Commands::ok() { return {{"status", 0}, {"currenttime", clock_()}}; }

// The report is a flat list of fields in which order matters: each "level" opens a group and the
// counts after it belong to that group. So level=L_3, numPlayed=5, ..., level=L_4, numPlayed=2,
// ... describes two levels. A field ahead of the first "level" has no group and is refused if it
// is one of the counts.
json Commands::reportLevelStats(const Form& form) {
    checkGame(form);
    struct Group {
        LevelStatsEntry entry;
        std::map<std::string, bool> seen;
    };
    // One table drives both the parsing and the check for missing fields, so a count added here
    // becomes required in each group.
    const std::vector<std::pair<const char*, std::int64_t LevelStatsEntry::*>> counts = {
        {"numPlayed", &LevelStatsEntry::numPlayed},
        {"numSuccess", &LevelStatsEntry::numSuccess},
        {"totalScore", &LevelStatsEntry::totalScore},
        {"totalScoreOnSuccess", &LevelStatsEntry::totalScoreOnSuccess},
        {"totalMovesLeftOnSuccess", &LevelStatsEntry::totalMovesLeftOnSuccess},
        {"totalTimeLeftOnSuccess", &LevelStatsEntry::totalTimeLeftOnSuccess},
        {"total1Stars", &LevelStatsEntry::total1Stars},
        {"total2Stars", &LevelStatsEntry::total2Stars},
        {"total3Stars", &LevelStatsEntry::total3Stars},
    };
    std::vector<Group> groups;
    for (const auto& [key, value] : form.fields()) {
        if (key == "level") {
            // Tested before the group is added, so 1000 levels pass and the 1001st is refused.
            if (groups.size() == kMaxLevelsPerReport) throw BadField("more than 1000 levels in one report");
            groups.push_back({});
            groups.back().entry.level = parseLevelId(key, value);
            continue;
        }
        auto count = std::find_if(counts.begin(), counts.end(), [&key = key](const auto& c) { return key == c.first; });
        if (count == counts.end()) continue;  // the common device parameters
        if (groups.empty()) throw BadField("\"" + key + "\" comes before any \"level\"");
        auto& group = groups.back();
        if (group.seen[key]) throw BadField("\"" + key + "\" is given twice for one level");
        group.seen[key] = true;
        // Sums of scores, moves and time get the larger limit. The star fields also begin with
        // "total" but count plays: total1Stars is held to kMaxCount, totalScore to kMaxTotal.
        const bool total = key.starts_with("total") && !key.ends_with("Stars");
        group.entry.*(count->second) = Form::parseWhole(key, value, 0, total ? kMaxTotal : kMaxCount);
    }
    if (groups.empty()) throw BadField("no \"level\" in the report");
    std::vector<LevelStatsEntry> entries;
    for (const auto& group : groups) {
        for (const auto& [name, member] : counts) {
            if (!group.seen.count(name)) throw BadField("\"" + std::string(name) + "\" is missing for a level");
        }
        const auto& e = group.entry;
        // The counts must fit together. A won play has at most one star rating, so with numSuccess
        // = 4 the star counts 1, 2, 1 pass and 1, 2, 2 are refused.
        if (e.numSuccess > e.numPlayed) throw BadField("\"numSuccess\" is more than \"numPlayed\"");
        if (e.total1Stars + e.total2Stars + e.total3Stars > e.numSuccess) throw BadField("more stars than plays won");
        if (e.totalScoreOnSuccess > e.totalScore) throw BadField("\"totalScoreOnSuccess\" is more than \"totalScore\"");
        entries.push_back(e);
    }
    // Reached only when each group has passed, so one bad level rejects the whole report and
    // nothing is added.
    store_.addLevelStats(entries);
    return ok();
}

json Commands::newUser(const Form& form) {
    const auto id = player(form);
    store_.setInstalled(id);
    auto answer = ok();
    // Added to the object from ok(), so the game finds status and time in the same place as in
    // other answers.
    answer["friends_with_app"] = store_.friendsWithApp(id);
    return answer;
}

json Commands::getFriends(const Form& form) {
    checkGame(form);
    const auto id = player(form);
    // Read only to refuse a malformed value: every friend is listed either way.
    form.flag("getTopFriends", false);
    form.flag("forceFBV2", true);
    json friends = json::array(), invitable = json::array();
    // One pass sorts the friends into two lists by whether they have the game installed.
    for (const auto& f : store_.friendsOf(id)) {
        (f.installed ? friends : invitable).push_back({{"id", f.id}, {"name", f.name}, {"installed", f.installed}});
    }
    auto answer = ok();
    answer["friends"] = std::move(friends);
    answer["invitable_friends"] = std::move(invitable);
    return answer;
}

json Commands::getFriendsOverallProgress(const Form& form) {
    const auto id = player(form);
    json list = json::array();
    for (const auto& p : store_.friendsProgress(id)) {
        list.push_back({{"id", p.id}, {"name", p.name}, {"highestLevelCompleted", p.highestLevelCompleted}});
    }
    auto answer = ok();
    answer["friendsProgress"] = std::move(list);
    return answer;
}

json Commands::getAppRequests(const Form& form) {
    const auto id = player(form);
    const bool deleteListed = form.flag("delete", false);
    const bool includeFakes = form.flag("includeFakes", false);
    json list = json::array();
    // Kept apart from the JSON list, because the deletion below must cover just these stored
    // requests.
    const auto requests = store_.appRequestsTo(id, kMaxAppRequests);
    for (const auto& r : requests) {
        list.push_back({{"id", r.id},
                        {"from", {{"id", r.fromId}, {"name", r.fromName}}},
                        {"data", r.data},
                        {"message", r.message},
                        {"created_time", r.createdAt}});
    }
    if (includeFakes) {
        // These entries are made up for the answer, for at most three friends. They have no stored
        // row, hence no id, and the deletion skips them.
        for (const auto& f : store_.friendsWithoutOpenRequest(id, kMaxFakes)) {
            list.push_back({{"from", {{"id", f.id}, {"name", f.name}}},
                            {"data", f.installed ? "fake.request.life" : "fake.request.life.not_installed"}});
        }
    }
    auto answer = ok();
    answer["apprequests"] = std::move(list);
    // Removes only what this answer lists. A request that arrived since, or one beyond the limit
    // of 100, stays for the next call.
    if (deleteListed) {
        for (const auto& r : requests) store_.deleteAppRequest(r.id, id);
    }
    return answer;
}

json Commands::reportScore(const Form& form) {
    const auto id = player(form);
    ScoreReport report;
    report.userId = id;
    report.level = parseLevelId("level_id", form.text("level_id", 16));
    report.points = form.whole("scorePoints", 0, kMaxPoints);
    // Time and stars may be missing and then count as 0, while level and points are required.
    report.timeMs = form.optionalWhole("scoreTime", 0, kMaxPoints).value_or(0);
    report.stars = form.optionalWhole("stars", 0, 3).value_or(0);
    const auto r = form.whole("r", ScoreCheck::kMinRandom, ScoreCheck::kMaxRandom);
    const auto spr = form.whole("spr", 0, static_cast<std::int64_t>(ScoreCheck::kModulus));
    const auto str = form.whole("str", 0, static_cast<std::int64_t>(ScoreCheck::kModulus));
    // Compares the points and time with the check fields before the store is touched, so a
    // mismatch records nothing.
    if (!ScoreCheck::matches(report.points, report.timeMs, r, spr, str)) {
        throw BadField("the score's check fields do not match");
    }
    auto answer = ok();
    // True means the store took the score as a new best. Only then do the global boards need to
    // hear of it and the game get a toast; otherwise the answer is the plain ok().
    if (store_.reportScore(report, clock_())) {
        globalBoards_.bestReported(report.level, report.points);
        answer["toastMessage"] = "New best on level " + std::to_string(report.level) + ": " +
                                 std::to_string(report.points) + " points!";
        answer["toastMessageTime"] = kToastMs;
    }
    return answer;
}

json Commands::getLeaderboard(const Form& form) {
    const auto levelId = form.text("level_id", 16);
    const int level = parseLevelId("level_id", levelId);
    // The identity is optional here, but a faulty one is still refused and not treated as
    // anonymous.
    const auto id = optionalPlayer(form);
    auto answer = ok();
    answer["level_id"] = levelId;
    if (!id) {
        answer["global"] = leaderboardEntries(*globalBoards_.board(level));
        answer["friends"] = json::array();
        return answer;
    }
    const auto friends = store_.friendsLeaderboard(level, *id);
    // The player's own row, when there is one among the friends' entries, supplies what boardFor
    // needs. A player without a row on this level gets the shared board, as an anonymous caller
    // does.
    auto own = std::find_if(friends.begin(), friends.end(), [&](const auto& e) { return e.uid == *id; });
    answer["global"] = leaderboardEntries(own == friends.end() ? *globalBoards_.board(level) : globalBoards_.boardFor(level, *own));
    answer["friends"] = leaderboardEntries(friends);
    return answer;
}

}  // namespace glimmerly::server
