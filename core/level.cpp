/*
 * Turns the JSON of level entries into level specs, and separately lists what is wrong with such
 * entries. Building is lenient: an unusable value gives way to a default or is skipped, so a spec
 * results from any entry. Validation reads the same JSON strictly and reports readable problems
 * without building anything. Both sides take their limits from the same range tables, so a limit
 * changed there moves the two together. Levels must be built in order, because a level's index and
 * its first-powerup flags depend on the levels built before it.
 */
#include "core/level.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string_view>

#include "core/count_text.h"
#include "core/powerups.h"

namespace glimmerly {

using nlohmann::json;

namespace {

constexpr int kMaxBoardEdge = 12;
constexpr int kMaxCells = kMaxBoardEdge * kMaxBoardEdge;
// The square, in content units, that a board of the default cell size fills at most.
constexpr double kBoardArea = 336;

// The range a number of a level may take. Beyond these no level can be played: a
// weight of 1e9 deals from a list of 11 GB, a moves limit of 1e10 is no whole number
// the game can count down. Every level the game ships or could sensibly ship fits.
struct NumberRange {
    std::string_view key;
    double low, high;
    bool whole;
    const char* what;  // "a number", or what a whole number stands for
    bool list = false;  // the range holds for each entry of a list

    // The test is on the value, not on how the number is written, so a whole range takes 3.0 as
    // well as 3 but refuses 3.5.
    bool holds(const json& value) const {
        if (!value.is_number()) return false;
        const double number = value.get<double>();
        return std::isfinite(number) && number >= low && number <= high && (!whole || std::floor(number) == number);
    }
    std::string says() const { return std::string(what) + " from " + formatCount(low) + " to " + formatCount(high); }
};

// A row marked as a list is applied to the entries, not to the length; the length rules for
// "colors" and "star_thresholds" stand in EntryCheck.
constexpr NumberRange kLevelNumbers[] = {
    {"columns", 1, kMaxBoardEdge, true, "a whole number"},
    {"rows", 1, kMaxBoardEdge, true, "a whole number"},
    {"dot_size", 8, 80, false, "a number"},
    {"colors", 1, 5, true, "a colour id", true},
    {"color_weighting", 0, 100, true, "a whole number", true},
    {"capturesOnScreenAtOnce", 1, kMaxCells, true, "a whole number"},
    {"dropsOnScreenAtOnce", 1, kMaxCells, true, "a whole number"},
    {"time_limit", 1, 3600, true, "a whole number of seconds"},
    {"moves_limit", 1, 999, true, "a whole number"},
    {"max_time_bonus", 0, 3600, false, "a number of seconds"},
    {"max_moves_bonus", 0, 999, false, "a number"},
    {"time_bonus_nerf", 0.1, 100, false, "a number"},
    {"star_thresholds", 0, 100'000'000, false, "a number", true},
    {"coins_rewarded", 0, 1'000'000, false, "a number", true},
    {"bonusPointsForExtraTime", 0, 10'000, false, "a number"},
    {"bonusPointsForExtraMoves", 0, 10'000, false, "a number"},
};

// No key here may also appear in kLevelNumbers with another meaning, since rangeOf searches both
// tables by key alone. "color" takes 0 here, the value an objective without a colour gets, while
// the level's "colors" start at 1.
constexpr NumberRange kObjectiveNumbers[] = {
    {"type", 1, 8, true, "an objective type"},
    {"targetValue", 0, 100'000, false, "a number"},
    {"targetValueType", 1, 3, true, "a whole number"},
    {"color", 0, 5, true, "a colour id"},
    {"capture_obj", 1, 4, true, "an animal type"},
    {"drop_obj", 1, 4, true, "a cupcake type"},
    {"minChainLength", 0, kMaxCells, false, "a number"},
    {"chainWidth", 1, kMaxBoardEdge, false, "a number"},
    {"chainHeight", 1, kMaxBoardEdge, false, "a number"},
    {"currentValue", 0, 100'000, false, "a number"},
};

// Members without a range of their own (cell lists, whose board narrows them in the
// checks) hold any whole number an int does.
constexpr NumberRange kAnyWhole{"", std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), true,
                                "a whole number"};
constexpr NumberRange kColourId{"", 1, 5, true, "a colour id"};
constexpr NumberRange kPieceType{"", 1, 4, true, "a type"};

// A key in neither table gets the whole-number range, so a new member that may hold fractions
// needs a row of its own; otherwise numberAt would read 2.5 as absent.
const NumberRange& rangeOf(std::string_view key) {
    for (const auto& range : kLevelNumbers)
        if (range.key == key) return range;
    for (const auto& range : kObjectiveNumbers)
        if (range.key == key) return range;
    return kAnyWhole;
}

// A value as a problem quotes it, cut short when long.
std::string shown(const json& value) {
    constexpr std::size_t kLongest = 40;
    // The replace handler keeps dump from throwing on text that is not valid UTF-8.
    auto text = value.dump(-1, ' ', false, json::error_handler_t::replace);
    // Longer text keeps its first 37 bytes and gains three dots, 40 in all.
    return text.size() > kLongest ? text.substr(0, kLongest - 3) + "..." : text;
}

bool isWhole(const json& value) {
    if (value.is_number_integer() || value.is_number_unsigned()) return true;
    return value.is_number_float() && std::floor(value.get<double>()) == value.get<double>();
}

// A member set to null counts as absent. The pointer leads into `entry` and is good only as long
// as that value lives unchanged.
const json* member(const json& entry, std::string_view key) {
    if (!entry.is_object()) return nullptr;
    auto it = entry.find(key);
    if (it == entry.end() || it->is_null()) return nullptr;
    return &*it;
}

// Readers that fall back to the default when a member is absent, of the wrong type or
// out of its range, so a spec can always be built and never holds a number the game
// cannot use.
std::optional<int> wholeIn(const json& value, const NumberRange& range) {
    // The second test matters for ranges that allow fractions. The range comes first and lies
    // within int, so the cast below cannot overflow.
    if (!range.holds(value) || !isWhole(value)) return std::nullopt;
    return static_cast<int>(value.get<double>());
}

std::optional<int> wholeAt(const json& entry, std::string_view key) {
    const json* value = member(entry, key);
    return value ? wholeIn(*value, rangeOf(key)) : std::nullopt;
}

std::optional<double> numberAt(const json& entry, std::string_view key) {
    const json* value = member(entry, key);
    if (!value || !rangeOf(key).holds(*value)) return std::nullopt;
    return value->get<double>();
}

std::optional<bool> boolAt(const json& entry, std::string_view key) {
    const json* value = member(entry, key);
    // A JSON 0 or 1 is a number, not a boolean, and so reads as absent.
    if (!value || !value->is_boolean()) return std::nullopt;
    return value->get<bool>();
}

// A list with an entry beyond its range reads as absent as a whole: entries of colours
// and weights pair up by position, so none may drop out alone.
std::vector<int> wholeListAt(const json& entry, std::string_view key, std::vector<int> fallback = {}) {
    const json* value = member(entry, key);
    if (!value || !value->is_array()) return fallback;
    std::vector<int> list;
    for (const auto& item : *value) {
        auto whole = wholeIn(item, rangeOf(key));
        // With weights [10, 500] the 500 is over 100, so the fallback replaces the 10 too. An
        // empty array is no error and comes back empty, not as the fallback.
        if (!whole) return fallback;
        list.push_back(*whole);
    }
    return list;
}

// Keeps the same all-or-nothing rule as wholeListAt, because starsEarned picks thresholds by
// position and a dropped entry would shift the later ones.
std::vector<double> numberListAt(const json& entry, std::string_view key, std::vector<double> fallback = {}) {
    const json* value = member(entry, key);
    if (!value || !value->is_array()) return fallback;
    std::vector<double> list;
    for (const auto& item : *value) {
        if (!rangeOf(key).holds(item)) return fallback;
        list.push_back(item.get<double>());
    }
    return list;
}

std::vector<std::string> stringListAt(const json& entry, std::string_view key,
                                      std::vector<std::string> fallback = {}) {
    const json* value = member(entry, key);
    if (!value || !value->is_array()) return fallback;
    std::vector<std::string> list;
    // Entries that are not text are skipped one by one, unlike in the number lists.
    for (const auto& item : *value)
        if (item.is_string()) list.push_back(item.get<std::string>());
    return list;
}

// A cell index written as a decimal string ("0" allowed); none for anything else.
std::optional<int> cellName(const std::string& name) {
    // Six digits at most keep std::stoi within int, the largest result being 999999. Leading zeros
    // are accepted, so "07" and "7" name the same cell.
    if (name.empty() || name.size() > 6) return std::nullopt;
    if (!std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::stoi(name);
}

// Reads a list of one-member objects in order: [{"12": 3}, {"0": 2}] becomes {12, 3} and {0, 2}. A
// bad entry is skipped alone, and cells are not compared with the board size here.
std::vector<PieceEntry> piecesAt(const json& entry, std::string_view key) {
    std::vector<PieceEntry> pieces;
    const json* value = member(entry, key);
    if (!value || !value->is_array()) return pieces;
    for (const auto& item : *value) {
        // The size test must come before begin() is read, since an empty object has no first
        // member.
        if (!item.is_object() || item.size() != 1) continue;
        auto cell = cellName(item.begin().key());
        auto type = wholeIn(item.begin().value(), kPieceType);
        if (!cell || !type) continue;
        pieces.push_back({*cell, *type});
    }
    return pieces;
}

std::map<int, int> startingBoardAt(const json& entry) {
    std::map<int, int> board;
    const json* value = member(entry, "starting_board");
    if (!value || !value->is_object()) return board;
    for (const auto& [name, colour] : value->items()) {
        auto cell = cellName(name);
        // A cell with an unreadable name or colour is left out while the others stay. Two names
        // for one cell, such as "07" and "7", leave the later one in key order.
        if (auto id = wholeIn(colour, kColourId); cell && id) board[*cell] = *id;
    }
    return board;
}

ObjectiveSpec objectiveFrom(const json& record) {
    ObjectiveSpec objective;
    // 0 lies outside the valid types 1 to 8, so it marks an objective whose type was missing or
    // unusable.
    objective.type = wholeAt(record, "type").value_or(0);
    // The fields without value_or stay empty when absent, which keeps "not given" apart from a
    // given 0.
    objective.targetValue = numberAt(record, "targetValue");
    objective.targetValueType = wholeAt(record, "targetValueType").value_or(ObjectiveSpec::kTargetValueMin);
    objective.color = wholeAt(record, "color").value_or(0);
    objective.captureObj = wholeAt(record, "capture_obj");
    objective.dropObj = wholeAt(record, "drop_obj");
    objective.minChainLength = numberAt(record, "minChainLength");
    objective.chainWidth = numberAt(record, "chainWidth");
    objective.chainHeight = numberAt(record, "chainHeight");
    objective.visible = boolAt(record, "visible").value_or(true);
    objective.playSound = boolAt(record, "playSound").value_or(false);
    objective.currentValue = numberAt(record, "currentValue").value_or(0);
    return objective;
}

// Repeats each colour as often as its weight says: colours [1, 2] with weights [2, 3] give [1, 1,
// 2, 2, 2], so an even pick from the list yields colour 2 three times in five. A weight of 0
// leaves the colour out, and entries without a partner in the other list are ignored.
std::vector<int> colorChoiceArray(const std::vector<int>& colors, const std::vector<int>& weighting) {
    std::vector<int> choices;
    for (std::size_t i = 0; i < colors.size() && i < weighting.size(); ++i)
        for (int k = 0; k < weighting[i]; ++k) choices.push_back(colors[i]);
    return choices;
}

}  // namespace

std::string levelId(const LevelSpec& level) { return "L_" + std::to_string(level.index); }

// The first threshold is not consulted, so the result is at least 1. With thresholds [100, 200,
// 300], a score of 250 earns 2 and a score of 50 earns 1.
int starsEarned(const LevelSpec& level, double score) {
    const auto& thresholds = level.starThresholds;
    // The bounds test lets a level with a short or empty threshold list fall through to one star.
    const auto reached = [&](std::size_t i) { return i < thresholds.size() && score >= thresholds[i]; };
    if (reached(2)) return 3;
    if (reached(1)) return 2;
    return 1;
}

float defaultDotSize(int columns, int rows) {
    if (columns <= 6 && rows <= 6) return 48;
    // Dividing by one more than the longer side leaves a margin of about one cell: 8 by 8 gives
    // 336 / 9, rounded to 37, and 8 cells of 37 span 296.
    return static_cast<float>(std::lround(kBoardArea / (std::max(columns, rows) + 1)));
}

bool LevelSpec::isPowerupAllowed(int type) const {
    auto name = powerupName(type);
    // An empty name is turned away first, so an empty string in the level's list cannot match it.
    return !name.empty() && std::find(powerups.begin(), powerups.end(), name) != powerups.end();
}

std::vector<LevelSpecPtr> buildLevelList(const json& list) {
    std::vector<LevelSpecPtr> levels;
    // Each entry is built against the levels kept so far. A blitz entry is not kept and uses up no
    // index, so normal, blitz, normal gives the two normal levels indices 1 and 2.
    for (const auto& entry : list)
        if (auto spec = buildLevelSpec(entry, levels); !spec->blitz) levels.push_back(spec);
    return levels;
}

// `levels` must hold the non-blitz levels that come before this one, in order, and is only read.
// The caller appends the result itself, as buildLevelList does.
LevelSpecPtr buildLevelSpec(const json& entry, const std::vector<LevelSpecPtr>& levels) {
    auto spec = std::make_shared<LevelSpec>();
    spec->blitz = boolAt(entry, "blitz").value_or(false);

    if (const json* name = member(entry, "name"); name && name->is_string()) spec->name = name->get<std::string>();
    // The difficulty is copied as raw JSON, whatever its type.
    if (const json* difficulty = member(entry, "difficulty")) spec->difficulty = *difficulty;
    spec->description = stringListAt(entry, "description");
    spec->tips = stringListAt(entry, "tips");
    // Every number means a mode: 1 shows all tips, any other (1.5 too) one at random.
    const json* tipsMode = member(entry, "tips_mode");
    spec->tipsMode = !tipsMode || !tipsMode->is_number() || tipsMode->get<double>() == LevelSpec::kTipsModeShowAll
                          ? LevelSpec::kTipsModeShowAll
                          : LevelSpec::kTipsModeShowOneAtRandom;
    // 0 stands for a missing or unusable size. Both sides must be set before the next statement,
    // which derives the default dot size from them.
    spec->columns = wholeAt(entry, "columns").value_or(0);
    spec->rows = wholeAt(entry, "rows").value_or(0);
    spec->dotSize = static_cast<float>(
        numberAt(entry, "dot_size").value_or(defaultDotSize(spec->columns, spec->rows)));
    // Passing the spec's own value as the fallback keeps the default that LevelSpec starts with.
    // An empty list in the entry still replaces it.
    spec->colors = wholeListAt(entry, "colors", spec->colors);
    spec->colorWeighting = wholeListAt(entry, "color_weighting", spec->colorWeighting);
    spec->empties = wholeListAt(entry, "empties");
    spec->blocks = wholeListAt(entry, "blocks");
    spec->bubbles = wholeListAt(entry, "bubbles");
    spec->startingBoard = startingBoardAt(entry);
    spec->captures = piecesAt(entry, "captures");
    spec->capturesOnScreenAtOnce = wholeAt(entry, "capturesOnScreenAtOnce").value_or(1);
    spec->drops = piecesAt(entry, "drops");
    spec->dropsOnScreenAtOnce = wholeAt(entry, "dropsOnScreenAtOnce").value_or(1);
    spec->timeLimit = wholeAt(entry, "time_limit");
    spec->movesLimit = wholeAt(entry, "moves_limit");
    // Must be read before the powerup loop below, which asks isPowerupAllowed about this list.
    spec->powerups = stringListAt(entry, "powerups", spec->powerups);
    // Left empty when absent, whereas the moves bonus below becomes 0.
    spec->maxTimeBonus = numberAt(entry, "max_time_bonus");
    spec->maxMovesBonus = numberAt(entry, "max_moves_bonus").value_or(0);
    spec->timeBonusNerf = numberAt(entry, "time_bonus_nerf").value_or(1);
    if (const json* objectives = member(entry, "objectives"); objectives && objectives->is_array())
        for (const auto& record : *objectives)
            if (record.is_object()) spec->objectives.push_back(objectiveFrom(record));
    spec->starThresholds = numberListAt(entry, "star_thresholds");
    spec->coinsRewarded = numberListAt(entry, "coins_rewarded", spec->coinsRewarded);
    spec->enableLeaderboard = boolAt(entry, "enable_leaderboard").value_or(true);
    spec->bonusPointsForExtraTime = numberAt(entry, "bonusPointsForExtraTime").value_or(10);
    spec->bonusPointsForExtraMoves = numberAt(entry, "bonusPointsForExtraMoves").value_or(10);
    spec->tutorialPointerPath = wholeListAt(entry, "tutorialPointerPath");

    // Numbering starts at 1 and counts the earlier levels: with four of them this one gets 5.
    // Blitz takes 0, which no level in the list has.
    spec->index = spec->blitz ? 0 : static_cast<int>(levels.size()) + 1;
    for (int type = kPowerupReshuffler; type <= kPowerupYinYang; ++type) {
        // A blitz spec (index 0) has no earlier levels.
        bool earlierAllows = !spec->blitz && std::any_of(levels.begin(), levels.end(), [type](const LevelSpecPtr& level) {
                                 return level->isPowerupAllowed(type);
                             });
        // Set for the first level in the order that allows the powerup. For a blitz spec it is set
        // for whatever powerup the spec allows.
        spec->firstLevelToAllowPowerup[static_cast<std::size_t>(type)] = spec->isPowerupAllowed(type) && !earlierAllows;
    }
    // Needs the final colours and weights, so it comes after both have been read.
    spec->colorChoiceArray = colorChoiceArray(spec->colors, spec->colorWeighting);
    return spec;
}

// Validation ---------------------------------------------------------------------

namespace {

// Collects the problems of one entry in the order the checks run. It keeps a reference to the
// entry, which must outlive it, and the list is not cleared between runs, so each entry gets a new
// object.
class EntryCheck {
public:
    explicit EntryCheck(const json& entry) : entry_(entry) {}

    std::vector<std::string> run() {
        // The checks below assume an object, so anything else ends here with a single problem.
        if (!entry_.is_object()) {
            problems_.push_back("the entry is not an object");
            return problems_;
        }
        checkRequired();
        checkNumbers(entry_, kLevelNumbers, "");
        if (const json* mode = member(entry_, "tips_mode"); mode && !mode->is_number())
            problem("\"tips_mode\" must be a number");
        // Sets the board size that cellProblem and the path check rely on, so it must run before
        // the checks of cells.
        checkBoard();
        checkColours();
        checkCellList("empties", CellListing::once);
        checkCellList("blocks", CellListing::layers, 3);
        checkCellList("bubbles", CellListing::layers, 2);
        checkCellList("tutorialPointerPath", CellListing::path);
        checkStartingBoard();
        checkPieces("captures", "animal");
        checkPieces("drops", "cupcake");
        checkPowerups();
        checkObjectives();
        return problems_;
    }

private:
    void problem(std::string text) { problems_.push_back(std::move(text)); }

    void checkRequired() {
        const json* name = member(entry_, "name");
        // A null name is reported as missing too, because member treats null as absent.
        if (!name) problem("\"name\" is missing");
        else if (!name->is_string()) problem("\"name\" is not a text");
        for (const char* key : {"columns", "rows"})
            if (!member(entry_, key)) problem(std::string("\"") + key + "\" is missing");
        const json* thresholds = member(entry_, "star_thresholds");
        if (!thresholds) {
            problem("\"star_thresholds\" is missing");
        } else if (!thresholds->is_array() || thresholds->size() != 3) {
            // The order is tested only when the entries are all numbers, since reading a text as a
            // double would throw; checkNumbers reports the odd entry. Equal neighbours pass: [100,
            // 100, 200] is accepted, [200, 100, 300] is not.
            problem("\"star_thresholds\" must be a list of 3 numbers");
        } else if (std::all_of(thresholds->begin(), thresholds->end(), [](const json& v) { return v.is_number(); }) &&
                   !std::is_sorted(thresholds->begin(), thresholds->end(),
                                   [](const json& a, const json& b) { return a.get<double>() < b.get<double>(); })) {
            problem("\"star_thresholds\" " + shown(*thresholds) + " must not fall from one star to three");
        }
    }

    // Every number of the record within its range, or one problem naming it.
    template <std::size_t N>
    void checkNumbers(const json& record, const NumberRange (&table)[N], const std::string& where) {
        // `where` leads the text, so a type of 9 in the second objective reads: objective 2:
        // "type" is 9, not an objective type from 1 to 8. Absent members are passed over here;
        // checkRequired and checkObjectives report those that must exist.
        for (const auto& range : table) {
            const json* value = member(record, range.key);
            if (!value) continue;
            const std::string name = where + "\"" + std::string(range.key) + "\"";
            if (!range.list) {
                if (!range.holds(*value)) problem(name + " is " + shown(*value) + ", not " + range.says());
                continue;
            }
            if (!value->is_array()) {
                problem(name + " must be a list, each entry " + range.says());
                continue;
            }
            // Each bad entry gets its own problem, with positions counted from 1.
            for (std::size_t i = 0; i < value->size(); ++i)
                if (!range.holds((*value)[i]))
                    problem(name + " entry " + std::to_string(i + 1) + " is " + shown((*value)[i]) + ", not " +
                            range.says());
        }
    }

    void checkBoard() {
        columns_ = wholeAt(entry_, "columns").value_or(0);
        rows_ = wholeAt(entry_, "rows").value_or(0);
        // A side that is missing or out of range reads as 0. The board then counts as unknown, and
        // tests against its size are skipped instead of adding follow-up problems.
        boardKnown_ = columns_ >= 1 && rows_ >= 1;
        auto size = numberAt(entry_, "dot_size");
        if (!boardKnown_ || !size) return;
        // Only a dot size given in the entry is tested, along the longer side: 12 columns at 28
        // make exactly 336 and pass, at 30 they make 360 and are reported.
        const double across = *size * std::max(columns_, rows_);
        if (across > kBoardArea)
            problem("a " + std::to_string(columns_) + " by " + std::to_string(rows_) + " board at \"dot_size\" " +
                    formatCount(*size) + " is " + formatCount(across) + " units across; it must fit in " +
                    formatCount(kBoardArea));
    }

    void checkColours() {
        // Without a usable "colors" list the weights are checked against five colours.
        std::size_t numColours = 5;
        if (const json* colors = member(entry_, "colors"); colors && colors->is_array()) {
            numColours = colors->size();
            if (colors->empty() || colors->size() > 5) {
                problem("\"colors\" must list 1 to 5 colours");
                return;
            }
        }
        const json* weighting = member(entry_, "color_weighting");
        if (!weighting || !weighting->is_array()) return;
        // Surplus weights are no problem, since colorChoiceArray stops at the shorter list.
        if (weighting->size() < numColours)
            problem("\"color_weighting\" has " + std::to_string(weighting->size()) + " entries for " +
                    std::to_string(numColours) + " colours");
        // Only weights paired with a colour count: three colours with weights [0, 0, 0, 50] are
        // reported, because the 50 belongs to no colour. An empty weight list triggers this
        // problem as well as the one above.
        const auto used = std::min(numColours, weighting->size());
        if (std::none_of(weighting->begin(), weighting->begin() + static_cast<long>(used),
                         [](const json& weight) { return weight.is_number() && weight.get<double>() > 0; }))
            problem("\"color_weighting\" gives no colour a weight above 0, so no dot can be dealt");
    }

    // Returns the reason a cell is refused, or an empty text if there is none. Cells run from 1 to
    // columns times rows, so a 6 by 5 board takes 1 to 30. The comparison is made in double, so a
    // huge number is refused without overflowing an int.
    std::string cellProblem(const json& value) const {
        if (!isWhole(value)) return shown(value) + " is not a cell index";
        double cell = value.get<double>();
        if (boardKnown_ && (cell < 1 || cell > columns_ * rows_))
            return "cell " + shown(value) + " is not on the " + std::to_string(columns_) + " by " +
                   std::to_string(rows_) + " board";
        return "";
    }

    // once: each cell at most once. layers: a cell may be named past its obstacle's layer
    // limit (the board keeps the limit and logs the extra listing), but the list holds no more
    // layers than the largest board could. path: the finger path may come back to its first
    // cell to close a loop.
    enum class CellListing { once, layers, path };

    void checkCellList(const char* key, CellListing listing, int layerLimit = 0) {
        const json* list = member(entry_, key);
        if (!list) return;
        const std::string name = std::string("\"") + key + "\"";
        if (!list->is_array()) {
            problem(name + " must be a list of cell indices");
            return;
        }
        // Counts how often each cell is named; only the `once` case uses the counts. The ordered
        // map makes its problems come out by cell number.
        std::map<int, int> listings;
        for (const auto& cell : *list) {
            if (auto reason = cellProblem(cell); !reason.empty()) {
                problem(name + ": " + reason);
                continue;
            }
            // With an unknown board, a whole number too large for int gets past cellProblem;
            // wholeIn gives nothing for it, so it goes uncounted.
            if (auto index = wholeIn(cell, kAnyWhole)) ++listings[*index];
        }
        switch (listing) {
        case CellListing::once:
            for (const auto& [cell, times] : listings)
                if (times > 1)
                    problem(name + " lists cell " + std::to_string(cell) + " " + std::to_string(times) +
                            " times; the most is 1");
            break;
        case CellListing::layers:
            // The limit is for the 144 cells of the largest board, not for this level's own: 432
            // entries for "blocks" at 3 layers and 288 for "bubbles" at 2.
            if (const auto most = static_cast<std::size_t>(kMaxCells * layerLimit); list->size() > most)
                problem(name + " has " + std::to_string(list->size()) + " entries; no board holds more than " +
                        std::to_string(most));
            break;
        case CellListing::path:
            // The extra one leaves room for the return to the first cell: a 6 by 5 board allows 31
            // entries. Only the length is tested, not whether cells repeat.
            if (boardKnown_ && list->size() > static_cast<std::size_t>(columns_ * rows_) + 1)
                problem(name + " has " + std::to_string(list->size()) + " cells; the board has " +
                        std::to_string(columns_ * rows_));
            break;
        }
    }

    void checkStartingBoard() {
        const json* board = member(entry_, "starting_board");
        if (!board) return;
        if (!board->is_object()) {
            problem("\"starting_board\" must be an object from cell index to colour id");
            return;
        }
        for (const auto& [name, colour] : board->items()) {
            auto cell = cellName(name);
            // An unreadable name is not tested against the board as well. The colour is tested on
            // its own, so one member can yield two problems.
            if (!cell) problem("\"starting_board\" member " + shown(name) + " is not a cell index");
            else if (auto reason = cellProblem(*cell); !reason.empty()) problem("\"starting_board\": " + reason);
            if (!kColourId.holds(colour))
                problem("\"starting_board\" cell " + shown(name) + " has " + shown(colour) + ", not " +
                        kColourId.says());
        }
    }

    void checkPieces(const char* key, const char* kind) {
        const json* list = member(entry_, key);
        if (!list) return;
        if (!list->is_array()) {
            problem(std::string("\"") + key + "\" must be a list");
            return;
        }
        for (std::size_t i = 0; i < list->size(); ++i) {
            const json& piece = (*list)[i];
            std::string where = std::string("\"") + key + "\" entry " + std::to_string(i + 1);
            // Also guards the reads of begin() below, which need a first member.
            if (!piece.is_object() || piece.size() != 1) {
                problem(where + " must be an object with exactly one member");
                continue;
            }
            // Cell 0 is accepted here without the board test, although cellProblem would refuse it
            // on a known board.
            auto cell = cellName(piece.begin().key());
            if (!cell) problem(where + ": " + shown(piece.begin().key()) + " is not a cell index or \"0\"");
            else if (*cell != 0)
                if (auto reason = cellProblem(*cell); !reason.empty()) problem(where + ": " + reason);
            const json& type = piece.begin().value();
            if (!kPieceType.holds(type))
                problem(where + ": " + shown(type) + " is not an " + kind + " type from 1 to 4");
        }
    }

    void checkPowerups() {
        const json* powerups = member(entry_, "powerups");
        // A level without a "powerups" list is treated as allowing Yin Yang, so its colours are
        // still checked.
        bool allowsYinYang = true;
        if (powerups) {
            if (!powerups->is_array()) {
                problem("\"powerups\" must be a list of powerup names");
                return;
            }
            allowsYinYang = std::find(powerups->begin(), powerups->end(), json("yinyang")) != powerups->end();
        }
        if (!allowsYinYang) return;
        std::set<int> distinct;
        // Counts different colours, so [2, 2] is reported. If the list is absent or has an entry
        // out of range, wholeListAt supplies five colours and no further problem is added.
        for (int colour : wholeListAt(entry_, "colors", {1, 2, 3, 4, 5})) distinct.insert(colour);
        if (distinct.size() < 2) problem("the level allows Yin Yang but \"colors\" has fewer than two colours");
    }

    void checkObjectives() {
        const json* objectives = member(entry_, "objectives");
        if (!objectives) return;
        if (!objectives->is_array()) {
            problem("\"objectives\" must be a list");
            return;
        }
        for (std::size_t i = 0; i < objectives->size(); ++i) {
            const json& objective = (*objectives)[i];
            std::string where = "objective " + std::to_string(i + 1);
            if (!objective.is_object()) {
                problem(where + " is not an object");
                continue;
            }
            // Type is the one member an objective must have. The others are checked only where
            // they are given.
            if (!member(objective, "type")) problem(where + " has no \"type\"");
            checkNumbers(objective, kObjectiveNumbers, where + ": ");
        }
    }

    const json& entry_;
    std::vector<std::string> problems_;
    int columns_ = 0, rows_ = 0;
    bool boardKnown_ = false;
};

}  // namespace

std::vector<std::string> validateLevelEntry(const json& entry) { return EntryCheck(entry).run(); }

// Place 0 marks a problem of the whole document, which is given without a prefix. Otherwise the
// text reads like: level 3 "Name": reason, with the name left out when it is empty.
std::string LevelProblem::describe() const {
    if (place == 0) return reason;
    std::string text = "level " + std::to_string(place);
    if (!name.empty()) text += " \"" + name + "\"";
    return text + ": " + reason;
}

std::vector<LevelProblem> validateCatalogue(const json& levels) {
    std::vector<LevelProblem> problems;
    if (!levels.is_array()) {
        problems.push_back({0, "", "the catalogue's \"levels\" is not a list"});
        return problems;
    }
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const json& entry = levels[i];
        std::string name;
        if (const json* value = member(entry, "name"); value && value->is_string()) name = value->get<std::string>();
        // The place counts every entry of the list, blitz ones included, so it can be higher than
        // the index buildLevelList gives the same level.
        for (auto& reason : validateLevelEntry(entry))
            problems.push_back({static_cast<int>(i) + 1, name, std::move(reason)});
    }
    return problems;
}

// Gives null when the document is no object or "levels" is not a list. The result points into
// `document`, which must outlive its use.
const json* catalogueLevels(const json& document) {
    const json* levels = member(document, "levels");
    return levels && levels->is_array() ? levels : nullptr;
}

std::vector<LevelProblem> validateCatalogueDocument(const json& document) {
    const json* levels = catalogueLevels(document);
    if (!levels) return {{0, "", "the document is not an object with a \"levels\" list"}};
    return validateCatalogue(*levels);
}

std::vector<std::string> reportProblems(const std::vector<LevelProblem>& problems) {
    std::vector<std::string> report;
    // Taking the smaller number keeps the subtraction below from wrapping around. With two
    // problems beyond kProblemsInFull, the last line is "and 2 more problems".
    const std::size_t inFull = std::min(problems.size(), kProblemsInFull);
    for (std::size_t i = 0; i < inFull; ++i) report.push_back(problems[i].describe());
    if (const std::size_t more = problems.size() - inFull; more > 0)
        report.push_back("and " + std::to_string(more) + (more == 1 ? " more problem" : " more problems"));
    return report;
}

}  // namespace glimmerly
