/*
 * Pins down how a JSON entry becomes a level spec, which faults the entry checks report, and when
 * a whole catalogue document is accepted. The spec tests pass entries to create() on a module
 * built over a fresh app; that module numbers and remembers what it creates, so the order of calls
 * within a test is part of what is tested. The validation tests call free functions and need no
 * app. The last test works through a started app's own module, since it checks that a refused
 * document leaves the loaded levels in place.
 */
#include "play/level.h"

#include <gtest/gtest.h>

#include "app/app.h"
#include "play/gameplay_utils.h"
#include "test_app.h"

namespace {

using glimmerly::LevelModule;
using nlohmann::json;

// Lays extra over a minimal valid 6 by 6 entry. update() replaces whole members, so a list in
// extra takes the place of the default one instead of merging with it, and a null stays in the
// entry as a null member rather than removing the key.
json entry(json extra = json::object()) {
    json e{{"name", "L"}, {"columns", 6}, {"rows", 6}, {"star_thresholds", {10, 20, 30}}};
    e.update(extra);
    return e;
}

class LevelTest : public ::testing::Test {
protected:
    testing_support::TestApp t;
    // Must stay below t: members are built in this order, and this one needs *t.app to exist
    // already.
    LevelModule level{*t.app};
};

TEST_F(LevelTest, DefaultsAreFilledIn) {
    auto spec = level.create(entry());
    EXPECT_EQ(spec->index, 1);
    EXPECT_EQ(spec->dot_size, 48);
    EXPECT_EQ(spec->colors, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(spec->color_choice_array, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(spec->tips_mode, 1);
    EXPECT_EQ(spec->capturesOnScreenAtOnce, 1);
    EXPECT_EQ(spec->dropsOnScreenAtOnce, 1);
    EXPECT_FALSE(spec->time_limit);
    // No cap is filled in at creation; the fallback of 45 seconds is applied in play, as the loop
    // bonus test of the play scene shows.
    EXPECT_FALSE(spec->max_time_bonus);
    EXPECT_EQ(spec->max_moves_bonus, 0);
    EXPECT_EQ(spec->time_bonus_nerf, 1);
    EXPECT_EQ(spec->coins_rewarded, (std::vector<double>{50, 100, 150}));
    EXPECT_EQ(spec->bonusPointsForExtraMoves, 10);
    // An absent powerups list allows types 1 to 3. An empty list is a different thing and refuses
    // type 1, as a later test checks.
    for (int type = 1; type <= 3; ++type) EXPECT_TRUE(spec->isPowerupAllowed(type));
    EXPECT_FALSE(spec->isPowerupAllowed(4));
}

TEST_F(LevelTest, DotSizeFollowsTheLargerEdge) {
    struct Case {
        int columns, rows;
        float size;
    };
    // The larger count picks the size whichever side it is on: 7 by 5 gives 42 for the 7, 5 by 9
    // gives 34 for the 9. The first element spells out Case so that the list's type can be
    // deduced; the bare braces after it depend on that.
    for (auto [columns, rows, size] : {Case{6, 6, 48}, {7, 5, 42}, {5, 9, 34}, {10, 10, 31}, {8, 8, 37},
                                       {11, 3, 28}, {12, 12, 26}}) {
        EXPECT_EQ(level.create(entry({{"columns", columns}, {"rows", rows}}))->dot_size, size)
            << columns << " by " << rows;
    }
    // Nine columns would give 34 on their own; a size named in the entry wins.
    EXPECT_EQ(level.create(entry({{"columns", 9}, {"dot_size", 20}}))->dot_size, 20);
}

TEST_F(LevelTest, ColourChoicesFollowTheWeights) {
    // Each colour is listed as many times as its weight says: 3 for colour 2 and 1 for colour 4.
    EXPECT_EQ(level.create(entry({{"colors", {2, 4}}, {"color_weighting", {3, 1}}}))->color_choice_array,
              (std::vector<int>{2, 2, 2, 4}));
    EXPECT_EQ(level.create(entry({{"colors", {1, 3}}}))->color_choice_array, (std::vector<int>{1, 3}));
    // Weight 0 leaves colour 1 out, weight 2 lists colour 3 twice, and the 9 has no colour to pair
    // with, so it is ignored.
    EXPECT_EQ(level.create(entry({{"colors", {1, 3}}, {"color_weighting", {0, 2, 9}}}))->color_choice_array,
              (std::vector<int>{3, 3}));
}

TEST_F(LevelTest, FirstLevelToAllowEachPowerupDependsOnCatalogueOrder) {
    // Slot n of the flags stands for powerup type n, and slot 0 stays false. A type is flagged on
    // the first level created that allows it, so these four calls must keep their order: the first
    // claims type 1, the third repeats type 1 and gets just type 2, and the fourth finds type 2
    // already claimed.
    auto first = level.create(entry({{"powerups", {"reshuffler"}}}));
    auto second = level.create(entry({{"powerups", json::array()}}));
    auto third = level.create(entry({{"powerups", {"reshuffler", "popper", "bogus"}}}));
    auto fourth = level.create(entry({{"powerups", {"popper"}}}));
    using A = std::array<bool, 4>;
    EXPECT_EQ(first->firstLevelToAllowPowerup, (A{false, true, false, false}));
    EXPECT_EQ(second->firstLevelToAllowPowerup, (A{}));
    EXPECT_EQ(third->firstLevelToAllowPowerup, (A{false, false, true, false}));
    EXPECT_EQ(fourth->firstLevelToAllowPowerup, (A{}));
    EXPECT_FALSE(second->isPowerupAllowed(1));
}

TEST_F(LevelTest, BlitzEntriesStayOutOfTheCatalogue) {
    level.create(entry({{"name", "one"}}));
    // The blitz entry uses up no number, so the ordinary entry after it is 2 and not 3.
    auto blitz = level.create(entry({{"name", "blitz"}, {"blitz", true}}));
    auto two = level.create(entry({{"name", "two"}}));
    EXPECT_EQ(blitz->index, 0);
    EXPECT_EQ(two->index, 2);
    ASSERT_EQ(level.levels.size(), 2u);
    EXPECT_EQ(level.getLevel(2)->name, "two");
    // Lookup is by the 1-based index, and a number past the end gives null, which callers have to
    // check for.
    EXPECT_EQ(level.getLevel(3), nullptr);
}

TEST_F(LevelTest, LeaderboardIsOffOnlyForAnExplicitFalse) {
    EXPECT_TRUE(level.create(entry())->enable_leaderboard);
    EXPECT_TRUE(level.create(entry({{"enable_leaderboard", true}}))->enable_leaderboard);
    EXPECT_TRUE(level.create(entry({{"enable_leaderboard", nullptr}}))->enable_leaderboard);
    EXPECT_FALSE(level.create(entry({{"enable_leaderboard", false}}))->enable_leaderboard);
}

TEST_F(LevelTest, ListsAndPiecesAreRead) {
    auto spec = level.create(entry({{"blocks", {3, 3, 3, 3}},
                                    {"starting_board", {{"1", 2}, {"7", 4}}},
                                    {"captures", {{{"0", 2}}, {{"15", 4}}}},
                                    {"objectives", {{{"type", 3}, {"targetValue", 2}, {"color", 1}}}},
                                    {"tips_mode", 5},
                                    {"columns", "six"}}));
    // All four entries for cell 3 are kept, though a block is at most 3 thick: create() does not
    // enforce that limit. Validation reports the excess, and setting up the board holds it to 3.
    EXPECT_EQ(spec->blocks, (std::vector<int>{3, 3, 3, 3}));
    EXPECT_EQ(spec->starting_board, (std::map<int, int>{{1, 2}, {7, 4}}));
    ASSERT_EQ(spec->captures.size(), 2u);
    // Each capture is an object with one member, the cell as key and the animal type as value, so
    // {"15", 4} is type 4 on cell 15.
    EXPECT_EQ(spec->captures[0].index, 0);
    EXPECT_EQ(spec->captures[1].type, 4);
    ASSERT_EQ(spec->objectives.size(), 1u);
    EXPECT_EQ(spec->objectives[0].targetValue, 2);
    EXPECT_EQ(spec->objectives[0].targetValueType, 1);
    EXPECT_TRUE(spec->objectives[0].visible);
    // The 5 given becomes 2, which is neither passed through nor replaced by the default of 1.
    EXPECT_EQ(spec->tips_mode, 2);
    EXPECT_EQ(spec->columns, 0) << "a member of the wrong type reads as absent";
}

// Validation ---------------------------------------------------------------------

struct BadEntry {
    const char* what;
    // Members to lay over the valid entry. A null asks for the member to be removed, and an array
    // takes the place of the whole entry.
    json extra;
    // A fragment that at least one of the reported problems must contain; further problems beside
    // it do not fail the case.
    const char* reasonContains;
};

TEST(LevelValidation, APlayableEntryHasNoProblems) {
    // Thickness sits right at its limits here, 3 for a block and 2 for a bubble. A capture on cell
    // 0 passes, while the same cell in blocks is reported.
    EXPECT_TRUE(glimmerly::validateLevelEntry(entry({{"blocks", {8, 8, 8}},
                                                     {"bubbles", {9, 9}},
                                                     {"captures", {{{"0", 1}}}},
                                                     {"colors", {2, 4}},
                                                     {"color_weighting", {3, 1}},
                                                     {"objectives", {{{"type", 8}, {"drop_obj", 2}}}}}))
                    .empty());
}

TEST(LevelValidation, EachProblemIsNamed) {
    // The Yin Yang case names no powerups on purpose: it relies on an absent list allowing them
    // all.
    const BadEntry cases[] = {
        {"no name", {{"name", nullptr}}, "\"name\" is missing"},
        {"no thresholds", {{"star_thresholds", nullptr}}, "\"star_thresholds\" is missing"},
        {"two thresholds", {{"star_thresholds", {1, 2}}}, "list of 3 numbers"},
        {"no columns", {{"columns", nullptr}}, "\"columns\" is missing"},
        {"board too wide", {{"columns", 13}}, "at most 12 by 12"},
        {"board too high", {{"rows", 20}}, "at most 12 by 12"},
        {"colour 0", {{"colors", {0, 1}}}, "not a colour id 1 to 5"},
        {"colour 6", {{"colors", {1, 6}}}, "not a colour id 1 to 5"},
        {"short weighting", {{"colors", {1, 2, 3}}, {"color_weighting", {1, 1}}}, "2 entries for 3 colours"},
        {"all weights 0", {{"colors", {1, 2}}, {"color_weighting", {0, 0}}}, "no colour a weight"},
        {"empty off the board", {{"empties", {37}}}, "cell 37 is not on the 6 by 6 board"},
        {"block at 0", {{"blocks", {0}}}, "cell 0 is not on the 6 by 6 board"},
        {"block too thick", {{"blocks", {5, 5, 5, 5}}}, "lists cell 5 4 times; the most is 3"},
        {"bubble too thick", {{"bubbles", {5, 5, 5}}}, "lists cell 5 3 times; the most is 2"},
        {"pointer off the board", {{"tutorialPointerPath", {1, 99}}}, "cell 99"},
        {"starting colour", {{"starting_board", {{"3", 9}}}}, "not a colour id"},
        {"starting cell", {{"starting_board", {{"40", 1}}}}, "cell 40"},
        {"animal type", {{"captures", {{{"0", 5}}}}}, "not an animal type"},
        {"cupcake cell", {{"drops", {{{"77", 1}}}}}, "cell 77"},
        {"two members", {{"drops", {{{"1", 1}, {"2", 1}}}}}, "exactly one member"},
        {"objective type", {{"objectives", {{{"type", 9}}}}}, "not a known objective type"},
        {"objective without type", {{"objectives", {{{"targetValue", 3}}}}}, "has no \"type\""},
        {"yin yang with one colour", {{"colors", {3}}}, "allows Yin Yang"},
        {"not an object", json::array(), "not an object"},
    };
    for (const auto& c : cases) {
        // update() throws when given anything but an object, so the array case has to bypass
        // entry().
        json e = c.extra.is_object() ? entry(c.extra) : c.extra;
        // Turns each null into a missing member. erase() already returns the iterator after the
        // removed one, so advancing again would skip a member or run past the end.
        for (auto it = e.begin(); e.is_object() && it != e.end();) it = it->is_null() ? e.erase(it) : ++it;
        auto problems = glimmerly::validateLevelEntry(e);
        bool found = std::any_of(problems.begin(), problems.end(), [&](const std::string& p) {
            return p.find(c.reasonContains) != std::string::npos;
        });
        EXPECT_TRUE(found) << c.what << ": " << ::testing::PrintToString(problems);
    }
}

TEST(LevelValidation, OneColourIsFineWithoutYinYang) {
    // Naming just the popper shuts Yin Yang out, and with it the need for a second colour.
    EXPECT_TRUE(glimmerly::validateLevelEntry(entry({{"colors", {3}}, {"powerups", {"popper"}}})).empty());
}

TEST(LevelValidation, CatalogueProblemsCarryPlaceAndName) {
    json levels = {entry({{"name", "Good"}}), entry({{"name", "Wide"}, {"columns", 14}}), json("junk")};
    auto problems = glimmerly::validateCatalogue(levels);
    // The good entry reports nothing but still counts for the place, so the wide one is level 2.
    // The string has no name to quote, so its line carries the place alone.
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].describe(), "level 2 \"Wide\": \"columns\" is 14; a board is at most 12 by 12");
    EXPECT_EQ(problems[1].describe(), "level 3: the entry is not an object");
    // A catalogue that is no list gives one problem instead of an empty result, which would read
    // as a pass.
    EXPECT_EQ(glimmerly::validateCatalogue(json::object()).size(), 1u);
}

TEST(LevelCatalogue, ADocumentIsBuiltOnlyWhenEveryEntryChecksOut) {
    testing_support::TestApp t;
    t.app->start();
    LevelModule& level = *t.app->level;
    const json good = {{"levels", {entry({{"name", "One"}}), entry({{"name", "Two"}})}}};
    ASSERT_TRUE(level.loadCatalogueDocument(good.dump(), "good"));
    ASSERT_EQ(level.levels.size(), 2u);
    EXPECT_EQ(level.levels[1]->index, 2);

    const json wide = {{"levels", {entry({{"name", "Wide"}, {"columns", 14}})}}};
    // Each text fails at a later stage than the one before: not JSON, not an object, levels not a
    // list, and a list whose entry fails validation. The good levels are checked after each, so a
    // load that cleared them before checking would be caught.
    for (const std::string& bad : {std::string("not json"), std::string("[]"), json{{"levels", 3}}.dump(), wide.dump()}) {
        EXPECT_FALSE(level.loadCatalogueDocument(bad, "bad")) << bad;
        ASSERT_EQ(level.levels.size(), 2u) << bad;
        EXPECT_EQ(level.levels[0]->name, "One");
    }
}

}  // namespace
