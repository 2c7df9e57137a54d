#pragma once

// The level's lines of advice, shown between the objectives and the board while the
// level is played.

#include <memory>
#include <string>
#include <vector>

#include "engine/display.h"

namespace glimmerly {

struct PlayContext;

class Tips {
public:
    static constexpr float kFontSize = 16;
    static constexpr float kLinePitch = 18;

    explicit Tips(PlayContext& app);

    // Draws the current level's tips into parent, centred between the two heights.
    void drawTips(engine::Group& parent, float topY, float bottomY);
    void removeTips();
    // The lines on screen now.
    std::vector<std::string> shown() const;

private:
    PlayContext& app_;
    std::weak_ptr<engine::Group> group_;
};

}  // namespace glimmerly
