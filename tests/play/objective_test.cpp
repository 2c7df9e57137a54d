/*
 * Checks how objective boxes count game events, colour their counters, report completion or
 * failure, and arrange themselves on screen. The counting tests make their boxes first and then
 * send events, each of which is counted by the round before it is dispatched to the listeners; the
 * boxes are read after that. The two layout tests leave this path aside and build their boxes from
 * a catalogue level and a round of its own.
 */
#include <gtest/gtest.h>

#include "lib/colors.h"
#include "lib/screen.h"
#include "lib/sounds.h"
#include "play/objective.h"
#include "play_test_app.h"

namespace {

using glimmerly::ObjectiveSpec;
using nlohmann::json;
using testing_support::PlayTest;

class ObjectiveTest : public PlayTest {
protected:
    // The box of one more objective of the round; every box is made before the first event.
    glimmerly::ObjectiveBoxPtr make(ObjectiveSpec spec) {
        // Adding a spec means a new round, and a new round starts its counts afresh, so a box made
        // between events would wipe what was counted. emplace() builds the new round in the same
        // storage as the old one, which matters to boxes that were handed *round earlier.
        levelSpec.objectives.push_back(spec);
        round.emplace(levelSpec);
        return app.objective->create(*group, *round, levelSpec.objectives.size() - 1);
    }
    void send(const glimmerly::GameEvent& event) {
        // The round counts first, so a listener that reads it during the dispatch finds this event
        // already included.
        round->count(event);
        app.gameEvents->dispatch(event);
    }
    glimmerly::LevelSpec levelSpec;
    std::optional<glimmerly::Round> round;
    static glimmerly::GameEvent chain(int color, int length, int width, int height) {
        glimmerly::ChainMove move;
        move.color = color;
        move.chainLength = length;
        // A plain chain takes as many dots as it is long: length 4 adds 4 to a dots objective but
        // 1 to a chains objective.
        move.dots = length;
        move.chainWidth = width;
        move.chainHeight = height;
        return glimmerly::GameEvent::ofChain(move);
    }
    // Length, dots and dimensions keep the defaults of ChainMove, so use this for objectives that
    // look at loops or at pieces, not at size.
    static glimmerly::GameEvent loop(int color, glimmerly::PieceRefs captured = {}, glimmerly::PieceRefs drops = {}) {
        glimmerly::ChainMove move;
        move.color = color;
        move.loop = true;
        move.captured = std::move(captured);
        move.drops = std::move(drops);
        return glimmerly::GameEvent::ofChain(move);
    }
    // Colour 0 sets no colour filter: the chains objective made without a colour below counts
    // chains of colours 1 and 4 alike.
    static ObjectiveSpec spec(int type, double target, int kind = ObjectiveSpec::kTargetValueMin, int color = 0) {
        ObjectiveSpec s;
        s.type = type;
        s.targetValue = target;
        s.targetValueType = kind;
        s.color = color;
        return s;
    }
    // As the last member it is destroyed first, while the round and the level spec its boxes were
    // made from still exist.
    std::shared_ptr<engine::Group> group = engine::Group::create(nullptr);
};

TEST_F(ObjectiveTest, FiltersTurnEventsAwayEntirely) {
    auto redSpec = spec(ObjectiveSpec::kTypeDots, 30, ObjectiveSpec::kTargetValueMin, 4);
    redSpec.playSound = true;
    auto red = make(redSpec);
    auto any = make(spec(ObjectiveSpec::kTypeChains, 5));
    auto long4Spec = spec(ObjectiveSpec::kTypeChains, 5);
    long4Spec.minChainLength = 4;
    auto long4 = make(long4Spec);
    auto straightSpec = spec(ObjectiveSpec::kTypeChains, 5);
    straightSpec.chainWidth = 3;
    straightSpec.chainHeight = 1;
    auto straight = make(straightSpec);
    // Read and thrown away, so that the next call returns just what the events below cause.
    app.sounds->soundsSince();

    // Three blue dots in a line: the wrong colour for red, one short of the minimum of 4 for
    // long4, and an exact match for the 3 by 1 filter.
    send(chain(1, 3, 3, 1));
    EXPECT_EQ(red->spec.currentValue, 0) << "a red objective ignores a blue chain";
    EXPECT_EQ(red->countText(), "0 / 30");
    EXPECT_EQ(any->spec.currentValue, 1);
    EXPECT_EQ(long4->spec.currentValue, 0);
    EXPECT_EQ(straight->spec.currentValue, 1);
    // Two boxes have just counted, but neither of them was given playSound.
    EXPECT_TRUE(app.sounds->soundsSince().empty());

    send(chain(4, 4, 2, 2));
    EXPECT_EQ(red->spec.currentValue, 4);
    EXPECT_EQ(long4->spec.currentValue, 1);
    EXPECT_EQ(straight->spec.currentValue, 1);
    // Red, any and long4 all counted this chain, yet there is one sound, because red alone asks
    // for it.
    auto sounds = app.sounds->soundsSince();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0]["key"], "objectiveIncrement");

    // A Popper pop: one dot, no chain, no dimensions.
    send(glimmerly::GameEvent::ofPop(4, true, {}));
    // The pop's single dot takes red from 4 to 5. It is no chain, so the chains objective stays at
    // 2.
    EXPECT_EQ(red->spec.currentValue, 5);
    EXPECT_EQ(any->spec.currentValue, 2);
    EXPECT_EQ(straight->spec.currentValue, 1) << "an event without dimensions fails a dimension filter";
    // The clock's tick has no colour.
    send(glimmerly::GameEvent::clockTick());
    EXPECT_EQ(red->spec.currentValue, 5);
}

TEST_F(ObjectiveTest, CapturesAndDropsCountTheirOwnKind) {
    auto sheepSpec = spec(ObjectiveSpec::kTypeCaptures, 2);
    sheepSpec.captureObj = 4;
    auto sheep = make(sheepSpec);
    auto pigSpec = spec(ObjectiveSpec::kTypeCaptures, 2);
    pigSpec.captureObj = 3;
    auto pig = make(pigSpec);
    auto beesSpec = spec(ObjectiveSpec::kTypeDrops, 2);
    beesSpec.dropObj = 1;
    auto bees = make(beesSpec);
    // Pieces are pairs of cell and type. The loop brings two animals of type 4 and one cupcake of
    // type 1, and an objective gains one for each piece of its own type, so sheep goes from 0 to 2
    // in one event.
    send(loop(2, {{8, 4}, {9, 4}}, {{31, 1}}));
    EXPECT_EQ(sheep->spec.currentValue, 2);
    EXPECT_EQ(pig->spec.currentValue, 0);
    EXPECT_EQ(bees->spec.currentValue, 1);
}

TEST_F(ObjectiveTest, ExactAndMaxColoursCompletionAndFailure) {
    // All three see the same loops. Exact 2 is white at 0 and 1, green at 2 and red at 3; max 1 is
    // green at 0 and 1 and red at 2; min 1 is green from 1 on.
    auto exact = make(spec(ObjectiveSpec::kTypeLoops, 2, ObjectiveSpec::kTargetValueExact));
    auto max = make(spec(ObjectiveSpec::kTypeLoops, 1, ObjectiveSpec::kTargetValueMax));
    auto min = make(spec(ObjectiveSpec::kTypeLoops, 1));
    EXPECT_EQ(exact->countColor(), glimmerly::colors::white);
    EXPECT_EQ(max->countColor(), glimmerly::colors::green) << "MAX is green from the start";
    // Completed is not final for a maximum: it holds from the start and is lost when the count
    // passes the target.
    EXPECT_TRUE(max->isObjectiveCompleted());
    EXPECT_FALSE(exact->isObjectiveCompleted());

    const auto green = loop(3);
    send(green);
    EXPECT_EQ(exact->countColor(), glimmerly::colors::white);
    EXPECT_EQ(min->countColor(), glimmerly::colors::green);
    EXPECT_EQ(max->countColor(), glimmerly::colors::green);
    send(green);
    EXPECT_EQ(exact->countColor(), glimmerly::colors::green);
    EXPECT_TRUE(exact->isObjectiveCompleted());
    EXPECT_EQ(max->countColor(), glimmerly::colors::red);
    EXPECT_TRUE(max->hasObjectiveFailedPermanently());
    send(green);
    EXPECT_EQ(exact->countColor(), glimmerly::colors::red);
    EXPECT_FALSE(exact->isObjectiveCompleted());
    EXPECT_TRUE(exact->hasObjectiveFailedPermanently());
    EXPECT_FALSE(min->hasObjectiveFailedPermanently());
    EXPECT_EQ(min->countColor(), glimmerly::colors::green) << "a count never turns back";
    // One failed objective is enough to set this for the round, even though min is met.
    EXPECT_TRUE(round->tally().oneObjectiveFailed);
}

TEST_F(ObjectiveTest, LevelWithoutObjectivesBuildsNothing) {
    catalogue({level({{"moves_limit", 3}})});
    app.currentLevel = app.level->getLevel(1);
    const glimmerly::Round none(*app.currentLevel);
    app.objective->createObjectivesFromLevelData(*group, 46, none);
    EXPECT_TRUE(app.objective->objectives.empty());
    // With nothing to meet, the round counts as met, so callers that need a real objective must
    // check for one themselves.
    EXPECT_TRUE(none.allObjectivesMet());
    // No row was laid out, so the bottom stays at the 46 passed in; removeAll() then puts it to
    // -1.
    EXPECT_EQ(app.objective->maxY, 46);
    app.objective->removeAll(0);
    EXPECT_EQ(app.objective->maxY, -1);
}

TEST_F(ObjectiveTest, LayoutSkipsInvisibleOnesAndWrapsAfterThree) {
    json objectives = json::array();
    for (int i = 0; i < 5; ++i) objectives.push_back({{"type", 1}, {"targetValue", 10 + i}});
    // Hidden in the middle of the list, not at its end, so that a gap left for it would show.
    objectives[1] = {{"type", 4}, {"visible", false}};
    catalogue({level({{"moves_limit", 3}, {"objectives", objectives}})});
    app.currentLevel = app.level->getLevel(1);
    const glimmerly::Round five(*app.currentLevel);
    app.objective->createObjectivesFromLevelData(*group, 46, five);

    const auto& list = app.objective->objectives;
    ASSERT_EQ(list.size(), 5u);
    // The hidden objective still has a box in the list, which keeps list positions equal to those
    // in the level's data.
    EXPECT_FALSE(list[1]->isVisible);
    // Four visible boxes: a row of three and one more under the first.
    const auto centreOf = [](const glimmerly::ObjectiveBoxPtr& box) {
        auto b = box->contentBounds();
        return engine::Point{(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
    };
    auto first = centreOf(list[0]), second = centreOf(list[2]), third = centreOf(list[3]), fourth = centreOf(list[4]);
    // The second visible box is list[2], which takes the place right after the first.
    EXPECT_NEAR(second.x - first.x, 105, 0.5);
    EXPECT_NEAR(third.x - second.x, 105, 0.5);
    EXPECT_NEAR(fourth.x, first.x, 0.5);
    EXPECT_NEAR(fourth.y - first.y, 32, 0.5);
    EXPECT_NEAR(second.x, app.screen->centerX, 0.5) << "the block is centred";
    // The top at 46, a step of 32 to the second row and 28 more for that row make 106.
    EXPECT_NEAR(app.objective->maxY, 46 + 32 + 28, 0.01);
    EXPECT_FALSE(five.allObjectivesMet());
    app.objective->removeAll(0);
}

}  // namespace
