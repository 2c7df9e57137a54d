/*
 * Turns level catalogue JSON into LevelSpec objects and reports what is wrong with an entry. A
 * catalogue text goes through loadCatalogueDocument, which parses it, runs validateCatalogue over
 * the whole list and calls buildCatalogue only when no problem was found. The two halves treat bad
 * data differently: the readers behind create skip or replace it silently, while EntryCheck
 * describes it in words. A change to what an entry may hold therefore usually needs both halves
 * changed. Entries must be created in catalogue order, because a level's index and its
 * first-powerup flags are worked out from the levels already stored.
 */
#include "play/level.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string_view>

#include "app/app.h"
#include "engine/util.h"
#include "lib/log.h"
#include "play/gameplay_utils.h"

namespace glimmerly {

using nlohmann::json;

namespace {

// Longest side a board may have, for columns and rows alike. The message in checkBoard spells out
// "12 by 12" as text, so it has to change together with this number.
constexpr int kMaxBoardEdge = 12;

// Accepts 3 and also 3.0, since JSON writers may store a whole number as a float; 3.5, booleans
// and strings fail. Callers then read the value as a double, which works for both forms.
bool isWhole(const json& value) {
    if (value.is_number_integer() || value.is_number_unsigned()) return true;
    return value.is_number_float() && std::floor(value.get<double>()) == value.get<double>();
}

// Treats an explicit null like an absent member, so both the readers and the checks see one "not
// given" case. The result points into entry and is valid only as long as entry is alive and
// unchanged.
const json* member(const json& entry, std::string_view key) {
    if (!entry.is_object()) return nullptr;
    auto it = entry.find(key);
    if (it == entry.end() || it->is_null()) return nullptr;
    return &*it;
}

// Readers that fall back to the default when a member is absent or of the wrong type,
// so a spec can always be built.
std::optional<int> wholeAt(const json& entry, std::string_view key) {
    // A float such as 4.0 comes back as 4, while 4.5 counts as not given instead of being rounded.
    const json* value = member(entry, key);
    if (!value || !isWhole(*value)) return std::nullopt;
    return static_cast<int>(value->get<double>());
}

std::optional<double> numberAt(const json& entry, std::string_view key) {
    const json* value = member(entry, key);
    if (!value || !value->is_number()) return std::nullopt;
    return value->get<double>();
}

std::optional<bool> boolAt(const json& entry, std::string_view key) {
    const json* value = member(entry, key);
    if (!value || !value->is_boolean()) return std::nullopt;
    return value->get<bool>();
}

// The fallback stands in only when the member is absent or is no list. A list that is there wins
// even if it is empty, and unfit items are dropped one by one: [1, "x", 3] gives {1, 3}.
std::vector<int> wholeListAt(const json& entry, std::string_view key, std::vector<int> fallback = {}) {
    const json* value = member(entry, key);
    if (!value || !value->is_array()) return fallback;
    std::vector<int> list;
    for (const auto& item : *value)
        if (isWhole(item)) list.push_back(static_cast<int>(item.get<double>()));
    return list;
}

std::vector<double> numberListAt(const json& entry, std::string_view key, std::vector<double> fallback = {}) {
    const json* value = member(entry, key);
    if (!value || !value->is_array()) return fallback;
    std::vector<double> list;
    for (const auto& item : *value)
        if (item.is_number()) list.push_back(item.get<double>());
    return list;
}

// Follows the same rule as the number lists: non-string items vanish, and an empty list stays
// empty without bringing back the fallback. A level can thus switch off a default list by giving
// [].
std::vector<std::string> stringListAt(const json& entry, std::string_view key,
                                      std::vector<std::string> fallback = {}) {
    const json* value = member(entry, key);
    if (!value || !value->is_array()) return fallback;
    std::vector<std::string> list;
    for (const auto& item : *value)
        if (item.is_string()) list.push_back(item.get<std::string>());
    return list;
}

// A cell index written as a decimal string ("0" allowed); none for anything else.
std::optional<int> cellName(const std::string& name) {
    // Six digits at most, so the largest name is 999999 and std::stoi below cannot overflow an
    // int. Leading zeros are let through, which makes "07" and "7" the same cell.
    if (name.empty() || name.size() > 6) return std::nullopt;
    if (!std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::stoi(name);
}

// Each item is an object with a single member, cell name to type, so {"14": 2} becomes the pair 14
// and 2. List order is kept and the same cell may occur more than once, which a map could not
// hold. Malformed items are skipped.
std::vector<PieceEntry> piecesAt(const json& entry, std::string_view key) {
    std::vector<PieceEntry> pieces;
    const json* value = member(entry, key);
    if (!value || !value->is_array()) return pieces;
    for (const auto& item : *value) {
        if (!item.is_object() || item.size() != 1) continue;
        auto cell = cellName(item.begin().key());
        if (!cell || !isWhole(item.begin().value())) continue;
        pieces.push_back({*cell, static_cast<int>(item.begin().value().get<double>())});
    }
    return pieces;
}

// Keyed by cell, so two names for one cell, such as "07" and "7", leave a single entry holding the
// colour read last. Members with a bad name or a colour that is not whole are left out.
std::map<int, int> startingBoardAt(const json& entry) {
    std::map<int, int> board;
    const json* value = member(entry, "starting_board");
    if (!value || !value->is_object()) return board;
    for (const auto& [name, colour] : value->items()) {
        auto cell = cellName(name);
        if (cell && isWhole(colour)) board[*cell] = static_cast<int>(colour.get<double>());
    }
    return board;
}

// Fields read without value_or stay optional, so later code can tell "not given" from a real 0. A
// missing type becomes 0, which lies outside the 1 to 8 that checkObjectives accepts.
ObjectiveSpec objectiveFrom(const json& record) {
    ObjectiveSpec objective;
    objective.type = wholeAt(record, "type").value_or(0);
    objective.targetValue = numberAt(record, "targetValue");
    objective.targetValueType = wholeAt(record, "targetValueType").value_or(ObjectiveSpec::TARGET_VALUE_MIN);
    objective.color = wholeAt(record, "color").value_or(0);
    objective.capture_obj = wholeAt(record, "capture_obj");
    objective.drop_obj = wholeAt(record, "drop_obj");
    objective.minChainLength = numberAt(record, "minChainLength");
    objective.chainWidth = numberAt(record, "chainWidth");
    objective.chainHeight = numberAt(record, "chainHeight");
    objective.visible = boolAt(record, "visible").value_or(true);
    objective.playSound = boolAt(record, "playSound").value_or(false);
    objective.currentValue = numberAt(record, "currentValue").value_or(0);
    return objective;
}

// Repeats each colour as often as its weight, so an even pick from the result follows the
// weighting: colours {1, 2} with weights {3, 1} give {1, 1, 1, 2}. Colours and weights pair by
// position and the shorter list ends the loop. A weight of 0 leaves its colour out.
std::vector<int> colorChoiceArray(const std::vector<int>& colors, const std::vector<int>& weighting) {
    std::vector<int> choices;
    for (std::size_t i = 0; i < colors.size() && i < weighting.size(); ++i)
        for (int k = 0; k < weighting[i]; ++k) choices.push_back(colors[i]);
    return choices;
}

}  // namespace

// Shrinks dots as the longer side grows: 7 by 5 gives 336 / 8 = 42, and 12 by 12 gives 336 / 13,
// rounded to 26. At 6 the formula would also yield 48, so the early return caps smaller boards at
// that size without a jump between 6 and 7. It also covers a spec whose columns and rows fell back
// to 0.
float defaultDotSize(int columns, int rows) {
    if (columns <= 6 && rows <= 6) return 48;
    return static_cast<float>(std::lround(336.0 / (std::max(columns, rows) + 1)));
}

// The level stores powerups by name, so the type is translated first. A type without a name is
// refused before the search.
bool LevelSpec::isPowerupAllowed(int type) const {
    auto name = GameplayUtils::powerupName(type);
    return !name.empty() && std::find(powerups.begin(), powerups.end(), name) != powerups.end();
}

LevelModule::LevelModule(App& app) : app_(app) {}

// Indices start at 1, so index 1 is levels[0]. Anything outside the catalogue gives nullptr,
// including the 0 that blitz specs carry, and callers have to check for it.
LevelSpecPtr LevelModule::getLevel(int index) const {
    if (index < 1 || index > static_cast<int>(levels.size())) return nullptr;
    return levels[static_cast<std::size_t>(index - 1)];
}

// Clearing comes first because create numbers a level from the current size of levels and looks
// through them for earlier powerups. Levels left over from a previous catalogue would shift both.
void LevelModule::buildCatalogue(const json& list) {
    levels.clear();
    for (const auto& entry : list) create(entry);
}

// All or nothing: a single problem in one entry rejects the whole document.
bool LevelModule::loadCatalogueDocument(std::string_view text, const std::string& source) {
    auto document = engine::parseJson(text);
    const json* list = document ? member(*document, "levels") : nullptr;
    if (!list || !list->is_array()) {
        app_.log->print(source + ": not a catalogue document with a levels list");
        return false;
    }
    // Validation finishes before buildCatalogue clears anything, so a rejected document leaves the
    // levels loaded earlier in place. Every problem is logged, not just the first.
    auto problems = validateCatalogue(*list);
    for (const auto& problem : problems) app_.log->print(source + ": " + problem.describe());
    if (!problems.empty()) return false;
    buildCatalogue(*list);
    return true;
}

// Builds a spec from whatever the entry holds and does not validate it; an empty object still
// yields a spec, with 0 columns and 0 rows. Unless the entry is a blitz, the spec is also appended
// to levels, and the returned pointer shares that same object.
LevelSpecPtr LevelModule::create(const json& entry) {
    auto spec = std::make_shared<LevelSpec>();
    spec->blitz = boolAt(entry, "blitz").value_or(false);

    if (const json* name = member(entry, "name"); name && name->is_string()) spec->name = name->get<std::string>();
    if (const json* difficulty = member(entry, "difficulty")) spec->difficulty = *difficulty;
    spec->description = stringListAt(entry, "description");
    spec->tips = stringListAt(entry, "tips");
    // A given value of 1 selects showing all tips; any other whole number selects one at random.
    spec->tips_mode = wholeAt(entry, "tips_mode").value_or(LevelSpec::TIPS_MODE_SHOW_ALL) == 1
                          ? LevelSpec::TIPS_MODE_SHOW_ALL
                          : LevelSpec::TIPS_MODE_SHOW_ONE_AT_RANDOM;
    spec->columns = wholeAt(entry, "columns").value_or(0);
    spec->rows = wholeAt(entry, "rows").value_or(0);
    // Must come after columns and rows are set, as the default size is computed from them.
    spec->dot_size = static_cast<float>(
        numberAt(entry, "dot_size").value_or(defaultDotSize(spec->columns, spec->rows)));
    // Passing the field itself as fallback keeps the default that LevelSpec was constructed with
    // when the entry gives no list. The powerups and coins_rewarded lines below do the same.
    spec->colors = wholeListAt(entry, "colors", spec->colors);
    spec->color_weighting = wholeListAt(entry, "color_weighting", spec->color_weighting);
    spec->empties = wholeListAt(entry, "empties");
    spec->blocks = wholeListAt(entry, "blocks");
    spec->bubbles = wholeListAt(entry, "bubbles");
    spec->starting_board = startingBoardAt(entry);
    spec->captures = piecesAt(entry, "captures");
    spec->capturesOnScreenAtOnce = wholeAt(entry, "capturesOnScreenAtOnce").value_or(1);
    spec->drops = piecesAt(entry, "drops");
    spec->dropsOnScreenAtOnce = wholeAt(entry, "dropsOnScreenAtOnce").value_or(1);
    spec->time_limit = wholeAt(entry, "time_limit");
    spec->moves_limit = wholeAt(entry, "moves_limit");
    spec->powerups = stringListAt(entry, "powerups", spec->powerups);
    spec->max_time_bonus = numberAt(entry, "max_time_bonus");
    spec->max_moves_bonus = numberAt(entry, "max_moves_bonus").value_or(0);
    spec->time_bonus_nerf = numberAt(entry, "time_bonus_nerf").value_or(1);
    if (const json* objectives = member(entry, "objectives"); objectives && objectives->is_array())
        for (const auto& record : *objectives)
            if (record.is_object()) spec->objectives.push_back(objectiveFrom(record));
    spec->star_thresholds = numberListAt(entry, "star_thresholds");
    spec->coins_rewarded = numberListAt(entry, "coins_rewarded", spec->coins_rewarded);
    spec->enable_leaderboard = boolAt(entry, "enable_leaderboard").value_or(true);
    spec->bonusPointsForExtraTime = numberAt(entry, "bonusPointsForExtraTime").value_or(10);
    spec->bonusPointsForExtraMoves = numberAt(entry, "bonusPointsForExtraMoves").value_or(10);
    spec->tutorialPointerPath = wholeListAt(entry, "tutorialPointerPath");

    // Taken before the spec is appended: with 4 levels stored, the new one gets 5, which is the
    // number getLevel finds it under.
    spec->index = spec->blitz ? 0 : static_cast<int>(levels.size()) + 1;
    // Walks the powerup types as a contiguous range, each type doubling as the slot in
    // firstLevelToAllowPowerup. A flag is set only if this level allows the powerup and no stored
    // level does. The spec must not be in levels yet, or it would count as its own predecessor and
    // no flag would ever be set.
    for (int type = GameplayUtils::POWERUP_TYPE_RESHUFFLER; type <= GameplayUtils::POWERUP_TYPE_YINYANG; ++type) {
        // A blitz spec (index 0) has no earlier levels.
        bool earlierAllows = !spec->blitz && std::any_of(levels.begin(), levels.end(), [type](const LevelSpecPtr& level) {
                                 return level->isPowerupAllowed(type);
                             });
        spec->firstLevelToAllowPowerup[static_cast<std::size_t>(type)] = spec->isPowerupAllowed(type) && !earlierAllows;
    }
    // Needs the final colors and color_weighting, so it follows both reads.
    spec->color_choice_array = colorChoiceArray(spec->colors, spec->color_weighting);

    // Blitz specs stay out of the catalogue, so they neither take an index nor influence the
    // powerup flags of later levels.
    if (!spec->blitz) levels.push_back(spec);
    return spec;
}

// Validation ---------------------------------------------------------------------

namespace {

// Collects every problem of one catalogue entry as readable text, so an editor of the data can
// mend them in one pass. It keeps a reference to the entry, which must outlive it, and problems_
// is never cleared, so an instance is meant for one run. checkBoard has to precede the cell
// checks, as they rely on the board size it stores.
class EntryCheck {
public:
    explicit EntryCheck(const json& entry) : entry_(entry) {}

    std::vector<std::string> run() {
        // Stops here because member finds nothing in a non-object, and the checks below would only
        // add misleading "is missing" lines.
        if (!entry_.is_object()) {
            problems_.push_back("the entry is not an object");
            return problems_;
        }
        checkRequired();
        checkBoard();
        checkColours();
        checkCellList("empties", 0);
        checkCellList("blocks", 3);
        checkCellList("bubbles", 2);
        checkCellList("tutorialPointerPath", 0);
        checkStartingBoard();
        checkPieces("captures", "animal");
        checkPieces("drops", "cupcake");
        checkWholeNumbers();
        checkPowerups();
        checkObjectives();
        return problems_;
    }

private:
    void problem(std::string text) { problems_.push_back(std::move(text)); }

    // The two members a level cannot do without, besides the board size. A null counts as missing,
    // while a wrong type gets its own message.
    void checkRequired() {
        const json* name = member(entry_, "name");
        if (!name) problem("\"name\" is missing");
        else if (!name->is_string()) problem("\"name\" is not a text");
        const json* thresholds = member(entry_, "star_thresholds");
        if (!thresholds) problem("\"star_thresholds\" is missing");
        else if (!thresholds->is_array() || thresholds->size() != 3 ||
                 !std::all_of(thresholds->begin(), thresholds->end(), [](const json& v) { return v.is_number(); }))
            problem("\"star_thresholds\" must be a list of 3 numbers");
    }

    void checkBoard() {
        for (const char* key : {"columns", "rows"}) {
            const json* value = member(entry_, key);
            if (!value) {
                problem(std::string("\"") + key + "\" is missing");
            } else if (!isWhole(*value) || value->get<double>() < 1) {
                problem(std::string("\"") + key + "\" must be a whole number of at least 1");
            } else if (value->get<double>() > kMaxBoardEdge) {
                problem(std::string("\"") + key + "\" is " + value->dump() + "; a board is at most 12 by 12");
            }
        }
        // Read again through wholeAt, which turns a missing or fractional size into 0. Any bad
        // size leaves boardKnown_ false, and cellProblem then skips its range test; otherwise one
        // wrong "columns" would be followed by a complaint about each cell.
        columns_ = wholeAt(entry_, "columns").value_or(0);
        rows_ = wholeAt(entry_, "rows").value_or(0);
        boardKnown_ = columns_ >= 1 && rows_ >= 1 && columns_ <= kMaxBoardEdge && rows_ <= kMaxBoardEdge;
        if (const json* size = member(entry_, "dot_size"); size && (!size->is_number() || size->get<double>() <= 0))
            problem("\"dot_size\" must be a number above 0");
    }

    bool isColourId(const json& value) const {
        return isWhole(value) && value.get<double>() >= 1 && value.get<double>() <= 5;
    }

    void checkColours() {
        // The number of colours the weighting has to cover; 5 stands when "colors" is absent or
        // unusable, matching the default list 1 to 5 assumed in checkPowerups.
        std::size_t numColours = 5;
        if (const json* colors = member(entry_, "colors")) {
            if (!colors->is_array() || colors->empty()) {
                problem("\"colors\" must be a list of colour ids 1 to 5");
            } else {
                numColours = colors->size();
                for (std::size_t i = 0; i < colors->size(); ++i)
                    if (!isColourId((*colors)[i]))
                        problem("\"colors\" entry " + std::to_string(i + 1) + " is " + (*colors)[i].dump() +
                                ", not a colour id 1 to 5");
            }
        }
        const json* weighting = member(entry_, "color_weighting");
        if (!weighting) {
            if (numColours > 5) problem("\"colors\" has more than 5 entries, so it needs a \"color_weighting\"");
            return;
        }
        if (!weighting->is_array()) {
            problem("\"color_weighting\" must be a list of whole numbers");
            return;
        }
        // Too few weights would drop the trailing colours from the deal, as colorChoiceArray stops
        // at the shorter list. Extra weights are not reported, since they are never paired with a
        // colour.
        if (weighting->size() < numColours)
            problem("\"color_weighting\" has " + std::to_string(weighting->size()) + " entries for " +
                    std::to_string(numColours) + " colours");
        // Only weights that belong to a colour count. With two colours and weights [0, 0, 4] the 4
        // is ignored, so the entry is still reported as unable to deal a dot.
        bool anyWeight = false;
        for (std::size_t i = 0; i < weighting->size(); ++i) {
            const json& weight = (*weighting)[i];
            if (!isWhole(weight) || weight.get<double>() < 0)
                problem("\"color_weighting\" entry " + std::to_string(i + 1) + " is " + weight.dump() +
                        ", not a whole number of at least 0");
            else if (i < numColours && weight.get<double>() > 0)
                anyWeight = true;
        }
        if (!anyWeight) problem("\"color_weighting\" gives no colour a weight above 0, so no dot can be dealt");
    }

    // Returns the reason a cell is unusable, or an empty string if it is fine. Cells are numbered
    // from 1, so an 8 by 9 board accepts 1 to 72. The whole-number test applies even when the
    // board size is unknown.
    std::string cellProblem(const json& value) const {
        if (!isWhole(value)) return value.dump() + " is not a cell index";
        double cell = value.get<double>();
        if (boardKnown_ && (cell < 1 || cell > columns_ * rows_))
            return "cell " + value.dump() + " is not on the " + std::to_string(columns_) + " by " +
                   std::to_string(rows_) + " board";
        return "";
    }

    // Listing a cell several times makes it thicker, and maxThickness limits how often that may
    // happen. With "blocks" at 3, a cell listed three times passes and one listed four times is
    // reported once, with its count. A limit of 0 means repeats are not checked at all.
    void checkCellList(const char* key, int maxThickness) {
        const json* list = member(entry_, key);
        if (!list) return;
        if (!list->is_array()) {
            problem(std::string("\"") + key + "\" must be a list of cell indices");
            return;
        }
        std::map<int, int> listings;
        for (const auto& cell : *list) {
            if (auto reason = cellProblem(cell); !reason.empty()) {
                problem(std::string("\"") + key + "\": " + reason);
                // An unusable cell is not counted, so it cannot show up a second time in the
                // thickness check.
                continue;
            }
            ++listings[static_cast<int>(cell.get<double>())];
        }
        if (maxThickness == 0) return;
        for (const auto& [cell, times] : listings)
            if (times > maxThickness)
                problem(std::string("\"") + key + "\" lists cell " + std::to_string(cell) + " " +
                        std::to_string(times) + " times; the most is " + std::to_string(maxThickness));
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
            if (!cell) problem("\"starting_board\" member \"" + name + "\" is not a cell index");
            else if (auto reason = cellProblem(*cell); !reason.empty()) problem("\"starting_board\": " + reason);
            // Tested even if the cell name was bad, so one member can yield two problems.
            if (!isColourId(colour))
                problem("\"starting_board\" cell \"" + name + "\" has " + colour.dump() + ", not a colour id 1 to 5");
        }
    }

    // Checks the shape that piecesAt reads; items it would skip without a word are reported here.
    // The word in kind only fills the message.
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
            if (!piece.is_object() || piece.size() != 1) {
                problem(where + " must be an object with exactly one member");
                continue;
            }
            auto cell = cellName(piece.begin().key());
            // Cell 0 is accepted without a board check, although cellProblem would refuse it
            // because board cells start at 1.
            if (!cell) problem(where + ": \"" + piece.begin().key() + "\" is not a cell index or \"0\"");
            else if (*cell != 0)
                if (auto reason = cellProblem(*cell); !reason.empty()) problem(where + ": " + reason);
            const json& type = piece.begin().value();
            if (!isWhole(type) || type.get<double>() < 1 || type.get<double>() > 4)
                problem(where + ": " + type.dump() + " is not an " + kind + " type 1 to 4");
        }
    }

    // All of these are optional, and only a value that is present gets checked. The first group
    // must be at least 1, so a time or moves limit of 0 is an error; a level without a limit
    // leaves the member out.
    void checkWholeNumbers() {
        for (const char* key : {"capturesOnScreenAtOnce", "dropsOnScreenAtOnce", "time_limit", "moves_limit"})
            if (const json* value = member(entry_, key); value && (!isWhole(*value) || value->get<double>() < 1))
                problem(std::string("\"") + key + "\" must be a whole number of at least 1");
        for (const char* key : {"tips_mode", "max_time_bonus", "max_moves_bonus", "bonusPointsForExtraTime",
                                "bonusPointsForExtraMoves"})
            if (const json* value = member(entry_, key); value && !value->is_number())
                problem(std::string("\"") + key + "\" must be a number");
        if (const json* nerf = member(entry_, "time_bonus_nerf"); nerf && (!nerf->is_number() || nerf->get<double>() <= 0))
            problem("\"time_bonus_nerf\" must be a number above 0");
    }

    void checkPowerups() {
        const json* powerups = member(entry_, "powerups");
        // Without a "powerups" list Yin Yang counts as allowed, so the colour check below applies
        // to such a level too.
        bool allowsYinYang = true;
        if (powerups) {
            if (!powerups->is_array()) {
                problem("\"powerups\" must be a list of powerup names");
                return;
            }
            allowsYinYang = std::find(powerups->begin(), powerups->end(), json("yinyang")) != powerups->end();
        }
        if (!allowsYinYang) return;
        // Counts different colours, not list entries: "colors" of [2, 2] holds one colour and is
        // reported. An absent list falls back to all five and passes.
        std::set<int> distinct;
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
                // Nothing inside a non-object can be checked, but the remaining objectives still
                // are.
                continue;
            }
            const json* type = member(objective, "type");
            if (!type) problem(where + " has no \"type\"");
            else if (!isWhole(*type) || type->get<double>() < 1 || type->get<double>() > 8)
                problem(where + " has type " + type->dump() + ", not a known objective type 1 to 8");
            checkRange(objective, where, "targetValueType", 1, 3);
            checkRange(objective, where, "color", 0, 5);
            checkRange(objective, where, "capture_obj", 1, 4);
            checkRange(objective, where, "drop_obj", 1, 4);
            for (const char* key : {"targetValue", "minChainLength", "chainWidth", "chainHeight", "currentValue"})
                if (const json* value = member(objective, key); value && !value->is_number())
                    problem(where + ": \"" + key + "\" must be a number");
        }
    }

    // Both ends are allowed, and an absent or null member passes, so this suits optional fields
    // only.
    void checkRange(const json& record, const std::string& where, const char* key, int low, int high) {
        const json* value = member(record, key);
        if (value && (!isWhole(*value) || value->get<double>() < low || value->get<double>() > high))
            problem(where + ": \"" + key + "\" is " + value->dump() + ", not one of " + std::to_string(low) + " to " +
                    std::to_string(high));
    }

    const json& entry_;
    std::vector<std::string> problems_;
    int columns_ = 0, rows_ = 0;
    // Stays false until checkBoard has seen a usable size.
    bool boardKnown_ = false;
};

}  // namespace

// An empty result means no problem was found in the entry.
std::vector<std::string> validateLevelEntry(const json& entry) { return EntryCheck(entry).run(); }

// Gives, for example, level 7 "Name": reason. The quoted part is left out if the entry had no
// usable name, so the place is what identifies it.
std::string LevelProblem::describe() const {
    std::string text = "level " + std::to_string(place);
    if (!name.empty()) text += " \"" + name + "\"";
    return text + ": " + reason;
}

// The place is the position in the list, counted from 1, with 0 for a fault of the list itself. It
// can differ from the index create assigns, because blitz entries take a place here but no index
// there.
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
        for (auto& reason : validateLevelEntry(entry))
            problems.push_back({static_cast<int>(i) + 1, name, std::move(reason)});
    }
    return problems;
}

}  // namespace glimmerly
