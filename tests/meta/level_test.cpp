/*
 * Checks how catalogue entries written as JSON become level specs, and how the validator words
 * what is wrong with them. Most cases start from one small valid entry and override a few members,
 * so a result can be traced to the members that changed. The fixture cases call create() directly,
 * which fills in defaults and drops unusable values without complaint. The validation cases look
 * at the problem texts instead and build no level. The last case joins the two: a whole document
 * is validated first, and the catalogue changes only if no problem was found.
 */
#include "meta/level.h"

#include <gtest/gtest.h>

#include "app/app.h"
#include "play/gameplay_utils.h"
#include "test_app.h"

namespace {

using glimmerly::LevelModule;
using nlohmann::json;

// Merges extra over a valid 6 by 6 entry, one top-level key at a time: a key in extra replaces the
// whole default value, so {"columns", "six"} leaves no trace of the 6. A null is stored as null,
// not removed. extra must be an object, because update() throws on an array.
json entry(json extra = json::object()) {
    json e{{"name", "L"}, {"columns", 6}, {"rows", 6}, {"star_thresholds", {10, 20, 30}}};
    e.update(extra);
    return e;
}

class LevelTest : public ::testing::Test {
protected:
    // Declared before level, since level is built from *t.app and members are initialised in order
    // of declaration and destroyed in reverse.
    testing_support::TestApp t;
    LevelModule level{*t.app};
};

// The entry gives only name, size and thresholds, so everything else read here is a default. The
// index is 1 because this is the first level created in a fresh module. Without a "powerups"
// member the types 1 to 3 are all allowed; 4 is past the last type.
TEST_F(LevelTest, DefaultsAreFilledIn) {
    auto spec = level.create(entry());
    EXPECT_EQ(spec->index, 1);
    EXPECT_EQ(spec->dotSize, 48);
    EXPECT_EQ(spec->colors, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(spec->colorChoiceArray, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(spec->tipsMode, 1);
    EXPECT_EQ(spec->capturesOnScreenAtOnce, 1);
    EXPECT_EQ(spec->dropsOnScreenAtOnce, 1);
    EXPECT_FALSE(spec->timeLimit);
    EXPECT_FALSE(spec->maxTimeBonus);
    EXPECT_EQ(spec->maxMovesBonus, 0);
    EXPECT_EQ(spec->timeBonusNerf, 1);
    EXPECT_EQ(spec->coinsRewarded, (std::vector<double>{50, 100, 150}));
    EXPECT_EQ(spec->bonusPointsForExtraMoves, 10);
    for (int type = 1; type <= 3; ++type) EXPECT_TRUE(spec->isPowerupAllowed(type));
    EXPECT_FALSE(spec->isPowerupAllowed(4));
}

// The size depends on the larger of columns and rows: 7 by 5 and 5 by 9 are sized for 7 and 9.
// Across that edge the dots take 6 * 48 = 288 units for the smallest board here and 12 * 26 = 312
// for the largest, which stays within the 336 that the validator accepts.
TEST_F(LevelTest, DotSizeFollowsTheLargerEdge) {
    struct Case {
        int columns, rows;
        float size;
    };
    // Only the first element has to name Case; it fixes the element type, and the plain braces
    // after it convert to that type.
    for (auto [columns, rows, size] : {Case{6, 6, 48}, {7, 5, 42}, {5, 9, 34}, {10, 10, 31}, {8, 8, 37},
                                       {11, 3, 28}, {12, 12, 26}}) {
        EXPECT_EQ(level.create(entry({{"columns", columns}, {"rows", rows}}))->dotSize, size)
            << columns << " by " << rows;
    }
    // A size given in the entry wins over the derived one: nine columns alone would give 34.
    EXPECT_EQ(level.create(entry({{"columns", 9}, {"dot_size", 20}}))->dotSize, 20);
}

// Each colour is repeated as often as its weight says, so a uniform pick from the list is a
// weighted pick of colours. {2, 4} with {3, 1} gives 2, 2, 2, 4. Without weights each colour
// stands once. With {0, 2, 9} for two colours, colour 1 drops out, colour 3 stands twice and the
// third weight has no colour to apply to.
TEST_F(LevelTest, ColourChoicesFollowTheWeights) {
    EXPECT_EQ(level.create(entry({{"colors", {2, 4}}, {"color_weighting", {3, 1}}}))->colorChoiceArray,
              (std::vector<int>{2, 2, 2, 4}));
    EXPECT_EQ(level.create(entry({{"colors", {1, 3}}}))->colorChoiceArray, (std::vector<int>{1, 3}));
    EXPECT_EQ(level.create(entry({{"colors", {1, 3}}, {"color_weighting", {0, 2, 9}}}))->colorChoiceArray,
              (std::vector<int>{3, 3}));
}

// The array is indexed by powerup type, with "reshuffler" as 1 and "popper" as 2; slot 0 stays
// false. A slot is true only on the first level created with that powerup, so the third level
// marks the popper but not the reshuffler, which the first level already had. An unknown name such
// as "bogus" marks nothing.
TEST_F(LevelTest, FirstLevelToAllowEachPowerupDependsOnCatalogueOrder) {
    auto first = level.create(entry({{"powerups", {"reshuffler"}}}));
    auto second = level.create(entry({{"powerups", json::array()}}));
    auto third = level.create(entry({{"powerups", {"reshuffler", "popper", "bogus"}}}));
    auto fourth = level.create(entry({{"powerups", {"popper"}}}));
    using A = std::array<bool, 4>;
    EXPECT_EQ(first->firstLevelToAllowPowerup, (A{false, true, false, false}));
    EXPECT_EQ(second->firstLevelToAllowPowerup, (A{}));
    EXPECT_EQ(third->firstLevelToAllowPowerup, (A{false, false, true, false}));
    EXPECT_EQ(fourth->firstLevelToAllowPowerup, (A{}));
    // An empty list allows no powerup, unlike an absent one, which allows types 1 to 3.
    EXPECT_FALSE(second->isPowerupAllowed(1));
}

// A blitz level is handed back with index 0 and is not added to levels, so it uses up no number:
// "two" becomes level 2, not 3. getLevel() counts from 1 and returns null past the end.
TEST_F(LevelTest, BlitzEntriesStayOutOfTheCatalogue) {
    level.create(entry({{"name", "one"}}));
    auto blitz = level.create(entry({{"name", "blitz"}, {"blitz", true}}));
    auto two = level.create(entry({{"name", "two"}}));
    EXPECT_EQ(blitz->index, 0);
    EXPECT_EQ(two->index, 2);
    ASSERT_EQ(level.levels.size(), 2u);
    EXPECT_EQ(level.getLevel(2)->name, "two");
    EXPECT_EQ(level.getLevel(3), nullptr);
}

// A null counts as not given, so it leaves the leaderboard on; the default has to be true for
// that.
TEST_F(LevelTest, LeaderboardIsOffOnlyForAnExplicitFalse) {
    EXPECT_TRUE(level.create(entry())->enableLeaderboard);
    EXPECT_TRUE(level.create(entry({{"enable_leaderboard", true}}))->enableLeaderboard);
    EXPECT_TRUE(level.create(entry({{"enable_leaderboard", nullptr}}))->enableLeaderboard);
    EXPECT_FALSE(level.create(entry({{"enable_leaderboard", false}}))->enableLeaderboard);
}

// Brace depth decides the JSON shape. "starting_board" is one object from cell to colour, while
// "captures" is a list of objects with one member each, the key read as index and the value as
// type. The objective gives no target value type or visibility, so these show their defaults, 1
// and true.
TEST_F(LevelTest, ListsAndPiecesAreRead) {
    auto spec = level.create(entry({{"blocks", {3, 3, 3, 3}},
                                    {"starting_board", {{"1", 2}, {"7", 4}}},
                                    {"captures", {{{"0", 2}}, {{"15", 4}}}},
                                    {"objectives", {{{"type", 3}, {"targetValue", 2}, {"color", 1}}}},
                                    {"tips_mode", 5},
                                    {"columns", "six"}}));
    EXPECT_EQ(spec->blocks, (std::vector<int>{3, 3, 3, 3}));
    EXPECT_EQ(spec->startingBoard, (std::map<int, int>{{1, 2}, {7, 4}}));
    ASSERT_EQ(spec->captures.size(), 2u);
    EXPECT_EQ(spec->captures[0].index, 0);
    EXPECT_EQ(spec->captures[1].type, 4);
    ASSERT_EQ(spec->objectives.size(), 1u);
    EXPECT_EQ(spec->objectives[0].targetValue, 2);
    EXPECT_EQ(spec->objectives[0].targetValueType, 1);
    EXPECT_TRUE(spec->objectives[0].visible);
    // Mode 5 is stored as 2, as is every mode other than 1.
    EXPECT_EQ(spec->tipsMode, 2);
    EXPECT_EQ(spec->columns, 0) << "a member of the wrong type reads as absent";
}

// The stored mode is 1 or 2 and nothing else. Null, the number 1 in either numeric form and the
// text "1" give 1; zero, negative, fractional and huge numbers give 2. The value 1e300 fits no
// int, so it must be sorted out before any conversion.
TEST_F(LevelTest, EveryTipsModeButOneShowsOneTipAtRandom) {
    const std::vector<std::pair<json, int>> cases{{nullptr, 1}, {1, 1},   {1.0, 1}, {"1", 1},   {2, 2},
                                                  {1.5, 2},     {0, 2},   {-3, 2},  {1e300, 2}};
    for (const auto& [mode, shown] : cases) {
        auto spec = level.create(entry({{"tips_mode", mode}}));
        EXPECT_EQ(spec->tipsMode, shown) << mode.dump();
    }
}

// Built unchecked (as a trusted catalogue is), a number beyond its range reads as
// absent: no conversion of a double far outside an int, no 11 GB colour list.
TEST_F(LevelTest, NumbersBeyondTheirRangeReadAsAbsent) {
    // Each member here holds a number its field cannot take, some of them next to usable ones, to
    // show how much is thrown away along with the bad number.
    auto spec = level.create(entry({{"moves_limit", 1e10},
                                    {"time_limit", -1e300},
                                    {"dot_size", 1e300},
                                    {"color_weighting", {1e9, 2, 1, 1, 1}},
                                    {"capturesOnScreenAtOnce", 4294967297.0},
                                    {"captures", {{{"3", 1e300}}, {{"4", 2}}}},
                                    {"starting_board", {{"1", 1e20}}},
                                    {"empties", {1e300, 5}},
                                    {"objectives", {{{"type", 1e300}, {"targetValue", 1e300}, {"color", 9}}}}}));
    EXPECT_EQ(spec->movesLimit, std::nullopt);
    EXPECT_EQ(spec->timeLimit, std::nullopt);
    EXPECT_EQ(spec->dotSize, 48);
    // One weight out of range discards the whole weighting, so each of the five default colours
    // stands once, as if no weights were given.
    EXPECT_EQ(spec->colorChoiceArray, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(spec->capturesOnScreenAtOnce, 1);
    // How much is lost depends on the list. In captures only the bad entry goes and {"4", 2}
    // stays. In empties the usable 5 goes together with 1e300. An objective is kept, with its
    // unusable members at 0 or unset.
    ASSERT_EQ(spec->captures.size(), 1u);
    EXPECT_EQ(spec->captures[0].type, 2);
    EXPECT_TRUE(spec->startingBoard.empty());
    EXPECT_TRUE(spec->empties.empty());
    ASSERT_EQ(spec->objectives.size(), 1u);
    EXPECT_EQ(spec->objectives[0].type, 0);
    EXPECT_EQ(spec->objectives[0].targetValue, std::nullopt);
    // Colour 9 is an ordinary int but not one of the colour ids 1 to 5, so it too reads as 0.
    EXPECT_EQ(spec->objectives[0].color, 0);
}

// Validation ---------------------------------------------------------------------

struct BadEntry {
    const char* what;
    // Merged over the valid entry when it is an object, with a null meaning that the key is to be
    // removed; anything else stands in for the whole entry.
    json extra;
    // Only a part of the message, so a case can pin the words that matter and leave the rest free.
    const char* reasonContains;
};

// Four blocks on cell 8 and three bubbles on cell 9 go past the layer limits: a 12 by 12 board has
// 144 cells, and the longest lists allowed, 432 blocks and 288 bubbles, make three and two per
// cell. Cell 0 is valid for a capture although blocks reject it, and an objective needs no target
// value.
TEST(LevelValidation, APlayableEntryHasNoProblems) {
    // A cell named past its obstacle's layer limit is played at the limit, with a log line.
    EXPECT_TRUE(glimmerly::validateLevelEntry(entry({{"blocks", {8, 8, 8, 8}},
                                                     {"bubbles", {9, 9, 9}},
                                                     {"captures", {{{"0", 1}}}},
                                                     {"colors", {2, 4}},
                                                     {"color_weighting", {3, 1}},
                                                     {"objectives", {{{"type", 8}, {"drop_obj", 2}}}}}))
                    .empty());
}

// A case passes if at least one reported problem contains its text, so side effects of the same
// change may be reported too. Numbers appear as JSON prints them: an integer 13 as 13, 1e9 as
// 1000000000.0 and 1e300 as 1e+300. Long text values are cut short with dots.
TEST(LevelValidation, EachProblemIsNamed) {
    // A vector in parentheses, such as (433, 5), is 433 fives, one more than the 432 allowed; in
    // braces it would be a list of two numbers. The Yin Yang case lists no powerups, so the
    // default that allows them all applies. In the screen case 12 * 40 = 480 is more than 336.
    const BadEntry cases[] = {
        {"no name", {{"name", nullptr}}, "\"name\" is missing"},
        {"no thresholds", {{"star_thresholds", nullptr}}, "\"star_thresholds\" is missing"},
        {"two thresholds", {{"star_thresholds", {1, 2}}}, "list of 3 numbers"},
        {"no columns", {{"columns", nullptr}}, "\"columns\" is missing"},
        {"board too wide", {{"columns", 13}}, "\"columns\" is 13, not a whole number from 1 to 12"},
        {"board too high", {{"rows", 20}}, "\"rows\" is 20, not a whole number from 1 to 12"},
        {"colour 0", {{"colors", {0, 1}}}, "\"colors\" entry 1 is 0, not a colour id from 1 to 5"},
        {"colour 6", {{"colors", {1, 6}}}, "entry 2 is 6, not a colour id from 1 to 5"},
        {"short weighting", {{"colors", {1, 2, 3}}, {"color_weighting", {1, 1}}}, "2 entries for 3 colours"},
        {"all weights 0", {{"colors", {1, 2}}, {"color_weighting", {0, 0}}}, "no colour a weight"},
        {"empty off the board", {{"empties", {37}}}, "cell 37 is not on the 6 by 6 board"},
        {"block at 0", {{"blocks", {0}}}, "cell 0 is not on the 6 by 6 board"},
        {"blocks past any board", {{"blocks", json(std::vector<int>(433, 5))}},
         "\"blocks\" has 433 entries; no board holds more than 432"},
        {"bubbles past any board", {{"bubbles", json(std::vector<int>(289, 5))}},
         "\"bubbles\" has 289 entries; no board holds more than 288"},
        {"block off the board", {{"blocks", {5, 5, 5, 40}}}, "\"blocks\": cell 40 is not on the 6 by 6 board"},
        {"pointer off the board", {{"tutorialPointerPath", {1, 99}}}, "cell 99"},
        {"starting colour", {{"starting_board", {{"3", 9}}}}, "not a colour id"},
        {"starting cell", {{"starting_board", {{"40", 1}}}}, "cell 40"},
        {"animal type", {{"captures", {{{"0", 5}}}}}, "not an animal type"},
        {"cupcake cell", {{"drops", {{{"77", 1}}}}}, "cell 77"},
        {"two members", {{"drops", {{{"1", 1}, {"2", 1}}}}}, "exactly one member"},
        {"objective type", {{"objectives", {{{"type", 9}}}}}, "objective 1: \"type\" is 9, not an objective type from 1 to 8"},
        {"objective without type", {{"objectives", {{{"targetValue", 3}}}}}, "has no \"type\""},
        {"yin yang with one colour", {{"colors", {3}}}, "allows Yin Yang"},
        {"not an object", json::array(), "not an object"},
        // Numbers beyond what a level can use.
        {"huge weight", {{"colors", {1, 2}}, {"color_weighting", {1e9, 1}}},
         "\"color_weighting\" entry 1 is 1000000000.0, not a whole number from 0 to 100"},
        {"huge moves", {{"moves_limit", 1e10}}, "\"moves_limit\" is 10000000000.0, not a whole number from 1 to 999"},
        {"huge time", {{"time_limit", 1e10}}, "not a whole number of seconds from 1 to 3600"},
        {"part of a move", {{"moves_limit", 2.5}}, "\"moves_limit\" is 2.5"},
        {"no time", {{"time_limit", 0}}, "\"time_limit\" is 0"},
        {"nerf of 0", {{"time_bonus_nerf", 0}}, "\"time_bonus_nerf\" is 0, not a number from 0.1 to 100"},
        {"bonus points", {{"bonusPointsForExtraMoves", -5}}, "\"bonusPointsForExtraMoves\" is -5"},
        {"animals at once", {{"capturesOnScreenAtOnce", 1000}}, "\"capturesOnScreenAtOnce\" is 1000"},
        {"star threshold", {{"star_thresholds", {1, 2, 1e300}}}, "\"star_thresholds\" entry 3 is 1e+300"},
        {"falling thresholds", {{"star_thresholds", {30, 20, 10}}}, "must not fall from one star to three"},
        {"coins", {{"coins_rewarded", {50, -1, 150}}}, "\"coins_rewarded\" entry 2 is -1"},
        {"dot too big", {{"dot_size", 100}}, "\"dot_size\" is 100, not a number from 8 to 80"},
        {"board off the screen", {{"columns", 12}, {"dot_size", 40}},
         "a 12 by 6 board at \"dot_size\" 40 is 480 units across; it must fit in 336"},
        {"six colours", {{"colors", {1, 2, 3, 4, 5, 1}}, {"color_weighting", {1, 1, 1, 1, 1, 1}}}, "must list 1 to 5 colours"},
        {"empty twice", {{"empties", {4, 4}}}, "lists cell 4 2 times; the most is 1"},
        {"endless pointer", {{"tutorialPointerPath", json(std::vector<int>(40, 1))}}, "has 40 cells; the board has 36"},
        {"tips mode", {{"tips_mode", "all"}}, "\"tips_mode\" must be a number"},
        {"target", {{"objectives", {{{"type", 1}, {"targetValue", 1e12}}}}}, "objective 1: \"targetValue\" is 1000000000000.0"},
        {"chain width", {{"objectives", {{{"type", 2}, {"chainWidth", 13}}}}}, "\"chainWidth\" is 13, not a number from 1 to 12"},
        {"start count", {{"objectives", {{{"type", 2}, {"currentValue", -1}}}}}, "\"currentValue\" is -1"},
        {"long value", {{"colors", {std::string(100, 'x'), 1}}}, "entry 1 is \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx..., not"},
    };
    for (const auto& c : cases) {
        // A case that is no object cannot be merged by entry() and is passed on as it stands.
        json e = c.extra.is_object() ? entry(c.extra) : c.extra;
        // Removes the nulls, so these cases test an absent member, not a null one. erase() returns
        // the iterator after the erased member, so the loop steps forward only when nothing was
        // erased. For an entry that is no object the condition fails at once.
        for (auto it = e.begin(); e.is_object() && it != e.end();) it = it->is_null() ? e.erase(it) : ++it;
        auto problems = glimmerly::validateLevelEntry(e);
        bool found = std::any_of(problems.begin(), problems.end(), [&](const std::string& p) {
            return p.find(c.reasonContains) != std::string::npos;
        });
        EXPECT_TRUE(found) << c.what << ": " << ::testing::PrintToString(problems);
    }
}

// Counterpart of the Yin Yang case above: the same single colour passes once the powerup list
// names only the popper.
TEST(LevelValidation, OneColourIsFineWithoutYinYang) {
    EXPECT_TRUE(glimmerly::validateLevelEntry(entry({{"colors", {3}}, {"powerups", {"popper"}}})).empty());
}

// Problems carry the 1-based place in the list, counting valid entries too, so the second entry is
// "level 2" though the first has no problem. The name is left out where the entry has none to
// give. A catalogue that is not a list yields a single problem.
TEST(LevelValidation, CatalogueProblemsCarryPlaceAndName) {
    json levels = {entry({{"name", "Good"}}), entry({{"name", "Wide"}, {"columns", 14}}), json("junk")};
    auto problems = glimmerly::validateCatalogue(levels);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].describe(), "level 2 \"Wide\": \"columns\" is 14, not a whole number from 1 to 12");
    EXPECT_EQ(problems[1].describe(), "level 3: the entry is not an object");
    EXPECT_EQ(glimmerly::validateCatalogue(json::object()).size(), 1u);
}

// Entries with nothing in them: four problems each (no name, columns, rows or thresholds).
json emptyEntries(std::size_t count) { return json::array_t(count, json::object()); }

// The first 20 problems are written out and one more line counts the others. At four problems per
// entry, 5 entries make exactly 20 and need no count line, 6 make 24 and leave 4, and 100000 make
// 400000 and leave 399980.
TEST(LevelValidation, AReportGivesTheFirstProblemsInFullAndCountsTheRest) {
    struct Case {
        std::size_t entries;
        std::size_t lines;
        std::string last;
    };
    for (const auto& c : std::vector<Case>{{0, 0, ""},
                                           {5, 20, "level 5: \"star_thresholds\" is missing"},
                                           {6, 21, "and 4 more problems"},
                                           {100000, 21, "and 399980 more problems"}}) {
        auto report = glimmerly::reportProblems(glimmerly::validateCatalogue(emptyEntries(c.entries)));
        ASSERT_EQ(report.size(), c.lines) << c.entries;
        // front() and back() on an empty vector are undefined, so the empty report stops here.
        if (c.lines == 0) continue;
        EXPECT_EQ(report.front(), "level 1: \"name\" is missing");
        EXPECT_EQ(report.back(), c.last);
    }
    // Twenty problems plus one make 21, the one total at which the closing line needs the
    // singular.
    auto problems = glimmerly::validateCatalogue(emptyEntries(5));
    problems.push_back({6, "Odd", "one more"});
    EXPECT_EQ(glimmerly::reportProblems(problems).back(), "and 1 more problem");
}

// Loading is all or nothing: a refused document leaves the levels of the last accepted one in
// place and returns false. The checks after each bad document would catch a catalogue that was
// cleared or half built before the refusal.
TEST(LevelCatalogue, ADocumentIsBuiltOnlyWhenEveryEntryChecksOut) {
    testing_support::TestApp t;
    t.app->start();
    LevelModule& level = *t.app->level;
    const json good = {{"levels", {entry({{"name", "One"}}), entry({{"name", "Two"}})}}};
    ASSERT_TRUE(level.loadCatalogueDocument(good.dump(), "good"));
    ASSERT_EQ(level.levels.size(), 2u);
    EXPECT_EQ(level.levels[1]->index, 2);

    const json wide = {{"levels", {entry({{"name", "Wide"}, {"columns", 14}})}}};
    // The four documents fail at successive stages: text that does not parse, a root that is no
    // object, "levels" that is no list, and an entry that does not validate.
    for (const std::string& bad : {std::string("not json"), std::string("[]"), json{{"levels", 3}}.dump(), wide.dump()}) {
        EXPECT_FALSE(level.loadCatalogueDocument(bad, "bad")) << bad;
        ASSERT_EQ(level.levels.size(), 2u) << bad;
        EXPECT_EQ(level.levels[0]->name, "One");
    }

    // 1000 empty entries make 4000 problems, so 20 full lines and a count of 3980 are expected, 21
    // newlines in all. Anything else printed to stderr during the load would break the count. The
    // second argument of the load, "many", is the prefix of the line.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(level.loadCatalogueDocument(json{{"levels", emptyEntries(1000)}}.dump(), "many"));
    const std::string console = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(console.begin(), console.end(), '\n'), 21) << console;
    EXPECT_NE(console.find("many: and 3980 more problems\n"), std::string::npos) << console;
}

}  // namespace
