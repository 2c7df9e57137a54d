#pragma once

// The title screen: the logo over a sky with drifting clouds and turning sun rays, the
// rocking play button that loads the catalogue and opens the map, the sound and music
// switches, the game network's buttons, the version, and on arrival the music, the
// reward notice and the Facebook invitation.

#include <memory>
#include <string>

#include "engine/scene.h"

namespace glimmerly {

struct ScreensContext;
class Button;

class SceneTitle : public engine::Scene {
public:
    static constexpr const char* kName = "scene_title";
    static constexpr double kMusicVolume = 0.03;

    explicit SceneTitle(ScreensContext& app) : app_(app) {}
    void create(const nlohmann::json& params) override;
    void show(engine::ScenePhase phase, const nlohmann::json& params) override;
    void hide(engine::ScenePhase phase) override;

    // "v" and the version divided by 100 with two decimals: "v1.47" for 147.
    static std::string versionText(int appVersion);

private:
    void makeSunRays();
    void makeLogo();
    void makeLandscape();
    void makePlayButton();
    void makeSwitches();
    void makeGameNetworkButtons();
    void makeVersionText();
    void refreshSwitches();
    void showKiipNotice();
    void showFacebookInvitation();
    void onPlay();

    ScreensContext& app_;
    std::shared_ptr<Button> soundSwitch_, musicSwitch_;
};

}  // namespace glimmerly
