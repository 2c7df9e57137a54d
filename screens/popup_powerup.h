#pragma once

// The powerup information popup: a powerup's name, picture and two lines about it,
// opened from a powerup button of the level start popup. The texts and pictures are
// shared with the powerup-unlocked popup.

#include <functional>
#include <optional>
#include <string>

#include "lib/popup_parts.h"
#include "lib/popups.h"

namespace engine {
class Group;
class Image;
}  // namespace engine

namespace glimmerly {

struct ScreensContext;

struct PowerupTexts {
    std::string name, firstLine, secondLine;
};

// A powerup popup opened on its panel, and what it says of its type.
struct PowerupPanel {
    PopupParts parts;
    PowerupTexts about;
};

class PopupPowerup {
public:
    static constexpr const char* kModule = "popup_powerup";
    static constexpr float kPictureWidth = 75, kPictureHeight = 78;
    static constexpr float kPanelWidth = 280;

    explicit PopupPowerup(ScreensContext& app) : app_(app) {}

    // Opens the popup for a powerup type over parent (the stage when null); onClosed runs
    // once it has been popped. Null, with a log line, for an unknown type.
    PopupPtr show(engine::Group* parent, int type, std::function<void()> onClosed = {});

    // What both powerup popups say of a type; nothing for an unknown one.
    static std::optional<PowerupTexts> texts(int type);
    // The large picture of a type at (x, y) of parent.
    static std::shared_ptr<engine::Image> picture(engine::Group& parent, int type, float x, float y);
    // Opens a powerup popup of `module` over parent on a panel of that height, the opening
    // logged to analytics; nothing, with a log line, for an unknown type.
    static std::optional<PowerupPanel> open(ScreensContext& app, const char* module, engine::Group* parent, int type,
                                            float panelHeight);
    // Runs onClosed once the popup has been popped, grows it in and returns it.
    static PopupPtr present(const PopupParts& parts, std::function<void()> onClosed);

private:
    ScreensContext& app_;
};

}  // namespace glimmerly
