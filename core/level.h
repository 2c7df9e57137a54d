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
    static constexpr int kTypeDots = 1;
    static constexpr int kTypeChains = 2;
    static constexpr int kTypeLoops = 3;
    static constexpr int kTypeDeadlock = 4;
    static constexpr int kTypeBonustime = 5;
    static constexpr int kTypeCaptures = 6;
    static constexpr int kTypeBubble = 7;
    static constexpr int kTypeDrops = 8;
    static constexpr int kTargetValueMin = 1;
    static constexpr int kTargetValueExact = 2;
    static constexpr int kTargetValueMax = 3;

    int type = 0;
    std::optional<double> targetValue;  // none: always met
    int targetValueType = kTargetValueMin;
    int color = 0;  // 0: any colour
    std::optional<int> captureObj;
    std::optional<int> dropObj;
    std::optional<double> minChainLength;
    std::optional<double> chainWidth;
    std::optional<double> chainHeight;
    bool visible = true;
    bool playSound = false;
    double currentValue = 0;
};

struct LevelSpec {
    static constexpr int kTipsModeShowAll = 1;
    static constexpr int kTipsModeShowOneAtRandom = 2;

    std::string name;
    nlohmann::json difficulty;  // carried, never read
    std::vector<std::string> description;
    std::vector<std::string> tips;
    int tipsMode = kTipsModeShowAll;
    int columns = 0;
    int rows = 0;
    float dotSize = 48;
    std::vector<int> colors{1, 2, 3, 4, 5};
    std::vector<int> colorWeighting{1, 1, 1, 1, 1};
    std::vector<int> empties;  // empty: the level has none
    std::vector<int> blocks;   // a cell listed k times: thickness k
    std::vector<int> bubbles;
    std::map<int, int> startingBoard;  // cell index -> colour id for the first deal
    std::vector<PieceEntry> captures;
    int capturesOnScreenAtOnce = 1;
    std::vector<PieceEntry> drops;
    int dropsOnScreenAtOnce = 1;
    std::optional<int> timeLimit;
    std::optional<int> movesLimit;
    std::vector<std::string> powerups{"reshuffler", "popper", "yinyang"};
    std::optional<double> maxTimeBonus;
    double maxMovesBonus = 0;
    double timeBonusNerf = 1;
    std::vector<ObjectiveSpec> objectives;
    std::vector<double> starThresholds;
    std::vector<double> coinsRewarded{50, 100, 150};
    bool enableLeaderboard = true;
    double bonusPointsForExtraTime = 10;
    double bonusPointsForExtraMoves = 10;
    std::vector<int> tutorialPointerPath;
    bool blitz = false;

    // Derived when built.
    int index = 0;  // 1-based place in `levels`; 0 for a blitz spec
    std::array<bool, 4> firstLevelToAllowPowerup{};  // by powerup type id 1..3
    std::vector<int> colorChoiceArray;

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

// The cell size of a board without its own dotSize.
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
