/*
 * Puts the title screen together in create(), starts its sound and popups on arrival and stills it
 * on departure. The pieces are added to the scene's view one method at a time, and their motion
 * goes through the shared utils so that hide() can end it with one call. show() works in the did
 * phase, when the view and both switches already exist. From the play button, control passes
 * through the catalogue load and, for a logged-in player with stale friends' data, a fetch of that
 * data before the map opens. The popup and catalogue callbacks hold the context, not the scene.
 */
#include "screens/scene_title.h"

#include <cstdio>

#include "engine/runtime.h"
#include "engine/timer.h"
#include "lib/ads.h"
#include "lib/analytics.h"
#include "lib/android_back_button.h"
#include "lib/buttons.h"
#include "lib/colors.h"
#include "lib/fonts.h"
#include "lib/kiip_utils.h"
#include "lib/popups.h"
#include "lib/screen.h"
#include "lib/sounds.h"
#include "lib/utils.h"
#include "meta/catalogue_loader.h"
#include "meta/facebook_session.h"
#include "meta/friend_requests.h"
#include "meta/friends_progress.h"
#include "meta/gamenetwork_utils.h"
#include "meta/progress.h"
#include "meta/rating.h"
#include "meta/settings.h"
#include "meta/level.h"
#include "screens/friends_gifts.h"
#include "screens/popup_options.h"
#include "screens/scene_map.h"
#include "screens/scenery.h"
#include "screens/screens_context.h"

namespace glimmerly {

namespace {

// The legs differ in length, so the clouds don't move in step: there and back takes one 44 s and
// the other 54 s, and they start together again only after 1188 s.
constexpr float kFirstCloudBelowTop = 100;
constexpr double kFirstCloudLegMs = 22000, kSecondCloudLegMs = 27000;

constexpr float kRaysScale = 2.5f;
// The legs aim at -360 + 1800 = 1440 and -360 - 1800 = -2160 degrees. The first leg therefore
// covers 1800 degrees and a leg between the two ends 3600, twice as fast in the same 250 s.
constexpr float kRaysRestAngle = -360, kRaysSwing = 1800;
constexpr double kRaysLegMs = 250000;

constexpr float kLogoSize = 256, kLogoAboveCentre = 110, kLogoStartScale = 0.1f;
constexpr double kLogoGrowMs = 800;
constexpr float kRevealVolume = 2;

// Height over width, a quarter: on a screen 320 wide the landscape is 80 high.
constexpr float kLandscapeAspect = 180.0f / 720.0f;

constexpr float kPlaySize = 143.6f, kPlayBelowCentre = 50, kPlayTilt = 3;
constexpr double kPlayRockMs = 250, kPlayRestMs = 1800;

// The three buttons form a column at 20, 50 and 80 above the bottom edge; at a size of 20 that
// leaves 10 between neighbours.
constexpr float kSwitchSize = 20;
constexpr float kSoundSwitchX = 16, kSoundSwitchAboveBottom = 20;
constexpr float kMusicSwitchX = 12, kMusicSwitchAboveBottom = 50;
constexpr float kOptionsX = 16, kOptionsAboveBottom = 80;

constexpr float kGameCenterSize = 37, kGooglePlaySize = 32;
// The insets place two buttons 45 apart, which at a size of 32 leaves 13 between them. A lone
// button takes the outer place.
constexpr float kRightButtonInset = 25, kSecondButtonInset = 70, kNetworkButtonAboveBottom = 25;
constexpr double kSpinRestMs = 2500, kSpinTurnMs = 500;
constexpr double kFirstSpinDelayMs = 1, kAchievementsSpinDelayMs = 500;

constexpr float kVersionFontSize = 8, kVersionAlpha = 0.67f, kVersionX = 1, kVersionY = 3;
// Dark wood, to read on the yellow header.
constexpr engine::Color kVersionColor = colors::rgba255(0x5e, 0x3b, 0x1c);

constexpr float kKiipDim = 0.85f;
constexpr float kInvitationFontSize = 20, kInvitationDim = 0.75f;
constexpr float kConnectXOffset = -10, kLaterXOffset = -3;

// The pictures must follow this naming: "sound" switched off gives images/switch_sound_off.png.
std::string switchImage(const char* what, bool on) {
    return std::string("images/switch_") + what + (on ? "_on.png" : "_off.png");
}

// One leg of a repeated motion. The rotation is the angle to end at, not an amount to add, and the
// delay is a rest before the turn starts.
engine::TransitionOptions turnTo(float rotation, double time, double delay = 0) {
    engine::TransitionOptions leg;
    leg.rotation = rotation;
    leg.time = time;
    leg.delay = delay;
    return leg;
}

}  // namespace

// Dividing by 100.0 rather than 100 keeps the decimals: 150 gives "v1.50", where whole-number
// division would lose the half.
std::string SceneTitle::versionText(int appVersion) {
    char text[32];
    std::snprintf(text, sizeof text, "v%.2f", appVersion / 100.0);
    return text;
}

// The order of the calls is the order of the layers, later pieces lying in front. The sky must
// come first because it covers the whole screen, and the play button must follow the logo because
// their boxes overlap.
void SceneTitle::create(const nlohmann::json& params) {
    const Screen& screen = *app_.screen;
    Scenery scenery(app_, view());
    scenery.fillScreen("images/sky.png");
    scenery.drift({Scenery::kBigCloud, Scenery::Edge::left, screen.screenTop + kFirstCloudBelowTop, kFirstCloudLegMs});
    scenery.drift({Scenery::kSmallCloud, Scenery::Edge::right, screen.halfHeight, kSecondCloudLegMs});
    makeSunRays();
    scenery.header();
    scenery.livesDisplay();
    makeLogo();
    makeLandscape();
    makePlayButton();
    makeSwitches();
    makeGameNetworkButtons();
    makeVersionText();
}

void SceneTitle::makeSunRays() {
    const Screen& screen = *app_.screen;
    auto rays = engine::Image::create(&view(), {"images/sun_rays.png", engine::BaseDir::resources, screen.width, screen.height});
    rays->x = screen.halfWidth;
    rays->y = screen.screenTop + screen.screenHeight / 3;
    rays->xScale = rays->yScale = kRaysScale;
    rays->rotation = kRaysRestAngle;
    engine::TransitionOptions forward = turnTo(kRaysRestAngle + kRaysSwing, kRaysLegMs);
    engine::TransitionOptions back = turnTo(kRaysRestAngle - kRaysSwing, kRaysLegMs);
    // Linear easing keeps the turning speed even within a leg, with no slowing towards its end.
    forward.easing = back.easing = engine::Easing::linear;
    app_.utils->repeatLegs(rays, {forward, back}, "sun rays");
}

void SceneTitle::makeLogo() {
    const Screen& screen = *app_.screen;
    auto logo = engine::Image::create(&view(), {"images/logo.png", engine::BaseDir::resources, kLogoSize, kLogoSize});
    logo->x = screen.halfWidth;
    logo->y = screen.halfHeight - kLogoAboveCentre;
    app_.sounds->play("reveal", kRevealVolume);
    // The logo starts at a tenth of its size; outBack carries it slightly past full size before it
    // settles at 1. The transition is stashed under a name so that it can still be cancelled if
    // the player leaves within the 800 ms.
    logo->xScale = logo->yScale = kLogoStartScale;
    engine::TransitionOptions grow;
    grow.xScale = grow.yScale = 1;
    grow.time = kLogoGrowMs;
    grow.easing = engine::Easing::outBack;
    app_.utils->transitionStash["logo grow"] = engine::transition::to(logo, grow);
}

void SceneTitle::makeLandscape() {
    const Screen& screen = *app_.screen;
    const float height = screen.screenWidth * kLandscapeAspect;
    auto landscape = engine::Image::create(&view(), {"images/landscape.png", engine::BaseDir::resources,
                                                     screen.screenWidth, height});
    landscape->x = screen.centerX;
    // Images are placed by their centre, so half the height is taken off to rest the lower edge on
    // the bottom of the screen.
    landscape->y = screen.screenBottom - height / 2;
}

void SceneTitle::makePlayButton() {
    const Screen& screen = *app_.screen;
    ButtonOptions options;
    options.id = "play_button";
    options.fixedWidth = options.fixedHeight = kPlaySize;
    options.group = &view();
    auto play = app_.buttons->newGraphical("images/play_button.png", [this] { onPlay(); }, options);
    play->x = screen.halfWidth;
    play->y = screen.halfHeight + kPlayBelowCentre;
    // This is the angle of both the first and the last leg, so neither the start nor a repeat
    // makes the button jump. One round takes 250 + 1800 + 250 + 250 = 2550 ms.
    play->rotation = -kPlayTilt;
    // Holds its tilt, rests, then rocks over to the other side and back.
    app_.utils->repeatLegs(play,
                           {turnTo(-kPlayTilt, kPlayRockMs), turnTo(kPlayTilt, kPlayRockMs, kPlayRestMs),
                            turnTo(-kPlayTilt, kPlayRockMs)},
                           "play rock");
}

void SceneTitle::makeSwitches() {
    const Screen& screen = *app_.screen;
    const auto& saved = app_.sounds->savedData();
    // Captures by reference, which holds only because it is called within this method; the toggle
    // handed to it outlives the call and must capture by value.
    auto makeSwitch = [&](const char* id, float x, float y, const std::string& file, std::function<void()> toggle) {
        ButtonOptions options;
        options.id = id;
        options.fixedWidth = options.fixedHeight = kSwitchSize;
        options.group = &view();
        auto button = app_.buttons->newGraphical(file, std::move(toggle), options);
        button->x = x;
        button->y = y;
        return button;
    };
    // The two switches are kept as members because their pictures change later. Each toggle
    // changes the setting first and then refreshes, so the picture is read from the saved state
    // and not tracked separately.
    soundSwitch_ = makeSwitch("sound_switch", screen.screenLeft + kSoundSwitchX, screen.screenBottom - kSoundSwitchAboveBottom,
                              switchImage("sound", saved.soundOn), [this] {
                                  app_.sounds->toggleSoundSetting();
                                  refreshSwitches();
                              });
    musicSwitch_ = makeSwitch("music_switch", screen.screenLeft + kMusicSwitchX, screen.screenBottom - kMusicSwitchAboveBottom,
                              switchImage("music", saved.musicOn), [this] {
                                  app_.sounds->toggleMusicSetting();
                                  refreshSwitches();
                              });
    // Not kept in a member, since its picture stays the same.
    makeSwitch("options_button", screen.screenLeft + kOptionsX, screen.screenBottom - kOptionsAboveBottom,
               "images/options_button.png", [this] { PopupOptions(app_).show(&view()); });
}

// Needs both switches to exist, so it may run only after makeSwitches(). It sets both pictures
// whichever setting changed.
void SceneTitle::refreshSwitches() {
    const auto& saved = app_.sounds->savedData();
    soundSwitch_->setParam("file", switchImage("sound", saved.soundOn));
    musicSwitch_->setParam("file", switchImage("music", saved.musicOn));
}

// One helper builds each button, with the screen to open passed as a pointer to a member function.
// iOS gets a single button, other platforms two.
void SceneTitle::makeGameNetworkButtons() {
    const Screen& screen = *app_.screen;
    const auto& platform = app_.device.platform;
    // The button's callback and the spin timer keep id and event as bare pointers, so pass string
    // literals or other text that outlives them.
    auto makeButton = [&](const char* id, const char* file, float size, float x, const char* event,
                          void (GamenetworkUtils::*open)(bool), double spinDelay) {
        ButtonOptions options;
        options.id = id;
        options.fixedWidth = options.fixedHeight = size;
        options.group = &view();
        auto button = app_.buttons->newGraphical(file,
                                                 [this, event, open] {
                                                     app_.analytics->logEvent(event);
                                                     (app_.gamenetworkUtils.get()->*open)(true);
                                                 },
                                                 options);
        button->x = x;
        button->y = screen.screenBottom - kNetworkButtonAboveBottom;
        // Rests, turns a full turn forward, rests, turns back.
        std::weak_ptr<Button> weak = button;
        // The timer holds the button weakly, so it neither keeps a removed button alive nor
        // touches one. With the leg's own rest, the first turn begins about 2.5 s after the timer
        // fires; the achievements timer fires half a second later than the leaderboards one, so
        // the two don't spin together.
        app_.utils->timerStash[std::string(id) + " spin"] = engine::timer::performWithDelay(spinDelay, [this, weak, id](int) {
            if (auto alive = weak.lock()) {
                // The angles are absolute: 360 then 0 winds the button back to where it began,
                // ready for the next round of 6 s.
                app_.utils->repeatLegs(alive, {turnTo(360, kSpinTurnMs, kSpinRestMs), turnTo(0, kSpinTurnMs, kSpinRestMs)},
                                       std::string(id) + " spin");
            }
        });
    };
    if (platform.ios) {
        makeButton("gamecenter_button", "images/gamecenter_button.png", kGameCenterSize,
                   screen.screenRight - kRightButtonInset, "Game Center button", &GamenetworkUtils::showLeaderboards,
                   kFirstSpinDelayMs);
    } else {
        // Play Games, and the desktop's local network, have the two screens apart.
        makeButton("leaderboards_button", "images/leaderboards_button.png", kGooglePlaySize,
                   screen.screenRight - kSecondButtonInset, "GPGS Leaderboard button",
                   &GamenetworkUtils::showLeaderboards, kFirstSpinDelayMs);
        makeButton("achievements_button", "images/achievements_button.png", kGooglePlaySize,
                   screen.screenRight - kRightButtonInset, "GPGS Achievements button",
                   &GamenetworkUtils::showAchievements, kAchievementsSpinDelayMs);
    }
}

void SceneTitle::makeVersionText() {
    const Screen& screen = *app_.screen;
    engine::TextOptions options;
    options.text = versionText(Globals::kAppVersion);
    options.font = app_.fonts->ttfFont(Fonts::kSystemFont);
    options.fontSize = kVersionFontSize;
    options.x = screen.screenLeft + kVersionX;
    // The font's offset is a fraction of the font size, so it is scaled by that size before it
    // shifts the text.
    options.y = screen.screenTop + kVersionY + app_.fonts->ttfFontOffset(Fonts::kSystemFont) * kVersionFontSize;
    auto version = engine::Text::create(&view(), options);
    // Anchoring at the top left makes x and y the text's corner, so a longer version grows to the
    // right and not off the screen.
    version->anchorX = version->anchorY = 0;
    version->alpha = kVersionAlpha;
    version->setFillColor(kVersionColor);
}

void SceneTitle::show(engine::ScenePhase phase, const nlohmann::json& params) {
    if (phase != engine::ScenePhase::did) return;
    refreshSwitches();
    // The rating popup is considered only if no startup ad was shown, so the player doesn't meet
    // both at once.
    if (!app_.ads->show(AdMoment::startup)) app_.rating->checkforRatingPopup();
    app_.sounds->playBgMusic(std::nullopt, static_cast<float>(kMusicVolume));
    showKiipNotice();
    showFacebookInvitation();
    fetchFriendsGifts(app_, &view(), false);
}

// Acts in the will phase, before the scene is gone, because the repeated legs have no end of their
// own. The cancel covers all that the shared utils hold, not just this scene's entries.
void SceneTitle::hide(engine::ScenePhase phase) {
    if (phase != engine::ScenePhase::will) return;
    app_.utils->cancelAllTimersAndTransitions();
    app_.androidBackButton->cancelExitDialog();
}

void SceneTitle::showKiipNotice() {
    // Nothing here records that the notice was shown; these two conditions alone decide it on each
    // arrival.
    if (app_.kiipUtils->hasSavedMoment() || !app_.settings->getBool("kiip_turned_on")) return;
    MessagePopupOptions options;
    options.dimAlpha = kKiipDim;
    options.title = "Earn Rewards";
    options.titleColor = colors::yellow;
    options.text = std::string("NEW: ") + Globals::kAppName +
                   " has teamed up with Kiip to give out free rewards for getting great scores. Look out for them!";
    options.textColor = colors::yellow;
    options.okTextColor = colors::white;
    options.bgStrokeColor = colors::white;
    app_.popups->create(options);
}

void SceneTitle::showFacebookInvitation() {
    if (app_.fbInvitationShown || app_.fbUtils->isLoggedIn()) return;
    // Set before the popup is made, so it counts as shown whatever the player answers. A logged-in
    // player returns above without using it up, and can still be invited later in the run after
    // logging out. The flag lives in the context, so a rebuilt scene sees it too.
    app_.fbInvitationShown = true;
    MessagePopupOptions options;
    options.text = "Connect to Facebook to play with friends! We will never post without your consent.";
    options.textColor = colors::yellow;
    options.fontSize = kInvitationFontSize;
    options.dimAlpha = kInvitationDim;
    options.okText = "Connect!";
    options.okXOffset = kConnectXOffset;
    options.cancelText = "Later";
    options.cancelXOffset = kLaterXOffset;
    options.cancelTextColor = colors::gray;
    // The popup's callbacks capture the context, not this, so they don't depend on the scene still
    // existing when the player answers.
    ScreensContext& app = app_;
    options.okCallBackFn = [&app] {
        app.analytics->logEvent("Clicked FB Login at Startup");
        app.fbUtils->loginOnly();
    };
    options.cancelCallBackFn = [&app] { app.analytics->logEvent("Clicked No Thanks for FB Connect at Startup"); };
    app_.popups->create(options);
}

// Loads the catalogue, then goes to the map; a player who has finished no level yet
// meets the first level's start there at once.
void SceneTitle::onPlay() {
    ScreensContext& app = app_;
    app_.catalogueLoader->loadLevels("master", [&app] {
        // The load may finish after the player has left the title; without this check the late
        // callback would pull them to the map from elsewhere.
        if (app.runtime.scenes().currentName() != kName) return;
        // Cleared first so that a level left from an earlier visit doesn't open. Level 1 is then
        // set only if the catalogue really has it.
        app.levelToAutoShow.reset();
        if (app.progress->getNumLevelsFinished() == 0 && app.level->getLevel(1)) app.levelToAutoShow = 1;
        auto toMap = [&app] { app.runtime.scenes().gotoScene(SceneMap::kName); };
        if (app.friendsProgress->isDataStale() && app.fbUtils->isLoggedIn()) {
            // The map opens on success and on failure alike, so a failed fetch doesn't leave the
            // player on the title. The return keeps the timer below from opening it a second time.
            app.friendsProgress->getFriendsProgress(toMap, toMap);
            return;
        }
        auto* title = app.runtime.scenes().current();
        // Fires once, a millisecond later, so the scene change happens outside the loader's
        // callback.
        engine::timer::performWithDelay(1, [toMap](int) { toMap(); }, 1, title->viewPtr());
    });
}

}  // namespace glimmerly
