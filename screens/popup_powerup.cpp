/*
 * Holds the texts, picture, panel and closing steps that the powerup popups share, and builds the
 * information popup from them. show calls open, which looks up the texts and makes the panel, then
 * adds its own contents and ends with present. open must succeed before anything is added, as its
 * result carries both the popup's parts and the words to write.
 */
#include "screens/popup_powerup.h"

#include "lib/analytics.h"
#include "lib/colors.h"
#include "lib/log.h"
#include "lib/popup_parts.h"
#include "core/powerups.h"
#include "screens/screens_context.h"

namespace glimmerly {

namespace {

constexpr float kPanelHeight = 290, kPanelRadius = 5, kPanelOutline = 3;
// Almost on the panel's top right corner, which is at 140, -145 for a panel 280 wide and 290 high.
constexpr float kCloseX = 138, kCloseY = -143;
constexpr float kNameY = -115, kNameSize = 28;
constexpr float kPictureY = -35;
constexpr float kFirstLineY = 35, kSecondLineY = 55, kLineSize = 15;

}  // namespace

// Also serves as the check for a known type: open refuses a type that has no texts. A new powerup
// needs a case here before either popup can show it.
std::optional<PowerupTexts> PopupPowerup::texts(int type) {
    switch (type) {
        case kPowerupReshuffler:
            return PowerupTexts{"The Reshuffler", "Completely reshuffles the board.", "Great if the board goes dry."};
        case kPowerupPopper:
            return PowerupTexts{"The Popper", "Removes a dot from the board.", "Tip: double tapping a dot works too."};
        case kPowerupYinYang:
            return PowerupTexts{"Yin Yang", "Reshuffles the board to two colors.", "This is powerful."};
        default:
            return std::nullopt;
    }
}

std::shared_ptr<engine::Image> PopupPowerup::picture(engine::Group& parent, int type, float x, float y) {
    engine::ImageOptions options;
    options.file = "images/powerup_large_" + std::string(powerupName(type)) + ".png";
    options.width = kPictureWidth;
    options.height = kPictureHeight;
    auto image = engine::Image::create(&parent, options);
    image->x = x;
    image->y = y;
    return image;
}

std::optional<PowerupPanel> PopupPowerup::open(ScreensContext& app, const char* module, engine::Group* parent, int type,
                                                float panelHeight) {
    // Looked up before anything is created, so an unknown type leaves no empty popup behind and
    // logs no analytics event.
    auto about = texts(type);
    if (!about) {
        app.log->print(std::string(module) + ": no powerup of type " + std::to_string(type));
        return std::nullopt;
    }
    app.analytics->logEvent(std::string(module) + ".show()");
    auto parts = popup_parts::open(app, module, parent);
    popup_parts::panel(*parts.body, kPanelWidth, panelHeight, colors::faintyellow, colors::orange, kPanelOutline,
                       kPanelRadius);
    return PowerupPanel{std::move(parts), std::move(*about)};
}

PopupPtr PopupPowerup::present(const PopupParts& parts, std::function<void()> onClosed) {
    // Registered before the popup grows in, so the callback is in place before the popup is handed
    // back.
    popup_parts::runWhenPopped(*parts.popup, std::move(onClosed));
    popup_parts::growIn(parts);
    return parts.popup;
}

PopupPtr PopupPowerup::show(engine::Group* parent, int type, std::function<void()> onClosed) {
    auto opened = open(app_, kModule, parent, type, kPanelHeight);
    if (!opened) return nullptr;
    // These refer into the local result of open. What a handler needs later has to be copied, as
    // closing is given the popup itself.
    const auto& parts = opened->parts;
    const auto& about = opened->about;
    auto& body = *parts.body;
    popup_parts::meadow(body, kPanelWidth, kPanelHeight, kPanelOutline);
    popup_parts::closeButton(app_, body, kCloseX, kCloseY, popup_parts::closing(parts.popup));
    popup_parts::text(app_, body, about.name, kNameSize, colors::black, 0, kNameY);
    picture(body, type, 0, kPictureY);
    popup_parts::text(app_, body, about.firstLine, kLineSize, colors::darkgray, 0, kFirstLineY);
    popup_parts::text(app_, body, about.secondLine, kLineSize, colors::darkgray, 0, kSecondLineY);
    return present(parts, std::move(onClosed));
}

}  // namespace glimmerly
