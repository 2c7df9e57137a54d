/*
 * Holds the player's record as one JSON object, checks it on loading, and lets game code read and
 * change it through small typed accessors. The constructor loads the record and removes unusable
 * members, a one-shot timer then fills in what is missing, and a repeating timer grows lives back.
 * Most setters change the object in memory and save it whole straight away, while readers fall
 * back to defaults for missing members. Some stage readers also create and save missing entries,
 * which is why they are not const. The reporting methods at the end derive leaderboard and
 * achievement values from the same record and remember, for this run only, what went out complete.
 */
#include "meta/progress.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cmath>

#include "engine/runtime.h"
#include "engine/util.h"
#include "lib/analytics.h"
#include "lib/log.h"
#include "lib/record_values.h"
#include "lib/saver.h"
#include "meta/gamenetwork_utils.h"
#include "meta/meta_context.h"
#include "meta/settings.h"

namespace glimmerly {

namespace {

constexpr const char* kFile = "scores.txt";
using json = nlohmann::json;

// What a check makes of a member of a loaded record.
enum class Verdict { keep, drop, unknownTime };

Verdict keepIf(bool valid) { return valid ? Verdict::keep : Verdict::drop; }

// The default range reaches below zero, so a negative stock or score passes the check. A caller
// that needs a floor passes its own, as topField does for numLevelsFinished.
Verdict countVerdict(const json& v, std::int64_t low = -records::kMaxCount, std::int64_t high = records::kMaxCount) {
    return keepIf(records::count(v, low, high).has_value());
}

// A whole number outside the accepted time range gets its own verdict, so the log can tell a badly
// set clock from a value of the wrong type. The member is removed in both cases.
Verdict timeVerdict(const json& v) {
    if (records::time(v)) return Verdict::keep;
    return records::wholeNumber(v) ? Verdict::unknownTime : Verdict::drop;
}

// Removes from object every member whose check fails, naming it in the list of its verdict.
template <typename Check>
void keepValid(json& object, const std::string& where, std::vector<std::string>& dropped,
               std::vector<std::string>& unknownTimes, Check check) {
    // The loop has no step of its own: erase already returns the iterator to the next member, and
    // stepping again would skip one unchecked.
    for (auto it = object.begin(); it != object.end();) {
        const auto verdict = check(it.key(), *it);
        if (verdict == Verdict::keep) {
            ++it;
            continue;
        }
        (verdict == Verdict::unknownTime ? unknownTimes : dropped).push_back(where + it.key());
        // Both failing verdicts end here. The key has to be copied into its list first, because
        // erasing invalidates the iterator it is read from.
        it = object.erase(it);
    }
}

// Fields of other versions of the game are kept as they are, at every level of the record.
Verdict levelField(const std::string& key, const json& v) {
    if (key == "when") return timeVerdict(v);
    if (key == "best" || key == "stars" || key == "avwr") return countVerdict(v);
    return Verdict::keep;
}

Verdict stageField(const std::string& key, const json& v) {
    if (key == "unlocked") return keepIf(v.is_boolean());
    // One bad id fails the whole list. The member is then removed, and tickets() starts an empty
    // list the next time the stage is asked for.
    if (key == "tickets") return keepIf(v.is_array() && std::all_of(v.begin(), v.end(), [](const json& id) {
                                            return id.is_string() || records::count(id);
                                        }));
    if (key == "numTicketsRequested") return countVerdict(v);
    if (key == "ticketsTimerAnchor") return timeVerdict(v);
    return Verdict::keep;
}

Verdict topField(const std::string& key, const json& v) {
    if (key.starts_with("seenDYK_") || key == "earnedPowerupsForFbLogin") return keepIf(v.is_boolean());
    // Only the outer type is checked here; sanitize goes through the entries of these two groups
    // in passes of its own.
    if (key == "levels" || key == "stages") return keepIf(v.is_object());
    // Exactly three booleans are required because the reader indexes the array with powerupType -
    // 1 and converts the element without checking again.
    if (key == "powerupUnlockedCongratsShown")
        return keepIf(v.is_array() && v.size() == 3 &&
                      std::all_of(v.begin(), v.end(), [](const json& f) { return f.is_boolean(); }));
    if (key == "livesTimerAnchor") return timeVerdict(v);
    // Every finished level is reported stage by stage, so no more than the stages there can be.
    if (key == "numLevelsFinished") return countVerdict(v, 0, Progress::kLevelsPerStage * Progress::kMaxStages);
    static const char* counts[] = {"highScore", "powerupReshuffleCount", "powerupPopCount", "powerupYinyangCount",
                                   "numGamesPlayed", "lives"};
    if (std::find_if(std::begin(counts), std::end(counts), [&](const char* n) { return key == n; }) != std::end(counts))
        return countVerdict(v);
    return Verdict::keep;
}

std::string joined(const std::vector<std::string>& names) {
    std::string list;
    for (const auto& name : names) list += (list.empty() ? "" : ", ") + name;
    return list;
}

// Drops what a reader could not use, so the operations can rely on the types and
// ranges. True when anything was dropped.
bool sanitize(json& record) {
    std::vector<std::string> dropped, unknownTimes;
    // The top level goes first: it removes a "levels" or "stages" that is no object, so the passes
    // below can walk whatever group they still find.
    keepValid(record, "", dropped, unknownTimes, topField);
    using FieldCheck = Verdict (*)(const std::string&, const json&);
    for (auto [name, fieldCheck] : {std::pair<const char*, FieldCheck>{"levels", levelField},
                                    std::pair<const char*, FieldCheck>{"stages", stageField}}) {
        auto group = record.find(name);
        if (group == record.end()) continue;
        // Entries that are no objects go before their fields are checked, since later calls to
        // value() on an entry would throw on any other type.
        keepValid(*group, std::string(name) + ".", dropped, unknownTimes,
                  [](const std::string&, const json& v) { return keepIf(v.is_object()); });
        // This changes the members inside an entry and not the group itself, so the walk over the
        // group stays valid.
        for (auto& [key, entry] : group->items())
            keepValid(entry, std::string(name) + "." + key + ".", dropped, unknownTimes, fieldCheck);
    }
    if (!dropped.empty())
        engine::consoleLog(std::string(kFile) + ": ignoring values of the wrong type or beyond their range: " +
                           joined(dropped));
    if (!unknownTimes.empty())
        engine::consoleLog(std::string(kFile) + ": times in the far past or future, taken as unknown: " +
                           joined(unknownTimes));
    return !dropped.empty() || !unknownTimes.empty();
}

// The numeric value of a ticket id (friend ids are digits), nothing when it has none.
std::optional<double> numericValue(const json& id) {
    if (id.is_number()) return id.get<double>();
    // An id that is no number has to be a string here, or get_ref throws. The check on loading and
    // addTicketsToStage let in only strings and whole numbers.
    const auto& text = id.get_ref<const std::string&>();
    // strtod with from_chars' rules (no space, sign or hex before the digits): the browser's
    // C++ library reads no floating-point number with from_chars.
    bool plain = !text.empty() && (std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-' || text[0] == '.') &&
                 text.find_first_of("xX") == std::string::npos;
    if (!plain) return std::nullopt;
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
    // otherwise reject a good number.
    errno = 0;
    double value = std::strtod(text.c_str(), &end);
    // The whole text has to be consumed: "-3" gives -3, while "12ab" stops at the "a" and counts
    // as having no value. A lone "-" converts nothing and is turned down the same way.
    if (errno == ERANGE || end != text.c_str() + text.size()) return std::nullopt;
    return value;
}

// The JSON type follows the alternative held, so the text "7" and the number 7 stay different ids
// when addTicketsToStage compares them.
json toJson(const Progress::TicketId& id) {
    return std::visit([](const auto& value) { return json(value); }, id);
}

}  // namespace

Progress::Progress(MetaContext& app) : app_(app) {
    // loaded_ becomes true only for a record that is an object. With no record, or one of another
    // type, it stays false and completeRecord starts a new one.
    if (auto loaded = app_.saver->load(kFile)) {
        if (loaded->is_object()) {
            record_ = std::move(*loaded);
            // The copy is asked for here, before this object's first save can replace the stored
            // record with the reduced one.
            if (sanitize(record_)) app_.saver->keepDamagedCopy(kFile, "values left out of the record");
            loaded_ = true;
        } else {
            app_.saver->keepDamagedCopy(kFile, "not an object, starting a new record");
        }
    }
    livesClock_ = engine::timer::performWithDelay(kLivesClockMs, [this](int) { tickLivesClock(); }, 0);
    // After the settings module has put the game's defaults in place.
    completion_ = engine::timer::performWithDelay(1, [this](int) { completeRecord(); });
}

// Both timer callbacks capture this, so they must be cancelled before the object goes away.
Progress::~Progress() {
    livesClock_.cancel();
    completion_.cancel();
}

// Brings the record to a full set of members, whether it is new, comes from a version with fewer
// fields, or lost some to sanitize. Without a loaded record it replaces record_ as a whole, so
// changes made before this timer fires do not outlast it.
void Progress::completeRecord() {
    if (!loaded_) {
        record_ = {{"highScore", 0},
                   {"powerupReshuffleCount", 0},
                   {"powerupPopCount", 0},
                   {"powerupYinyangCount", 0},
                   {"seenDYK_longer", false},
                   {"seenDYK_powerups", false},
                   {"numGamesPlayed", 0},
                   {"lives", getMaxLives()},
                   {"livesTimerAnchor", 0},
                   {"earnedPowerupsForFbLogin", false}};
        save();
    }
    // These defaults are not saved by themselves; they go out with the next save. Nothing depends
    // on that, as whole() reads a missing count as 0 as well.
    for (const char* key : {"powerupReshuffleCount", "powerupPopCount", "powerupYinyangCount", "numGamesPlayed",
                            "numLevelsFinished", "livesTimerAnchor"}) {
        if (!record_.contains(key)) record_[key] = 0;
    }
    if (!record_.contains("lives")) record_["lives"] = getMaxLives();
    // A record without levels gets an entry "0" that carries the old highScore as its best result.
    // Its stars are 0, so getTotalStars is unaffected.
    if (!record_.contains("levels")) {
        record_["levels"] = {
            {"0", {{"best", whole("highScore")}, {"stars", 0}, {"when", now().value_or(0)}, {"avwr", Globals::kAppVersion}}}};
        save();
    }
    if (!record_.contains("stages")) {
        record_["stages"] = json::object();
        save();
    }
    if (!record_.contains("powerupUnlockedCongratsShown")) {
        record_["powerupUnlockedCongratsShown"] = {false, false, false};
        save();
    }
}

void Progress::save() const { app_.saver->save(record_, kFile); }

// The flag keeps the log to one line per object, however often the clock is asked. It is mutable
// because const readers come through here too.
std::optional<std::int64_t> Progress::now() const {
    auto time = records::now(app_.runtime);
    if (!time && !warnedAboutClock_) {
        warnedAboutClock_ = true;
        engine::consoleLog(std::string(kFile) + ": the wall clock reads " + std::to_string(app_.runtime.wallTime()) +
                           ", no real time; times wait until it does");
    }
    return time;
}

// A missing or non-numeric member gives the fallback, and nothing is written back. getLives uses
// this to treat a missing count as full lives.
std::int64_t Progress::whole(const char* key, std::int64_t fallback) const {
    auto it = record_.find(key);
    return it != record_.end() && it->is_number() ? it->get<std::int64_t>() : fallback;
}

bool Progress::flag(const char* key) const {
    auto it = record_.find(key);
    return it != record_.end() && it->is_boolean() && it->get<bool>();
}

// Levels ----------------------------------------------------------------------

void Progress::recordLevelProgress(int levelIndex, std::int64_t score, std::int64_t stars) {
    // The entry is replaced outright, with no comparison against an earlier best, so a caller that
    // wants to keep the better result must pass it in. A time of 0 marks a result saved while the
    // clock read no real time.
    record_["levels"][std::to_string(levelIndex)] = {{"best", records::clampCount(score)},
                                                     {"stars", records::clampCount(stars)},
                                                     {"when", now().value_or(0)},
                                                     {"avwr", Globals::kAppVersion}};
    save();
}

// An unplayed level and an entry without these fields read alike: 0 for best and stars, -1 for
// when and avwr. The fallbacks cover missing fields only; value() throws on a wrong type, which
// sanitize rules out for loaded records.
Progress::LevelProgress Progress::getLevelProgress(int levelIndex) const {
    const auto levels = record_.find("levels");
    if (levels == record_.end()) return {};
    const auto entry = levels->find(std::to_string(levelIndex));
    if (entry == levels->end()) return {};
    return {entry->value("best", std::int64_t{0}), entry->value("stars", std::int64_t{0}),
            entry->value("when", std::int64_t{-1}), entry->value("avwr", std::int64_t{-1})};
}

std::int64_t Progress::getTotalStars() const {
    std::int64_t total = 0;
    if (auto levels = record_.find("levels"); levels != record_.end()) {
        for (const auto& entry : *levels) total += entry.value("stars", std::int64_t{0});
    }
    return total;
}

std::int64_t Progress::getNumLevelsFinished() const { return whole("numLevelsFinished"); }

void Progress::incrementNumLevelsFinished() {
    // The cap is the same bound topField applies on loading, so a count written here is not
    // dropped at the next start.
    const auto count = std::min(getNumLevelsFinished() + 1, std::int64_t{kLevelsPerStage} * kMaxStages);
    record_["numLevelsFinished"] = count;
    save();
    if (count % 10 == 0 && app_.analytics) app_.analytics->logEvent("Level " + std::to_string(count) + " finished");
}

bool Progress::hasMadeNoProgressInGame() const { return getNumLevelsFinished() <= 0; }

std::int64_t Progress::getNumGamesPlayed() const { return whole("numGamesPlayed"); }

void Progress::incrementNumGamesPlayed() {
    record_["numGamesPlayed"] = records::clampCount(getNumGamesPlayed() + 1);
    save();
}

// Flags and powerups ----------------------------------------------------------

bool Progress::getSeenDykLonger() const { return flag("seenDYK_longer"); }

void Progress::setSeenDykLonger(bool value) {
    record_["seenDYK_longer"] = value;
    save();
}

bool Progress::getSeenDykPowerups() const { return flag("seenDYK_powerups"); }

void Progress::setSeenDykPowerups(bool value) {
    record_["seenDYK_powerups"] = value;
    save();
}

// Types 1 to 3 map to indexes 0 to 2. Any other type, or a record without the array, reads as not
// shown yet.
bool Progress::alreadyShowedPowerupUnlockedCongrats(int powerupType) const {
    auto shown = record_.find("powerupUnlockedCongratsShown");
    if (shown == record_.end() || powerupType < 1 || powerupType > 3) return false;
    return (*shown)[powerupType - 1].get<bool>();
}

void Progress::setAlreadyShowedPowerupUnlockedCongrats(int powerupType, bool value) {
    if (powerupType < 1 || powerupType > 3) {
        if (app_.log) app_.log->show("no powerup of type " + std::to_string(powerupType));
        return;
    }
    // The lookup creates a null member when there is none, so the array of three has to be put in
    // place before it is indexed.
    auto& shown = record_["powerupUnlockedCongratsShown"];
    if (!shown.is_array()) shown = {false, false, false};
    shown[powerupType - 1] = value;
    save();
}

std::int64_t Progress::getPowerupReshuffleCount() const { return whole("powerupReshuffleCount"); }
std::int64_t Progress::getPowerupPopCount() const { return whole("powerupPopCount"); }
std::int64_t Progress::getPowerupYinyangCount() const { return whole("powerupYinyangCount"); }

// The display is told last and gets the clamped count, so it shows what the record holds. A null
// button means there is nothing on screen to refresh.
void Progress::setPowerupCount(const char* key, std::int64_t count, PowerupCountDisplay* button) {
    count = records::clampCount(count);
    record_[key] = count;
    save();
    if (button) button->updateCountDisplay(static_cast<int>(count));
}

void Progress::setPowerupReshuffleCount(std::int64_t count, PowerupCountDisplay* button) {
    setPowerupCount("powerupReshuffleCount", count, button);
}
void Progress::setPowerupPopCount(std::int64_t count, PowerupCountDisplay* button) {
    setPowerupCount("powerupPopCount", count, button);
}
void Progress::setPowerupYinyangCount(std::int64_t count, PowerupCountDisplay* button) {
    setPowerupCount("powerupYinyangCount", count, button);
}

// Gives one of each powerup through the ordinary setters, which means three saves. No button is
// passed, so a button already on screen keeps its old number.
void Progress::awardFreePowerups() {
    setPowerupReshuffleCount(getPowerupReshuffleCount() + 1);
    setPowerupPopCount(getPowerupPopCount() + 1);
    setPowerupYinyangCount(getPowerupYinyangCount() + 1);
}

bool Progress::alreadyEarnedPowerupsForFbLogin() const { return flag("earnedPowerupsForFbLogin"); }

void Progress::markAsEarnedPowerupsForFbLogin() {
    record_["earnedPowerupsForFbLogin"] = true;
    save();
}

// Lives -----------------------------------------------------------------------

std::int64_t Progress::getLives() const { return whole("lives", getMaxLives()); }
// 0 means that no regrowth period is running.
std::int64_t Progress::getLivesTimerAnchor() const { return whole("livesTimerAnchor"); }
std::int64_t Progress::getMaxLives() const { return app_.settings->getInt("lives_max_basic"); }

// A period below a second from the server would grant lives every tick anyway.
double Progress::getLivesRegrowthSeconds() const {
    return std::max(1.0, app_.settings->getMinutes("lives_rengeration_timer") * 60);
}

// There is no limit at getMaxLives here; only addLives applies it.
void Progress::setLives(std::int64_t n) {
    record_["lives"] = records::clampCount(n);
    save();
}

// The sum is capped at the maximum, so with a maximum of 5, adding 3 to 4 lives gives 5. A count
// already above the maximum comes down to it.
void Progress::addLives(std::int64_t n) { setLives(std::min(getLives() + records::clampCount(n), getMaxLives())); }

// The regrowth clock needs no call from here: the next tick finds lives below the maximum with an
// anchor of 0 and starts the period.
void Progress::subtractLife() { setLives(getLives() - 1); }

// Runs one step of the regrowth clock: full lives clear the anchor, a missing or future anchor is
// set to now, and a period that has run out grants lives. As it works from stored wall-clock
// times, time spent with the game closed counts too.
void Progress::tickLivesClock() {
    const auto max = getMaxLives();
    const auto lives = getLives();
    if (lives >= max) {
        // Cleared in memory only, as a save here would rewrite the record on each tick while lives
        // are full. The save that takes a life away writes the 0 along with it.
        record_["livesTimerAnchor"] = 0;
        return;
    }
    // While the clock reads no real time the period waits, rather than start from it.
    const auto time = now();
    if (!time) return;
    const auto anchor = getLivesTimerAnchor();
    if (anchor == 0 || anchor > *time) {
        // An anchor ahead of the clock (set while the clock ran ahead) would hold lives
        // back until the clock reached it.
        if (anchor != 0)
            engine::consoleLog(std::string(kFile) + ": the lives clock's anchor lies ahead of the clock; the period starts again");
        record_["livesTimerAnchor"] = *time;
        save();
        return;
    }
    const double period = getLivesRegrowthSeconds();
    const double elapsed = static_cast<double>(*time - anchor);
    if (elapsed > period) {
        // Grants one life per full period, up to the free places. With a period of 1800 s and 4000
        // s elapsed, the quotient 2.2 gives 2 lives, or 1 if only one is missing. The cap is
        // applied before the conversion, so a very long absence still fits the integer.
        const auto n = static_cast<std::int64_t>(std::min(std::floor(elapsed / period), static_cast<double>(max - lives)));
        // Set before addLives, whose save then writes the new anchor and the lives together. The
        // next period counts from now, so in the example above the 400 s left over are not carried
        // on.
        record_["livesTimerAnchor"] = *time;
        addLives(n);
    }
}

// Stages and tickets ----------------------------------------------------------

json& Progress::stageRecord(int stage) { return record_["stages"][std::to_string(stage)]; }

// Asking about a stage without an entry creates and saves a locked one with all four fields.
bool Progress::isStageUnlocked(int stage) {
    auto& entry = stageRecord(stage);
    if (!entry.is_object()) {
        entry = {{"unlocked", false}, {"numTicketsRequested", 0}, {"ticketsTimerAnchor", 0}, {"tickets", json::array()}};
        save();
    }
    // Stages within num_stages_free are open whatever their entry says. The flag is left alone, so
    // stagesOpenedOnRecord does not list them unless unlockStage set it.
    return stage <= app_.settings->getInt("num_stages_free") || entry.value("unlocked", false);
}

void Progress::unlockStage(int stage) {
    // On a stage without an entry this creates one holding just this field. isStageUnlocked then
    // leaves it as it is, and tickets() and getTicketsTimerAnchor add their own fields when asked.
    stageRecord(stage)["unlocked"] = true;
    save();
}

std::vector<int> Progress::stagesOpenedOnRecord() const {
    std::vector<int> stages;
    const auto found = record_.find("stages");
    if (found == record_.end() || !found->is_object()) return stages;
    for (const auto& item : found->items()) {
        const std::string& key = item.key();
        int stage = 0;
        const auto parsed = std::from_chars(key.data(), key.data() + key.size(), stage);
        // The whole key must be a number: "12" is stage 12, while "12a" leaves a rest and is
        // skipped. Keys such as "0" or "-3" fail the lower bound below.
        const bool whole = parsed.ec == std::errc() && parsed.ptr == key.data() + key.size();
        if (whole && stage >= 1 && item.value().is_object() && item.value().value("unlocked", false)) stages.push_back(stage);
    }
    // The object's keys are ordered as text, with "10" before "2", so the numbers need sorting.
    std::sort(stages.begin(), stages.end());
    return stages;
}

// Walks up from stage 1, so with two free stages and stage 3 unlocked the answer is 4. Each stage
// passed may gain an entry through isStageUnlocked. The walk ends at kMaxStages without asking
// whether that one is open.
int Progress::lowestStageStillLocked() {
    int stage = 1;
    while (stage < kMaxStages && isStageUnlocked(stage)) ++stage;
    return stage;
}

// Returns the list inside the record, not a copy, so a caller that changes it has to save
// afterwards.
json& Progress::tickets(int stage) {
    auto& list = stageRecord(stage)["tickets"];
    if (!list.is_array()) {
        list = json::array();
        save();
    }
    return list;
}

std::vector<Progress::TicketId> Progress::getTicketsForStage(int stage) {
    std::vector<TicketId> ids;
    for (const auto& id : tickets(stage)) {
        if (id.is_string()) ids.emplace_back(id.get<std::string>());
        else ids.emplace_back(id.get<std::int64_t>());
    }
    return ids;
}

void Progress::addTicketsToStage(int stage, const TicketId& ticketId) {
    auto& list = tickets(stage);
    const auto id = toJson(ticketId);
    // A ticket already in the list is ignored without a save, so the same friend counts once per
    // stage.
    if (std::find(list.begin(), list.end(), id) != list.end()) return;
    list.push_back(id);
    save();
}

// Counts the ids whose value is below zero, written as numbers or as text: -1 and "-2" count,
// while "1000" and an id with letters do not.
int Progress::getNumberOfFakeTickets(int stage) {
    const auto& list = tickets(stage);
    return static_cast<int>(std::count_if(list.begin(), list.end(), [](const json& id) {
        auto value = numericValue(id);
        return value && *value < 0;
    }));
}

// The stage's entry has to exist by now, as isStageUnlocked leaves it: value() throws on the null
// that stageRecord makes for a new stage.
std::int64_t Progress::getNumTicketsRequested(int stage) { return stageRecord(stage).value("numTicketsRequested", std::int64_t{0}); }

void Progress::setNumTicketsRequested(int stage, std::int64_t n) {
    stageRecord(stage)["numTicketsRequested"] = records::clampCount(n);
    save();
}

std::int64_t Progress::getTicketsTimerAnchor(int stage) {
    auto& entry = stageRecord(stage);
    if (!entry.contains("ticketsTimerAnchor")) {
        entry["ticketsTimerAnchor"] = 0;
        save();
    }
    return entry["ticketsTimerAnchor"].get<std::int64_t>();
}

void Progress::setTicketsTimerAnchor(int stage, std::int64_t time) {
    // A value that is no acceptable time is stored as 0, the same as an anchor not set.
    stageRecord(stage)["ticketsTimerAnchor"] = records::isTime(time) ? time : 0;
    save();
}

// Game network ----------------------------------------------------------------

std::string Progress::totalStarsLeaderboardId() const {
    const auto& platform = app_.device.platform;
    if (!platform.ios && !platform.android) return kDesktopTotalStarsLeaderboard;
    return app_.settings->getString(platform.android ? "gc_android_leaderboard_id" : "gc_ios_leaderboard_id");
}

void Progress::reportTotalStarsToGameNetwork() {
    app_.gamenetworkUtils->sendHighScore(totalStarsLeaderboardId(), getTotalStars());
}

void Progress::reportAllToGameNetwork() {
    if (getTotalStars() > 0) reportTotalStarsToGameNetwork();
    if (getNumLevelsFinished() > 0) reportCompletedStagesToGameNetwork();
    reportEarnedStarsToGameNetwork();
}

// Stages count from 1, so stage must be at least 1 for the index below; both calls in
// reportCompletedStagesToGameNetwork see to that. A stage beyond the table gives no id.
std::optional<std::string> Progress::stageAchievementId(std::int64_t stage) const {
    const auto& table = app_.globals.achIdForStages;
    if (stage > static_cast<std::int64_t>(table.size())) {
        if (app_.log) app_.log->show("Stage " + std::to_string(stage) + " > " + std::to_string(table.size()));
        return std::nullopt;
    }
    return table[stage - 1].on(app_.device.platform);
}

void Progress::reportCompletedStagesToGameNetwork() {
    const auto finished = getNumLevelsFinished();
    const auto remainder = finished % kLevelsPerStage;
    // The subtraction keeps a just finished stage from being taken for the next one at 0 percent.
    // If a stage had 20 levels, 45 finished would give stage 3 at 25 percent, and 40 would give
    // stage 2 at 100. With nothing finished the result is 0, and the method returns.
    const auto stage = finished / kLevelsPerStage + 1 - (remainder == 0 ? 1 : 0);
    if (stage <= 0) return;
    const auto percent = remainder == 0 ? 100 : remainder * 100 / kLevelsPerStage;
    app_.gamenetworkUtils->sendAchievementProgress(stageAchievementId(stage), percent);
    // The stages below are complete and cannot change, so they go out once per run. The flag is
    // not saved, so the next start sends them again.
    if (reportedEarlierStages_) return;
    reportedEarlierStages_ = true;
    for (auto earlier = stage - 1; earlier >= 1; --earlier) {
        app_.gamenetworkUtils->sendAchievementProgress(stageAchievementId(earlier), 100);
    }
}

void Progress::reportEarnedStarsToGameNetwork() {
    const auto total = getTotalStars();
    if (total < 1) return;
    const auto& table = app_.globals.achIdForStars;
    // Taken before the loop, which raises starsReportedComplete_ as it goes. Compared with the
    // live value, a newly passed entry would count as reported earlier and end the walk before the
    // lower ones were sent.
    const auto completeBefore = starsReportedComplete_;
    // Goes from the last entry to the first, and the early return relies on thresholds rising
    // through the table. With thresholds 10, 50 and 100, a first report of 60 stars sends 60, 100
    // and 100 percent. A later one at 70 sends 70 percent, then 100 for the 50 entry, and stops
    // there.
    for (auto entry = table.rbegin(); entry != table.rend(); ++entry) {
        auto percent = total * 100 / entry->threshold;
        // The division drops fractions, so this also holds just above the threshold: 201 stars
        // against 200 still give 100. It must be read before the cap below, which would make it
        // true for any larger total.
        const bool exactly = percent == 100;
        percent = std::min<std::int64_t>(percent, 100);
        app_.gamenetworkUtils->sendAchievementProgress(entry->on(app_.device.platform), percent);
        if (percent < 100) continue;
        starsReportedComplete_ = std::max(starsReportedComplete_, entry->threshold);
        // Stop at an entry this run already reported complete: the ones below went out
        // complete with it. An entry passed only since then may still stand lower.
        if (!exactly && entry->threshold <= completeBefore) return;
    }
}


}  // namespace glimmerly
