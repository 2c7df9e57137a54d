#pragma once

// The backdrop the title and the map share: a picture covering the screen, clouds
// drifting back and forth across it, and the yellow header along the top with the lives
// display in it.

#include <memory>
#include <string>

#include "engine/display.h"

namespace glimmerly {

struct ScreensContext;

class Scenery {
public:
    struct Size {
        float width, height;
    };
    static constexpr Size kBigCloud{104.35f, 72.17f};
    static constexpr Size kSmallCloud{96, 66.4f};
    static constexpr float kHeaderAspect = 207.0f / 720.0f;
    static constexpr float kLivesRightOfCentre = 10, kLivesBelowTop = 16.5f;

    enum class Edge { left, right };
    // A cloud starting on one edge at height y that crosses the screen to the other edge
    // over legMs, and comes back over as long, without end.
    struct Cloud {
        Size size;
        Edge edge;
        float y;
        double legMs;
    };

    Scenery(ScreensContext& app, engine::Group& group) : app_(app), group_(group) {}

    std::shared_ptr<engine::Image> fillScreen(const std::string& file);
    std::shared_ptr<engine::Image> drift(const Cloud& cloud);
    std::shared_ptr<engine::Image> header();
    // Touching it opens the out-of-lives popup over the screen.
    void livesDisplay();

private:
    ScreensContext& app_;
    engine::Group& group_;
};

}  // namespace glimmerly
