#pragma once

// The App owns every module of the game in start-up order and the app-wide state. A
// module below app/ reaches the others through its layer's context (lib/lib_context.h
// and the ones built on it), which the App hands it and which refers to the App's
// members. Each test builds a fresh App on a headless runtime with its own documents
// directory, so tests never share state.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "lib/config.h"
#include "lib/device_profile.h"
#include "lib/globals.h"
#include "lib/lib_context.h"
#include "meta/meta_context.h"
#include "play/direct_level.h"
#include "play/play_context.h"
#include "screens/screens_context.h"
#include "social/social_context.h"

namespace glimmerly {

struct AppOptions {
    std::uint32_t seed = 0;          // 0 = from the system's random device
    std::string platform = "desktop";  // desktop, android or ios
    std::optional<std::string> server;  // overrides the configured hosts
    std::optional<std::string> socialUser;  // overrides the configured social user
    std::optional<DirectLevel> directLevel;  // read by the play scene once start-up is done
};

class App {
public:
    App(engine::Runtime& runtime, AppOptions options);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Runs the start-up order: library, skin, game modules, the settings
    // exchange and, when it answers or times out, the title scene.
    void start();

    engine::Runtime& runtime;

    // What each layer's modules may reach; a module is handed the one of its layer. They
    // come before the members they refer to, so they outlast every module.
    PlayContext playContext;
    ScreensContext screensContext;
    SocialContext socialContext;
    operator LibContext&() { return playContext; }
    operator MetaContext&() { return playContext; }
    operator PlayContext&() { return playContext; }
    operator ScreensContext&() { return screensContext; }
    operator SocialContext&() { return socialContext; }
    FacebookSession* facebookSession = nullptr;  // fbUtils as the screens see it, once it is made

    AppOptions options;
    Config config;
    DeviceProfile device;
    Globals globals;
    // gameEvent's dispatcher: there from the start, so that the driver can listen
    // before the game's modules load.
    std::unique_ptr<GameEvents> gameEvents;

    // One seeded source for gameplay, another for cosmetic randomness, so an
    // animation never changes what is dealt.
    std::mt19937 random;
    std::mt19937 cosmeticRandom;

    // Library, in start-up order.
    std::unique_ptr<Log> log;
    std::unique_ptr<Fonts> fonts;
    std::unique_ptr<Screen> screen;
    std::unique_ptr<Saver> saver;
    std::unique_ptr<Bsi> bsi;
    std::unique_ptr<Server> server;
    std::unique_ptr<Toast> toast;
    std::unique_ptr<Utils> utils;
    std::unique_ptr<Sounds> sounds;
    std::unique_ptr<Accessibility> accessibility;  // colour-blind symbols, calm motion
    std::unique_ptr<Buttons> buttons;
    std::unique_ptr<Popups> popups;
    std::unique_ptr<SmartFileLoader> smartFileLoader;
    std::unique_ptr<Language> language;
    std::unique_ptr<AndroidBackButton> androidBackButton;
    std::unique_ptr<Ads> ads;
    std::unique_ptr<Analytics> analytics;
    std::unique_ptr<Settings> settings;
    // Social services as the screens see them; the social modules fill them in.
    std::unique_ptr<Rating> rating;
    std::unique_ptr<FriendRequests> friendRequests;  // fb_apprequests_popup, fb_askfriends_popup
    std::unique_ptr<Leaderboards> leaderboards;      // fb_leaderboard, fb_leaderboard_widget
    std::unique_ptr<FbUtils> fbUtils;
    std::unique_ptr<FbFriends> fbFriends;
    std::unique_ptr<FbApprequestsPopup> fbApprequestsPopup;
    std::unique_ptr<FbAskfriendsPopup> fbAskfriendsPopup;
    std::unique_ptr<FriendsProgress> friendsProgress;
    std::unique_ptr<FbLeaderboard> fbLeaderboard;
    std::unique_ptr<FbLeaderboardWidget> fbLeaderboardWidget;
    // The platform's game network: the local one on the desktop.
    std::unique_ptr<engine::GameNetwork> gameNetwork;
    std::unique_ptr<GamenetworkUtils> gamenetworkUtils;
    std::unique_ptr<KiipUtils> kiipUtils;

    // Game modules, in start-up order.
    std::unique_ptr<GameplayUtils> gameplayUtils;
    std::unique_ptr<LevelModule> level;
    std::unique_ptr<CatalogueLoader> catalogueLoader;  // the level module's loadLevels
    std::unique_ptr<Objective> objective;
    std::unique_ptr<HeartDisplay> heartDisplay;
    std::unique_ptr<LevelStats> levelStats;
    std::unique_ptr<Progress> progress;
    std::unique_ptr<OutOfLivesPopup> popupOol;  // screens/popup_ool
    std::unique_ptr<PopupReady> popupReady;
    std::unique_ptr<MapData> mapData;
    std::unique_ptr<PowerupButton> powerupButton;
    std::unique_ptr<PopupPowerup> popupPowerup;
    std::unique_ptr<PopupPowerupUnlocked> popupPowerupUnlocked;
    std::unique_ptr<Gauge> gauge;
    std::unique_ptr<DotModule> dot;
    std::unique_ptr<LineModule> line;
    std::unique_ptr<Tips> tips;
    std::unique_ptr<TutorialPointer> tutorialPointer;
    std::unique_ptr<Chain> chain;  // the chain being drawn and the rest of its state
    std::unique_ptr<Board> board;
    std::unique_ptr<ResultPopup> popupResultQuarn;  // screens/popup_result_quarn

    // App-wide state.
    std::shared_ptr<LevelSpec> currentLevel;
    std::optional<int> levelToAutoShow;
    bool inPlay = false;
    bool inPopperMode = false;
    bool fbInvitationShown = false;               // the title's Facebook invitation, once per run
};

}  // namespace glimmerly
