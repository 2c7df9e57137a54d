/*
 * Builds the briefing shown before a level: name, description, stars, start button, powerups and,
 * where the level has one, a leaderboard strip. show fills a Briefing and passes it through the
 * build steps, which read and add to it. The order matters: powerups are granted before their
 * buttons are made, and the fit to the screen comes after the strip has taken its place. The stock
 * lives in progress and can change once more when a powerup is congratulated, so the counts are
 * refreshed last.
 */
#include "screens/popup_ready.h"

#include <algorithm>
#include <array>

#include "core/count_text.h"
#include "engine/runtime.h"
#include "engine/transition.h"
#include "lib/ads.h"
#include "lib/colors.h"
#include "lib/fonts.h"
#include "lib/log.h"
#include "lib/popup_parts.h"
#include "lib/screen.h"
#include "lib/sounds.h"
#include "lib/string_extensions.h"
#include "lib/toast.h"
#include "lib/utils.h"
#include "meta/leaderboards.h"
#include "meta/powerup_button.h"
#include "meta/progress.h"
#include "meta/rating.h"
#include "meta/settings.h"
#include "core/powerups.h"
#include "meta/level.h"
#include "screens/level_leaderboard.h"
#include "screens/popup_powerup.h"
#include "screens/popup_powerup_unlocked.h"
#include "screens/screens_context.h"
#include "screens/star_images.h"

namespace glimmerly {

namespace {

// This order sets the buttons' places from left to right, their slots in the Briefing, and which
// new powerup is congratulated first.
constexpr int kTypes[] = {kPowerupReshuffler, kPowerupPopper,
                          kPowerupYinYang};

constexpr float kPanelWidth = 320;
constexpr float kPanelArtAspect = 1115.0f / 720.0f;
constexpr float kCrestWidth = 120, kCrestHeight = 40;
constexpr float kFrameTopInArt = -190;  // where the panel art's frame begins, at full height
constexpr float kCrestAboveFrame = 4;
constexpr float kCloseX = 140;
constexpr float kNameBelowTop = 18, kNameSize = 20;
constexpr engine::Color kNameHighlight = colors::rgba255(39, 117, 80, 200);
constexpr float kTextWidth = 272;  // what fits inside the panel's frame
constexpr float kDescriptionBelowName = 28, kDescriptionSize = 14;
constexpr float kDescriptionSpacing = 20, kDescriptionSpacingTight = 17;
constexpr double kPerLetter = 33, kTypingPause = 100;
constexpr int kTypingGapLetters = 2;
constexpr float kStarsWidth = 212, kStarsHeight = 78, kStarsY = -45;
constexpr float kBestBelowStars = 45, kBestSize = 18;
constexpr float kStartWidth = 92, kStartHeight = 43, kStartAboveBottom = 10;
constexpr float kStartFrom = 0.01f;
constexpr double kStartGrowsAt = 1500, kStartGrowMs = 300;
constexpr float kPulseBigger = 1.05f, kPulseSmaller = 1;
constexpr float kHeadingAboveStart = 93, kHeadingSize = 18;
constexpr float kPowerupsBelowHeading = 42, kPowerupSpacing = 80;
// Goes by a button's place in kTypes, so the three buttons pulse out of step with one another.
constexpr double kPowerupPulseDelays[] = {80, 100, 120};
constexpr float kNotAllowedAlpha = 0.2f;
constexpr double kSlideDelay = 100, kSlideMs = 700;
constexpr double kLeaderboardSlideDelay = 400;
constexpr float kLeaderboardLift = 50;
// The map's header band (the lives), which the briefing's frame and crest keep clear of.
constexpr float kHeaderBand = 34;
constexpr float kFrameShadow = 6;
constexpr double kLockedToastMs = 2000;
constexpr float kLockedToastBelowTop = 100;

// Looked up with type - 1, so the entries must stay in the order of the types' values, starting at
// 1.
const char* const kGiftSettings[] = {"number_to_reshufflers_to_gift_when_unlocked",
                                     "number_to_poppers_to_gift_when_unlocked",
                                     "number_to_yinyangs_to_gift_when_unlocked"};

void setStock(Progress& progress, int type, std::int64_t count) {
    switch (type) {
        case kPowerupReshuffler: return progress.setPowerupReshuffleCount(count);
        case kPowerupPopper: return progress.setPowerupPopCount(count);
        case kPowerupYinYang: return progress.setPowerupYinyangCount(count);
        default: return;
    }
}

// When the next text starts typing after this one started.
double typingTime(const std::string& text) {
    // A text of 10 characters gives (10 + 2) * 33 + 100 = 496 ms. Its letters take 330, so the
    // next text starts about 166 ms after the last one.
    return static_cast<double>(characterCount(text) + kTypingGapLetters) * kPerLetter + kTypingPause;
}

}  // namespace

// What the build steps of one opening share. It is a local of show and gone before the player can
// tap, so handlers copy the index, parent or weak pointer they need and never keep a reference to
// it.
struct PopupReady::Briefing {
    engine::Group* parent = nullptr;
    const LevelSpec* level = nullptr;
    PopupParts parts;
    bool anyAllowed = false;
    float height = kHeight;
    float startY = 0;
    // Stays empty when the level allows no powerup, so readers must check the pointers.
    std::array<std::shared_ptr<PowerupButtonBox>, 3> powerups;
    std::shared_ptr<LeaderboardStrip> leaderboard;
};

PopupPtr PopupReady::show(engine::Group* parent) {
    if (app_.inPlay) return nullptr;
    if (!app_.currentLevel) {
        app_.log->print("popup_ready: no current level to brief");
        return nullptr;
    }
    Briefing briefing;
    briefing.parent = parent;
    briefing.level = app_.currentLevel.get();
    briefing.anyAllowed = std::any_of(std::begin(kTypes), std::end(kTypes),
                                      [&](int type) { return briefing.level->isPowerupAllowed(type); });
    briefing.height = briefing.anyAllowed ? kHeight : kHeightWithoutPowerups;
    // Measured up from the panel's lower edge to the button's centre: for a height of 400 it is
    // 200 - 10 - 21.5 = 168.5.
    briefing.startY = briefing.height / 2 - kStartAboveBottom - kStartHeight / 2;
    briefing.parts = popup_parts::open(app_, kModule, parent, 2);
    auto& body = *briefing.parts.body;

    engine::ImageOptions panel;
    panel.file = "images/popup_ready_panel.png";
    panel.width = kPanelWidth;
    // At kHeight the art is 320 * 1115 / 720, about 495.6 high. A shorter briefing squeezes it in
    // proportion, and the frame drawn in it too, which is why the frame's top is scaled the same
    // way below.
    panel.height = kPanelWidth * kPanelArtAspect * briefing.height / kHeight;
    engine::Image::create(&body, panel);
    // The dots of the game crown the frame; drawn apart so a shorter panel never squeezes them.
    engine::ImageOptions crest;
    crest.file = "images/popup_ready_crest.png";
    crest.width = kCrestWidth;
    crest.height = kCrestHeight;
    engine::Image::create(&body, crest)->y = kFrameTopInArt * briefing.height / kHeight - kCrestAboveFrame;
    popup_parts::closeButton(app_, body, kCloseX, -briefing.height / 2, popup_parts::closing(briefing.parts.popup));

    buildTexts(briefing);
    buildStars(briefing);
    buildStartButton(briefing);
    // Must come before the buttons are built and before the congratulations, which add the rest of
    // the gift to this one.
    grantOnFirstMeeting(*briefing.level);
    if (briefing.anyAllowed) buildPowerups(briefing);
    slideIn(briefing);
    if (briefing.level->enableLeaderboard) showLeaderboard(briefing);
    keepInsideScreen(briefing);
    // At most one of the three is started per opening: congratulations keep the ad from being
    // tried, and an ad that was shown keeps the rating check from running.
    if (!congratulateUnlocked(briefing) && !app_.ads->show(AdMoment::betweenLevels)) {
        app_.rating->checkforRatingPopup();
    }
    // The buttons were made before the congratulations could raise the stock, so their counts are
    // read again.
    for (const auto& button : briefing.powerups) {
        if (button) button->updateCountDisplay(app_.powerupButton->countToShow(button->type));
    }

    // The strip is not part of the popup's body, so it has to be closed when the popup is popped.
    // The weak pointer is empty when there is no strip.
    std::weak_ptr<LeaderboardStrip> strip = briefing.leaderboard;
    briefing.parts.popup->onPopped = [strip](bool) {
        if (auto shown = strip.lock()) shown->close();
    };
    return briefing.parts.popup;
}

// The name types out at once; each description line starts once the text before it is
// nearly written.
void PopupReady::buildTexts(Briefing& briefing) {
    const auto& level = *briefing.level;
    auto& body = *briefing.parts.body;
    const std::string& font = app_.fonts->ttfFont(app_.globals.defaultFont);
    std::string name = level.name;
    if (name.empty()) {
        app_.log->print("popup_ready: level " + std::to_string(level.index) + " has no name");
        name = "Level " + std::to_string(level.index);
    }
    const float nameY = -briefing.height / 2 + kNameBelowTop;
    // Long names get a smaller font, fitted to the width inside the frame, rather than a second
    // line.
    const auto nameSize = static_cast<float>(getFontSizeThatFit(name, static_cast<int>(kNameSize), kTextWidth, font));
    auto nameText = popup_parts::embossedText(app_, body, name, nameSize, colors::tambloBluegreen, kNameHighlight,
                                              0, nameY);
    app_.utils->typeOutTextObject(nameText, 0, kPerLetter, true);

    if (level.description.empty()) app_.log->print("popup_ready: level " + std::to_string(level.index) + " has no description");
    // Three or more lines are set closer: three lines span 34 instead of 40.
    const float spacing = level.description.size() >= 3 ? kDescriptionSpacingTight : kDescriptionSpacing;
    double startsAt = typingTime(name);
    float y = nameY + kDescriptionBelowName;
    for (const auto& line : level.description) {
        const auto size =
            static_cast<float>(getFontSizeThatFit(line, static_cast<int>(kDescriptionSize), kTextWidth, font));
        auto text = popup_parts::text(app_, body, line, size, colors::gray, 0, y);
        app_.utils->typeOutTextObject(text, startsAt, kPerLetter, true);
        startsAt += typingTime(line);
        y += spacing;
    }
}

void PopupReady::buildStars(Briefing& briefing) {
    const auto& level = *briefing.level;
    auto& body = *briefing.parts.body;
    const auto record = app_.progress->getLevelProgress(level.index);
    // The stored number picks the picture, so it is held to 0 to 3 before it is narrowed to an
    // int.
    const int stars = static_cast<int>(std::clamp<std::int64_t>(record.stars, 0, 3));
    const float starsY = briefing.anyAllowed ? kStarsY : 0;
    auto image = getStarsImage(&body, stars, kStarsWidth, kStarsHeight);
    image->y = starsY;
    // Without a star the picture is dimmed and no best score is written.
    if (stars == 0) {
        image->alpha = 0.5f;
        return;
    }
    popup_parts::text(app_, body, "Your Best: " + formatCount(static_cast<double>(record.best)), kBestSize,
                      colors::gray, 0, starsY + kBestBelowStars);
}

void PopupReady::buildStartButton(Briefing& briefing) {
    const int index = briefing.level->index;
    engine::Group* parent = briefing.parent;
    auto start = popup_parts::pillButton(
        app_, *briefing.parts.body, {"images/button_orange.png", kStartWidth, kStartHeight, "Start", "start_button"},
        0, briefing.startY, popup_parts::closing(briefing.parts.popup, [this, index, parent] {
            app_.startLevel(index, parent);
        }));
    start->xScale = start->yScale = kStartFrom;
    auto& fields = app_.utils->fields(start);
    fields.scaleBigger = kPulseBigger;
    fields.scaleSmaller = kPulseSmaller;
    engine::TransitionOptions grow;
    grow.xScale = grow.yScale = 1;
    grow.delay = kStartGrowsAt;
    grow.time = kStartGrowMs;
    // The popup may be closed before the growth ends at 1800 ms, so the callback does not keep the
    // button alive.
    std::weak_ptr<engine::DisplayObject> weakStart = start;
    grow.onComplete = [this, weakStart] { app_.utils->pulseToBigger(weakStart.lock()); };
    engine::transition::to(start, grow);
}

// A level that introduces a powerup hands one out the first time it is met, so that
// the player can try it at once.
void PopupReady::grantOnFirstMeeting(const LevelSpec& level) {
    auto& progress = *app_.progress;
    // Whether the level has been met is judged by its stars: until it has one, an opening with an
    // empty stock hands out one powerup.
    if (progress.getLevelProgress(level.index).stars > 0) return;
    for (int type : kTypes) {
        if (level.firstLevelToAllowPowerup[static_cast<std::size_t>(type)] && app_.powerupButton->stockOf(type) <= 0) {
            setStock(progress, type, 1);
        }
    }
}

void PopupReady::buildPowerups(Briefing& briefing) {
    auto& body = *briefing.parts.body;
    // Heading and buttons hang on the start button: with startY at 168.5 the heading is at 75.5
    // and the buttons are at 117.5.
    const float headingY = briefing.startY - kHeadingAboveStart;
    popup_parts::text(app_, body, "Get Powerups!", kHeadingSize, colors::lumoLightblue, 0, headingY);
    engine::Group* parent = briefing.parent;
    for (std::size_t i = 0; i < std::size(kTypes); ++i) {
        const int type = kTypes[i];
        auto button = app_.powerupButton->create(body, type, [this, parent, type] { onPowerupPressed(parent, type); },
                                                 true);
        // Places 0, 1 and 2 give x of -80, 0 and 80.
        button->x = (static_cast<float>(i) - 1) * kPowerupSpacing;
        button->y = headingY + kPowerupsBelowHeading;
        if (briefing.level->isPowerupAllowed(type)) {
            auto& fields = app_.utils->fields(button);
            fields.scaleBigger = kPulseBigger;
            fields.scaleSmaller = kPulseSmaller;
            fields.delayBigger = fields.delaySmaller = kPowerupPulseDelays[i];
            app_.utils->pulseToBigger(button);
        } else {
            // A faded button keeps its press handler, which answers with a toast instead of the
            // information popup.
            button->alpha = kNotAllowedAlpha;
        }
        briefing.powerups[i] = button;
    }
}

void PopupReady::onPowerupPressed(engine::Group* parent, int type) {
    // The level is asked again at the press, since the Briefing is gone by then.
    if (app_.currentLevel && app_.currentLevel->isPowerupAllowed(type)) {
        app_.popupPowerup->show(parent, type);
        return;
    }
    app_.sounds->play("clang", 3);
    ToastOptions toast;
    toast.time = kLockedToastMs;
    toast.textColor = colors::yellow;
    toast.offsetY = kLockedToastBelowTop;
    app_.toast->show("Power up not yet unlocked!", toast);
}

// With a whoosh the briefing slides in from the left, the panel's centre starting on the
// screen's left edge.
void PopupReady::slideIn(Briefing& briefing) {
    const Screen& screen = *app_.screen;
    app_.sounds->play("reshuffle", 3);
    auto& popup = *briefing.parts.popup;
    // The popup's x counts from the screen's centre: with the left edge at 0 and the centre at 160
    // it starts at -160 and slides to 0.
    popup.x = screen.screenLeft - screen.centerX;
    engine::TransitionOptions slide;
    slide.x = 0;
    slide.delay = kSlideDelay;
    slide.time = kSlideMs;
    slide.easing = engine::Easing::outBack;
    engine::transition::to(briefing.parts.popup, slide);
}

// The strip slides in from the right after the briefing, which moves up to make room.
void PopupReady::showLeaderboard(Briefing& briefing) {
    auto strip = showLevelLeaderboard(app_, briefing.parent, *briefing.level, false);
    if (!strip) return;
    engine::TransitionOptions slide;
    // The strip's resting place must be read before the strip is moved off the right edge below,
    // or the slide would have nowhere to go.
    slide.x = strip->x;
    slide.delay = kLeaderboardSlideDelay;
    slide.time = kSlideMs;
    slide.easing = engine::Easing::outBack;
    strip->x = app_.screen->screenRight + strip->width() / 2;
    engine::transition::to(strip, slide);
    // Done only when there is a strip; keepInsideScreen then works from the lifted position.
    briefing.parts.popup->y -= kLeaderboardLift;
    briefing.leaderboard = strip;
}

// The panel's frame and crest stay on the screen and clear of the strip: where they
// would not, the briefing shrinks to the room between the header and the strip (or the
// screen's bottom) and is centred in it.
void PopupReady::keepInsideScreen(Briefing& briefing) {
    const Screen& screen = *app_.screen;
    // At full height the frame reaches 190 from the centre, so top is -190 - 4 - 20 = -214 and
    // bottom is 190 + 6 = 196, a span of 410.
    const float frame = -kFrameTopInArt * briefing.height / kHeight;
    const float top = -frame - kCrestAboveFrame - kCrestHeight / 2, bottom = frame + kFrameShadow;
    const float roomBottom =
        briefing.leaderboard ? briefing.leaderboard->contentBounds().yMin : screen.screenBottom;
    auto& popup = *briefing.parts.popup;
    const float centre = screen.centerY + popup.y;
    if (centre + top >= screen.screenTop && centre + bottom <= roomBottom) return;
    const float roomTop = screen.screenTop + kHeaderBand;
    // Shrinks but never enlarges: a room of 369 for a span of 410 gives 0.9.
    const float scale = std::min(1.0f, (roomBottom - roomTop) / (bottom - top));
    briefing.parts.body->xScale = briefing.parts.body->yScale = scale;
    // The crest makes the briefing reach further up than down, so its middle is not the popup's
    // centre. With -214 and 196 the middle is at -9, and at a scale of 0.9 the popup goes 8.1
    // lower to make up for it. This replaces the lift made for the strip.
    popup.y = (roomTop + roomBottom) / 2 - screen.centerY - (top + bottom) / 2 * scale;
}

// The first unlocked powerup of this level whose congratulations were never shown gets
// them now, with the rest of its gift; one such popup per opening.
bool PopupReady::congratulateUnlocked(Briefing& briefing) {
    auto& progress = *app_.progress;
    const auto& level = *briefing.level;
    for (int type : kTypes) {
        if (!level.firstLevelToAllowPowerup[static_cast<std::size_t>(type)] ||
            progress.alreadyShowedPowerupUnlockedCongrats(type)) {
            continue;
        }
        app_.popupPowerupUnlocked->show(briefing.parent, type);
        // Marked as soon as the popup opens, so the gift below is not added again at the next
        // opening.
        progress.setAlreadyShowedPowerupUnlockedCongrats(type, true);
        const auto gift = app_.settings->getInt(kGiftSettings[type - 1]);
        const auto stock = std::max(0, app_.powerupButton->stockOf(type));
        // One is taken off the gift for the powerup handed out by grantOnFirstMeeting: a gift of 3
        // on a stock of 1 makes 1 + 2 = 3. A gift of 0 adds nothing, and a negative stock counts
        // as 0.
        setStock(progress, type, stock + std::max<std::int64_t>(0, gift - 1));
        return true;
    }
    return false;
}

}  // namespace glimmerly
