#pragma once

// A powerup button: the powerup's picture and the stock left, reacting to a press and
// refreshing its number when the stock changes. The play scene's bar uses the powerup;
// the level start popup shows the buttons with a "+" badge.

#include <functional>
#include <memory>
#include <string>

#include "engine/display.h"
#include "lib/controls.h"
#include "meta/progress.h"

namespace glimmerly {

struct MetaContext;

class PowerupButtonBox : public engine::Group, public PowerupCountDisplay, public TappableControl {
public:
    static constexpr float kFrameWidth = 55;
    static constexpr float kFrameHeight = 39;

    int type = 0;
    std::function<void()> touchCallback;  // none: the button ignores touches
    int count = 0;
    bool justBegan = false;

    // Shows a new count and pops the button.
    void updateCountDisplay(int count) override;
    int getCountAmountDisplayed() const { return count; }
    // A button without an action takes no taps.
    bool tapEnabled() const override { return static_cast<bool>(touchCallback); }
    const std::shared_ptr<engine::Image>& frame() const { return frame_; }

private:
    friend class PowerupButton;
    explicit PowerupButtonBox(MetaContext& app) : app_(app) {}
    bool touch(const engine::TouchEvent& event);

    MetaContext& app_;
    std::shared_ptr<engine::Image> frame_;
    std::shared_ptr<engine::EmbossedText> countText_;
};

using PowerupButtonBoxPtr = std::shared_ptr<PowerupButtonBox>;

class PowerupButton {
public:
    explicit PowerupButton(MetaContext& app);

    // Builds the button into parent with the stock of that type from the progress store.
    PowerupButtonBoxPtr create(engine::Group& parent, int type, std::function<void()> onPress,
                               bool withBadge);
    // The stock of a powerup type in the progress store.
    int stockOf(int type) const;
    // The stock as a button shows it: a damaged record's negative stock shows as none
    // (with a log line) and is left as it is.
    int countToShow(int type) const;
    static std::string imageFile(int type);

private:
    MetaContext& app_;
};

}  // namespace glimmerly
