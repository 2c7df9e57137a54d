// Every screen a player meets, at the five screen sizes the game ships for, judged from
// the driver's snapshot: no control lies under another, every control and text is on the
// screen, no two texts of one layer touch, a caption fits its button; and, from the
// screenshots, nothing falling into the board is drawn outside it.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <string>
#include <vector>

#include "driver_session.h"
#include "screens_support.h"

namespace scenario {
namespace {

using nlohmann::json;

struct ScreenSize {
    int width, height;
};

std::string sizeName(const ScreenSize& size) { return std::to_string(size.width) + "x" + std::to_string(size.height); }

struct Box {
    float left, top, right, bottom;
    float area() const { return std::max(0.0f, right - left) * std::max(0.0f, bottom - top); }
    Box meet(const Box& o) const {
        return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
    }
    bool inside(const Box& o, float slack) const {
        return left >= o.left - slack && top >= o.top - slack && right <= o.right + slack && bottom <= o.bottom + slack;
    }
};

Box boxOf(const json& item) {
    const float x = item["x"], y = item["y"], w = item["w"], h = item["h"];
    return {x - w / 2, y - h / 2, x + w / 2, y + h / 2};
}

// The whole visible screen in content units, letter-boxed as the engine does.
Box visibleScreen(const ScreenSize& size) {
    const float scale = std::min(size.width / 320.0f, size.height / 480.0f);
    const float w = size.width / scale, h = size.height / scale;
    return {(320 - w) / 2, (480 - h) / 2, (320 + w) / 2, (480 + h) / 2};
}

// Room for rounding in what the snapshot reports.
constexpr float kSlack = 1;
constexpr float kTouchingArea = 4;
constexpr float kTextsTouching = 0.15f;  // of the smaller text's box

void expectLaidOut(const json& state, const ScreenSize& size, const std::string& where) {
    SCOPED_TRACE(sizeName(size) + " " + where);
    const Box screen = visibleScreen(size);
    // The map keeps the circles of the pages either side as controls; only what shows counts.
    std::vector<json> controls;
    for (const auto& control : state["controls"])
        if (boxOf(control).meet(screen).area() > 0) controls.push_back(control);
    for (const auto& control : controls)
        EXPECT_TRUE(boxOf(control).inside(screen, kSlack)) << control["id"] << " leaves the screen";
    for (std::size_t i = 0; i < controls.size(); ++i)
        for (std::size_t j = i + 1; j < controls.size(); ++j)
            EXPECT_LE(boxOf(controls[i]).meet(boxOf(controls[j])).area(), kTouchingArea)
                << controls[i]["id"] << " lies over " << controls[j]["id"];

    int top = 0;
    for (const auto& text : state["texts"]) top = std::max(top, text["layer"].get<int>());
    std::vector<json> front;
    for (const auto& text : state["texts"]) {
        EXPECT_TRUE(boxOf(text).inside(screen, kSlack)) << text["text"] << " leaves the screen";
        if (text["layer"] == top) front.push_back(text);
    }
    for (std::size_t i = 0; i < front.size(); ++i)
        for (std::size_t j = i + 1; j < front.size(); ++j) {
            const Box a = boxOf(front[i]), b = boxOf(front[j]);
            EXPECT_LE(a.meet(b).area(), kTextsTouching * std::min(a.area(), b.area()))
                << front[i]["text"] << " touches " << front[j]["text"];
        }
    // A caption is as narrow as its button.
    for (const auto& text : front)
        for (const auto& control : controls) {
            const Box button = boxOf(control);
            const bool onIt = text["x"] >= button.left && text["x"] <= button.right && text["y"] >= button.top &&
                              text["y"] <= button.bottom;
            if (onIt && text["w"].get<float>() < screen.right - screen.left) {
                EXPECT_LE(text["w"].get<float>(), control["w"].get<float>() + kSlack)
                    << text["text"] << " spills out of " << control["id"];
            }
        }
}

// A screenshot's pixels, read back.
class Picture {
public:
    explicit Picture(const std::filesystem::path& file) {
        SDL_Surface* loaded = IMG_Load(file.c_str());
        if (loaded) surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
    }
    ~Picture() { SDL_FreeSurface(surface_); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    bool loaded() const { return surface_ != nullptr; }
    Uint32 at(int x, int y) const { return static_cast<const Uint32*>(surface_->pixels)[y * surface_->pitch / 4 + x]; }

private:
    SDL_Surface* surface_ = nullptr;
};

// A 5 by 5 level whose starting board holds one blue square, in that row and the next, and
// two more blue dots beside it; the square's cells, in loop order.
std::vector<int> squareAt(int row) {
    const int first = (row - 1) * 5 + 1;
    return {first, first + 1, first + 6, first + 5, first};
}

json loopLevel(json objectives, int moves, int row = 2) {
    const int first = (row - 1) * 5 + 1;
    const std::vector<int> blue = {first, first + 1, first + 2, first + 5, first + 6, first + 7};
    json board = json::object();
    for (int cell = 1; cell <= 25; ++cell)
        board[std::to_string(cell)] = std::count(blue.begin(), blue.end(), cell) ? 1 : 2 + cell % 3;
    return {{"name", "Loop Lane"},       {"columns", 5},
            {"rows", 5},                 {"moves_limit", moves},
            {"colors", {1, 2, 3, 4}},    {"star_thresholds", {5, 20, 30}},
            {"powerups", {"reshuffler", "popper"}},
            {"starting_board", board},   {"objectives", objectives},
            {"tips", {"Close a loop"}}};
}

class LayoutAtEverySize : public testing::TestWithParam<ScreenSize> {
protected:
    DriverSession::Launch launch(json progress = nullptr) const {
        auto launch = launchAt("", std::move(progress));
        launch.args.insert(launch.args.end(), {"--screen", sizeName(GetParam())});
        return launch;
    }
};

TEST_P(LayoutAtEverySize, TitleOptionsMapBriefingAndPlay) {
    const auto size = GetParam();
    // Level 20 brings the Popper: a briefing with its powerups and the leaderboard strip.
    DriverSession game(launch(progressRecord(20, {{"powerupUnlockedCongratsShown", {true, true, true}}})));
    auto s = game.stepUntil([](const json& s) { return onScene(s, "scene_title") && !s["popups"].empty(); }, 5000, 50);
    expectLaidOut(s, size, "the invitation");
    game.tap("cancel_button");
    game.step(300);
    expectLaidOut(game.state(), size, "title");
    game.tap("options_button");
    game.step(600);
    expectLaidOut(game.state(), size, "options");
    game.tap("close_button");
    game.step(400);
    expectLaidOut(playToMap(game), size, "map");
    game.tap("level_20");
    game.step(3000);
    s = game.state();
    ASSERT_EQ(s["popups"].back()["module"], "popup_ready");
    expectLaidOut(s, size, "briefing");
    game.tap("start_button");
    s = game.stepUntil([](const json& s) { return !s["play"].is_null() && s["play"]["inPlay"] == true; }, 8000, 100);
    expectLaidOut(s, size, "play");
}

TEST_P(LayoutAtEverySize, ResultsOfALostAndAWonLevel) {
    const auto size = GetParam();
    const json longChains = {{{"type", 2}, {"targetValue", 12}, {"minChainLength", 4}},
                             {{"type", 3}, {"targetValue", 1}, {"targetValueType", 2}}};
    const json oneLoop = {{{"type", 3}, {"targetValue", 1}}};
    for (const auto& [name, level] : {std::pair{"loss", loopLevel(longChains, 1)}, std::pair{"win", loopLevel(oneLoop, 3)}}) {
        DriverSession game(launch());
        reachTitle(game);
        game.loadCatalogue({level});
        game.startAndPlay(1);
        game.drag(squareAt(2));
        game.stepUntil([](const json& s) { return !s["popups"].empty(); }, 12000, 100);
        game.step(2500);
        expectLaidOut(game.state(), size, name);
    }
}

// New dots fall in from the board's top edge: the band just above the board looks the
// same all the while they fall as before the move. The loop lies low, so that its
// bursts and sparks, which may cross the board's edge, stay clear of the band.
TEST_P(LayoutAtEverySize, DotsFallingInAreDrawnOnlyInsideTheBoard) {
    const auto size = GetParam();
    DriverSession game(launch());
    reachTitle(game);
    game.loadCatalogue({loopLevel({{{"type", 3}, {"targetValue", 5}}}, 10, 4)});
    const float cell = game.startAndPlay(1)["play"]["dotSize"];
    const auto shot = [&](const std::string& name) {
        const auto file = game.documents() / name;
        game.send({{"cmd", "screenshot"}, {"path", file.string()}});
        return file;
    };
    const Picture before(shot("before.png"));
    ASSERT_TRUE(before.loaded());
    game.drag(squareAt(4));

    const Box screen = visibleScreen(size);
    const float scale = size.width / (screen.right - screen.left);
    // The board's 5 by 5 cells are centred 28 below the screen's centre.
    const float boardTop = 240 + 28 - 2.5f * cell, boardLeft = 160 - 2.5f * cell;
    const auto pixel = [&](float content, float origin) { return static_cast<int>((content - origin) * scale); };
    int changed = 0;
    for (int frame = 0; frame < 6; ++frame) {
        game.step(60);  // the new dots cross the band from about 100 to 500 ms
        const Picture falling(shot("falling" + std::to_string(frame) + ".png"));
        ASSERT_TRUE(falling.loaded());
        for (int y = pixel(boardTop - 14, screen.top); y < pixel(boardTop - 0.15f * cell, screen.top); ++y)
            for (int x = pixel(boardLeft, screen.left); x < pixel(boardLeft + 5 * cell, screen.left); ++x)
                changed += before.at(x, y) != falling.at(x, y);
    }
    EXPECT_EQ(changed, 0) << "pixels above the board changed while dots fell in";
}

INSTANTIATE_TEST_SUITE_P(Sizes, LayoutAtEverySize,
                         testing::Values(ScreenSize{640, 960}, ScreenSize{1080, 1920}, ScreenSize{768, 1024},
                                         ScreenSize{320, 480}, ScreenSize{1024, 768}),
                         [](const testing::TestParamInfo<ScreenSize>& info) { return "s" + sizeName(info.param); });

}  // namespace
}  // namespace scenario
