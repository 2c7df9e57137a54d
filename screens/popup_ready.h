#pragma once

// The level start popup, the briefing between the map and a level: the level's name and
// description, the stars and best score so far, the three powerups with the player's
// stock, start and close. The first meeting with a level that introduces a powerup hands
// that powerup out and opens the powerup-unlocked popup on top.

#include <memory>

#include "lib/popups.h"

namespace engine {
class Group;
}

namespace glimmerly {

struct ScreensContext;
struct LevelSpec;
class PowerupButtonBox;

class PopupReady {
public:
    static constexpr const char* kModule = "popup_ready";
    // Layout heights: with some powerup allowed, and with none.
    static constexpr float kHeight = 340, kHeightWithoutPowerups = 250;

    explicit PopupReady(ScreensContext& app) : app_(app) {}

    // Builds the briefing of the current level into parent (the stage when null) and
    // returns it; builds nothing while a level is in play.
    PopupPtr show(engine::Group* parent);

private:
    struct Briefing;
    void buildTexts(Briefing& briefing);
    void buildStars(Briefing& briefing);
    void buildStartButton(Briefing& briefing);
    void grantOnFirstMeeting(const LevelSpec& level);
    void buildPowerups(Briefing& briefing);
    void onPowerupPressed(engine::Group* parent, int type);
    void slideIn(Briefing& briefing);
    void showLeaderboard(Briefing& briefing);
    void keepInsideScreen(Briefing& briefing);
    bool congratulateUnlocked(Briefing& briefing);

    ScreensContext& app_;
};

}  // namespace glimmerly
