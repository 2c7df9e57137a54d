#pragma once

// The level record: one per level, built from a catalogue entry with every default and
// derived value filled in; the level list of a catalogue; and the checks an entry passes
// before it can be played.

#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace glimmerly {

// Stage s holds levels 15 (s - 1) + 1 to 15 s.
constexpr int kLevelsPerStage = 15;

// A capture or drop entry: the cell (0 = chosen when the piece comes onto the board)
// and the animal or cupcake type.
struct PieceEntry {
    int index = 0;
    int type = 0;
};

struct ObjectiveSpec {
    static constexpr int TYPE_DOTS = 1;
    static constexpr int TYPE_CHAINS = 2;
    static constexpr int TYPE_LOOPS = 3;
    static constexpr int TYPE_DEADLOCK = 4;
    static constexpr int TYPE_BONUSTIME = 5;
    static constexpr int TYPE_CAPTURES = 6;
    static constexpr int TYPE_BUBBLE = 7;
    static constexpr int TYPE_DROPS = 8;
    static constexpr int TARGET_VALUE_MIN = 1;
    static constexpr int TARGET_VALUE_EXACT = 2;
    static constexpr int TARGET_VALUE_MAX = 3;

    int type = 0;
    std::optional<double> targetValue;  // none: always met
    int targetValueType = TARGET_VALUE_MIN;
    int color = 0;  // 0: any colour
    std::optional<int> capture_obj;
    std::optional<int> drop_obj;
    std::optional<double> minChainLength;
    std::optional<double> chainWidth;
    std::optional<double> chainHeight;
    bool visible = true;
    bool playSound = false;
    double currentValue = 0;
};

struct LevelSpec {
    static constexpr int TIPS_MODE_SHOW_ALL = 1;
    static constexpr int TIPS_MODE_SHOW_ONE_AT_RANDOM = 2;

    std::string name;
    nlohmann::json difficulty;  // carried, never read
    std::vector<std::string> description;
    std::vector<std::string> tips;
    int tips_mode = TIPS_MODE_SHOW_ALL;
    int columns = 0;
    int rows = 0;
    float dot_size = 48;
    std::vector<int> colors{1, 2, 3, 4, 5};
    std::vector<int> color_weighting{1, 1, 1, 1, 1};
    std::vector<int> empties;  // empty: the level has none
    std::vector<int> blocks;   // a cell listed k times: thickness k
    std::vector<int> bubbles;
    std::map<int, int> starting_board;  // cell index -> colour id for the first deal
    std::vector<PieceEntry> captures;
    int capturesOnScreenAtOnce = 1;
    std::vector<PieceEntry> drops;
    int dropsOnScreenAtOnce = 1;
    std::optional<int> time_limit;
    std::optional<int> moves_limit;
    std::vector<std::string> powerups{"reshuffler", "popper", "yinyang"};
    std::optional<double> max_time_bonus;
    double max_moves_bonus = 0;
    double time_bonus_nerf = 1;
    std::vector<ObjectiveSpec> objectives;
    std::vector<double> star_thresholds;
    std::vector<double> coins_rewarded{50, 100, 150};
    bool enable_leaderboard = true;
    double bonusPointsForExtraTime = 10;
    double bonusPointsForExtraMoves = 10;
    std::vector<int> tutorialPointerPath;
    bool blitz = false;

    // Derived when built.
    int index = 0;  // 1-based place in `levels`; 0 for a blitz spec
    std::array<bool, 4> firstLevelToAllowPowerup{};  // by powerup type id 1..3
    std::vector<int> color_choice_array;

    bool isPowerupAllowed(int type) const;
};

using LevelSpecPtr = std::shared_ptr<LevelSpec>;

// Builds the spec of one decoded entry as LevelModule::create does, `earlier` being the
// catalogue built so far (for its index and firstLevelToAllowPowerup). Checks nothing.
LevelSpecPtr buildLevelSpec(const nlohmann::json& entry, const std::vector<LevelSpecPtr>& earlier);
// Every entry of a catalogue's level list in order, blitz entries left out.
std::vector<LevelSpecPtr> buildLevelList(const nlohmann::json& list);

// The level's name on the leaderboards and in the level statistics: "L_" and its index.
std::string levelId(const LevelSpec& level);

// The stars a won level's score earns: one, two from the second threshold, three from
// the third (a threshold the level lacks is never reached).
int starsEarned(const LevelSpec& level, double score);

// The cell size of a board without its own dot_size.
float defaultDotSize(int columns, int rows);

// Every reason why an entry cannot be played, in readable words; empty when it can.
std::vector<std::string> validateLevelEntry(const nlohmann::json& entry);

struct LevelProblem {
    int place = 0;     // 1-based place of the entry in the catalogue list
    std::string name;  // the entry's name, or empty
    std::string reason;
    std::string describe() const;  // "level 3 \"Name\": reason"
};

// Every problem of every entry of a catalogue's level list (a list is required).
std::vector<LevelProblem> validateCatalogue(const nlohmann::json& levels);

// The level list of a catalogue document (an object with a "levels" list), or null.
const nlohmann::json* catalogueLevels(const nlohmann::json& document);

// The same for a whole catalogue document: an object whose "levels" is that list.
std::vector<LevelProblem> validateCatalogueDocument(const nlohmann::json& document);

// How many problems a report gives in full: a catalogue of many broken entries would
// otherwise flood a log with a line for each.
inline constexpr std::size_t kProblemsInFull = 20;

// The problems for a log or a reply: the first kProblemsInFull described, then one line
// saying how many more there are.
std::vector<std::string> reportProblems(const std::vector<LevelProblem>& problems);

}  // namespace glimmerly
