/*
 * Checks the JSON written for a game event and how the dispatcher copes with listeners that change
 * during a dispatch. An event comes from a chain move, a pop or a clock tick, and toJson() writes
 * the fields of that kind alone. Listening gives a subscription, and resetting it ends the
 * listening, even from inside another listener's call.
 */
#include "core/game_event.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using glimmerly::ChainMove;
using glimmerly::GameEvent;
using glimmerly::GameEvents;

// Comparing whole sets of keys catches a field too many as well as one missing.
std::set<std::string> keysOf(const nlohmann::json& object) {
    std::set<std::string> keys;
    for (const auto& [key, value] : object.items()) keys.insert(key);
    return keys;
}

TEST(GameEventTest, EachKindCarriesItsOwnFieldsUnderTheGamesNames) {
    ChainMove plain;
    plain.color = 2;
    plain.chainLength = 3;
    plain.points = 3;
    plain.dots = 3;
    plain.chainWidth = 3;
    plain.chainHeight = 1;
    const std::set<std::string> always{"name",  "color", "chainLength", "points", "moves",      "time",       "bonustime",
                                       "chains", "dots", "bubbles",     "drops",  "chainWidth", "chainHeight"};
    auto json = GameEvent::ofChain(plain).toJson();
    EXPECT_EQ(keysOf(json), always);
    EXPECT_EQ(json["name"], "gameEvent");
    // The chain itself costs one move, and none came back.
    EXPECT_EQ(json["moves"], -1);

    ChainMove loop = plain;
    loop.loop = true;
    loop.movesBack = 2;
    loop.bonusTime = 4;
    loop.deadlocked = true;
    loop.captured = glimmerly::PieceRefs{{8, 4}};
    json = GameEvent::ofChain(loop).toJson();
    auto withLoop = always;
    withLoop.insert({"loops", "deadlocks", "captured"});
    EXPECT_EQ(keysOf(json), withLoop);
    // 2 moves given back less the one spent.
    EXPECT_EQ(json["moves"], 1);
    EXPECT_EQ(json["time"], 4);
    EXPECT_EQ(json["bonustime"], 4);
    EXPECT_EQ(json["captured"], nlohmann::json::parse(R"([{"index": 8, "type": 4}])"));

    // A pop costs no move and has no chain shape, so those fields are left out; bubbles joins the
    // rest when the second argument is true.
    EXPECT_EQ(keysOf(GameEvent::ofPop(5, false, {}).toJson()),
              (std::set<std::string>{"name", "color", "chainLength", "points", "dots", "drops"}));
    EXPECT_EQ(GameEvent::ofPop(5, true, {}).toJson()["bubbles"], 1);
    EXPECT_EQ(GameEvent::clockTick().toJson(), nlohmann::json::parse(R"({"name": "gameEvent", "time": -1})"));
}

TEST(GameEventTest, ListenersMayComeAndGoWhileAnEventGoesRound) {
    GameEvents events;
    std::vector<std::string> heard;
    // Declared ahead of the first listener, which captures both by reference: it drops one and
    // fills the other while the event goes round.
    GameEvents::Subscription second, late;
    auto first = events.listen([&](const GameEvent&) {
        heard.push_back("first");
        second.reset();
        late = events.listen([&](const GameEvent&) { heard.push_back("late"); });
    });
    second = events.listen([&](const GameEvent&) { heard.push_back("second"); });
    events.dispatch(GameEvent::clockTick());
    EXPECT_EQ(heard, (std::vector<std::string>{"first"})) << "dropped before its turn; added after the round began";
    // Without this the first listener would run again, log itself twice and replace the late one.
    first.reset();
    events.dispatch(GameEvent::clockTick());
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "late"}));
    EXPECT_EQ(events.numListeners(), 1u);

    // A subscription may outlive its dispatcher.
    auto orphan = std::make_unique<GameEvents>();
    auto lasting = orphan->listen([](const GameEvent&) {});
    orphan.reset();
    lasting.reset();
}

}  // namespace
