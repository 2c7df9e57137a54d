/*
 * Builds the App, brings its modules up and takes them down again. The constructor binds the layer
 * contexts, then loads the config, the device profile and the random sources; the modules
 * themselves wait for start(). That makes them one by one, registers the scenes and asks the
 * server for settings, and the callback of that request opens the first scene. The contexts refer
 * to the App's own pointers, so a module can reach another once start() has made it, and finds
 * null before.
 */
#include "app/app.h"

#include "app/game_network_titles.h"
#include "app/skin.h"
#include "app/sound_table.h"
#include "engine/runtime.h"
#include "engine/simulated_facebook.h"
#include "engine/util.h"
#include "lib/accessibility.h"
#include "lib/ads.h"
#include "lib/analytics.h"
#include "lib/android_back_button.h"
#include "lib/bsi.h"
#include "lib/buttons.h"
#include "lib/fonts.h"
#include "lib/kiip_utils.h"
#include "lib/language.h"
#include "lib/log.h"
#include "lib/popups.h"
#include "lib/saver.h"
#include "lib/screen.h"
#include "lib/server.h"
#include "lib/smart_file_loader.h"
#include "lib/sounds.h"
#include "lib/toast.h"
#include "lib/utils.h"
#include "meta/catalogue_loader.h"
#include "meta/gamenetwork_utils.h"
#include "meta/level_stats.h"
#include "meta/map_data.h"
#include "meta/powerup_button.h"
#include "meta/progress.h"
#include "meta/rating.h"
#include "meta/settings.h"
#include "play/board.h"
#include "play/chain.h"
#include "play/dot.h"
#include "core/game_event.h"
#include "play/gameplay_utils.h"
#include "play/gauge.h"
#include "meta/level.h"
#include "play/line.h"
#include "play/objective.h"
#include "play/scene_play.h"
#include "play/tips.h"
#include "play/tutorial_pointer.h"
#include "screens/heart_display.h"
#include "screens/popup_ool.h"
#include "screens/popup_powerup.h"
#include "screens/popup_powerup_unlocked.h"
#include "screens/popup_ready.h"
#include "screens/popup_result_quarn.h"
#include "screens/scene_map.h"
#include "screens/scene_title.h"
#include "social/fb_apprequests_popup.h"
#include "social/fb_askfriends_popup.h"
#include "social/fb_friend_requests.h"
#include "social/fb_friends.h"
#include "social/fb_leaderboard.h"
#include "social/fb_leaderboard_widget.h"
#include "social/fb_leaderboards.h"
#include "social/fb_utils.h"
#include "social/friends_progress_from_server.h"
#include "social/local_game_network.h"

namespace glimmerly {

namespace {

// Zero stands for no seed: 7 gives 7, while 0 gives a new draw from the system. Only a nonzero
// seed makes a run repeatable.
std::uint32_t seedOrRandom(std::uint32_t seed) {
    return seed != 0 ? seed : std::random_device{}();
}

// The cosmetic source is seeded from a copy of the gameplay source, which so starts
// exactly from its seed, as a simulated play of that seed does.
std::uint32_t firstDrawOf(std::mt19937 source) { return source(); }

// The profile is set on the runtime before any module loads, so every module
// reads the same device.
DeviceProfile setUpDevice(engine::Runtime& runtime, const std::string& platform) {
    auto documents = runtime.files().documentsDir();
    auto info = deviceInfoForPlatform(platform, documents);
    // An unknown name does not stop the start. The engine's console takes the message because the
    // App's own log is not made until start().
    if (!info) {
        engine::consoleLog("unknown platform profile '" + platform + "', using the desktop's");
        info = deviceInfoForPlatform("desktop", documents);
    }
    runtime.setDevice(*info);
    return DeviceProfile::fromDeviceInfo(runtime.device());
}

// The braces match members to the context's fields by position, so a change of order there needs
// the same change here. The constructor calls this before the config, the globals or any module is
// built, so members may only be referred to here, not read.
LibContext libContextOf(App& app) {
    return {app.runtime,
            app.config,
            app.device,
            app.globals,
            app.cosmeticRandom,
            app.log,
            app.fonts,
            app.screen,
            app.saver,
            app.bsi,
            app.server,
            app.toast,
            app.utils,
            app.sounds,
            app.accessibility,
            app.buttons,
            app.popups,
            app.smartFileLoader,
            app.language,
            app.androidBackButton,
            app.ads,
            app.analytics,
            app.kiipUtils,
            app.gameNetwork};
}

// The library's context goes in first, the meta layer's own members follow, again by position.
// currentLevel, levelToAutoShow and inPlay are App state that the modules share through it.
MetaContext metaContextOf(App& app) {
    return {libContextOf(app),
            app.settings,
            app.rating,
            app.friendRequests,
            app.leaderboards,
            app.friendsProgress,
            app.gamenetworkUtils,
            app.level,
            app.catalogueLoader,
            app.levelStats,
            app.progress,
            app.mapData,
            app.powerupButton,
            app.popupOol,
            app.currentLevel,
            app.levelToAutoShow,
            app.inPlay};
}

}  // namespace

// Members are built in the order the header declares them. The contexts come first and only bind
// to members that do not exist yet. The options parameter has been moved from once the member is
// built, hence this->options afterwards. config needs the server option, globals needs device and
// config, and cosmeticRandom needs random, so reordering these in the header can make one read
// another that is not built.
App::App(engine::Runtime& runtime, AppOptions options)
    : runtime(runtime),
      playContext{metaContextOf(*this), random, gameEvents, gameplayUtils, objective, gauge, dot, line, tips,
                  tutorialPointer, chain, board, popupResultQuarn, inPopperMode},
      screensContext{metaContextOf(*this), heartDisplay, popupReady, popupPowerup, popupPowerupUnlocked,
                     facebookSession,
                     [this](int index, engine::Group* parent) { return ScenePlay::startLevel(*this, index, parent); },
                     fbInvitationShown},
      socialContext{metaContextOf(*this), fbUtils, fbFriends, fbApprequestsPopup, fbAskfriendsPopup, fbLeaderboard,
                    fbLeaderboardWidget},
      options(std::move(options)),
      config(Config::load(runtime.files(), this->options.server)),
      device(setUpDevice(runtime, this->options.platform)),
      globals(device, config),
      gameEvents(std::make_unique<GameEvents>()),
      random(seedOrRandom(this->options.seed)),
      cosmeticRandom(firstDrawOf(random)) {}

App::~App() {
    // Scenes go first, while the modules they use still exist; then the members
    // end in reverse start-up order.
    runtime.scenes().removeAll();
    // utils is null if start() never ran. Timers and transitions end here, while the modules their
    // callbacks may use still exist; the members go after this body.
    if (utils) utils->cancelAllTimersAndTransitions();
}

// Each module is made when those above it are in place and those below are still null, so a new
// one belongs below whatever its constructor uses.
void App::start() {
    log = std::make_unique<Log>(*this);
    fonts = std::make_unique<Fonts>(*this);
    screen = std::make_unique<Screen>(*this);
    saver = std::make_unique<Saver>(*this);
    bsi = std::make_unique<Bsi>(*this);
    // Set before the server module is made, so that its requests already use the bundle. An empty
    // setting leaves the HTTP client as it was.
    if (!config.caBundle.empty()) runtime.http().setCaBundle(config.caBundle);
    server = std::make_unique<Server>(*this);
    toast = std::make_unique<Toast>(*this);
    utils = std::make_unique<Utils>(*this);
    sounds = std::make_unique<Sounds>(*this);
    makeAppSpecificSounds(*sounds);
    makeBgMusic(*sounds);
    accessibility = std::make_unique<Accessibility>(*this);
    buttons = std::make_unique<Buttons>(*this);
    popups = std::make_unique<Popups>(*this);
    smartFileLoader = std::make_unique<SmartFileLoader>(*this);
    language = std::make_unique<Language>(*this);
    androidBackButton = std::make_unique<AndroidBackButton>(*this);
    ads = std::make_unique<Ads>(*this);
    settings = std::make_unique<Settings>(*this);
    rating = std::make_unique<Rating>(*this);
    // On the desktop Facebook is the companion server's simulated provider; a mobile
    // build puts the platform's SDK behind the same interface.
    runtime.setFacebook(std::make_unique<engine::SimulatedFacebook>(
        runtime, engine::SimulatedFacebookOptions{config.graphUrl(), options.socialUser.value_or(config.socialUser)}));
    fbUtils = std::make_unique<FbUtils>(*this);
    // The server is made before fbUtils, so its identity is attached afterwards, as a function. It
    // asks fbUtils at each call instead of keeping the parameters of this moment.
    server->attachIdentity([this] { return fbUtils->fbParams(); });
    // Owns nothing. screensContext was bound to this pointer in the constructor, so the screens
    // find the session from here on.
    facebookSession = fbUtils.get();
    fbFriends = std::make_unique<FbFriends>(*this);
    fbApprequestsPopup = std::make_unique<FbApprequestsPopup>(*this);
    fbAskfriendsPopup = std::make_unique<FbAskfriendsPopup>(*this);
    friendsProgress = std::make_unique<FriendsProgressFromServer>(*this);
    friendRequests = std::make_unique<FbFriendRequests>(*this);
    fbLeaderboard = std::make_unique<FbLeaderboard>(*this);
    fbLeaderboardWidget = std::make_unique<FbLeaderboardWidget>(*this);
    leaderboards = std::make_unique<FbLeaderboards>(*this);
    // A mobile build puts Game Center or Play Games behind the same interface.
    gameNetwork = std::make_unique<LocalGameNetwork>(*this, gameNetworkTitles(*this));
    gamenetworkUtils = std::make_unique<GamenetworkUtils>(*this);
    kiipUtils = std::make_unique<KiipUtils>(*this);

    // Applied before the game modules below are made, so their constructors already find the
    // skinned globals.
    skin::apply(globals);
    analytics = std::make_unique<Analytics>(*this);
    gameplayUtils = std::make_unique<GameplayUtils>(*this);
    level = std::make_unique<LevelModule>(*this);
    catalogueLoader = std::make_unique<CatalogueLoader>(*this);
    objective = std::make_unique<Objective>(*this);
    heartDisplay = std::make_unique<HeartDisplay>(*this);
    levelStats = std::make_unique<LevelStats>(*this);
    progress = std::make_unique<Progress>(*this);
    popupOol = std::make_unique<PopupOol>(*this);
    popupReady = std::make_unique<PopupReady>(*this);
    mapData = std::make_unique<MapData>(*this);
    powerupButton = std::make_unique<PowerupButton>(*this);
    popupPowerup = std::make_unique<PopupPowerup>(*this);
    popupPowerupUnlocked = std::make_unique<PopupPowerupUnlocked>(*this);
    gauge = std::make_unique<Gauge>(*this);
    dot = std::make_unique<DotModule>(*this);
    line = std::make_unique<LineModule>(*this);
    tips = std::make_unique<Tips>(*this);
    tutorialPointer = std::make_unique<TutorialPointer>(*this);
    chain = std::make_unique<Chain>(*this);
    board = std::make_unique<Board>(*this);
    popupResultQuarn = std::make_unique<PopupResultQuarn>(*this);

    // Only factories are registered here; a scene is built when one is called. They capture this,
    // so none may be called once the App is gone.
    runtime.scenes().registerScene(SceneTitle::kName, [this] { return std::make_unique<SceneTitle>(*this); });
    runtime.scenes().registerScene(SceneMap::kName, [this] { return std::make_unique<SceneMap>(*this); });
    runtime.scenes().registerScene(ScenePlay::kName, [this] { return std::make_unique<ScenePlay>(*this); });

    settings->callServer([this] {
        // Without a direct level the first test already leads to the title. With one,
        // openDirectLevel() is tried, and the title is the fallback when it returns false.
        if (!options.directLevel || !ScenePlay::openDirectLevel(*this, *options.directLevel)) {
            runtime.scenes().gotoScene(SceneTitle::kName);
        }
    });
    // A network signed in to late has missed the reports made before: it hears them all.
    gamenetworkUtils->onSignedIn = [this] {
        progress->reportAllToGameNetwork();
        if (fbUtils->isLoggedIn()) gamenetworkUtils->sendAchievementProgress(globals.achIdFbLogin, 100);
    };
    // Comes after onSignedIn is set, so that a sign-in completed during this call finds its
    // handler.
    gamenetworkUtils->initGC("main");

    runtime.addSystemListener([](engine::SystemEvent event) {
        return event == engine::SystemEvent::applicationStart;
    });
}

}  // namespace glimmerly
