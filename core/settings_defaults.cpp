/*
 * Merges two tables of defaults into one JSON object: a general one for connection, rating,
 * advertising and service keys, and the game's own. The merged object is built on the first call
 * and handed out by const reference from then on, so callers read one shared table. The game's
 * table goes in second, so its value would win for a key that stood in both.
 */
#include "core/settings_defaults.h"

#include <string>

#include "core/scoring.h"

namespace glimmerly {

namespace {

nlohmann::json libraryDefaults() {
    nlohmann::json d = {
        {"useSSL", false},
        {"ask_for_rating_freq_mod", 12},
        {"allow_rating_optout", true},
        {"gc_ios_leaderboard_id", ""},
        {"gc_android_leaderboard_id", ""},
        {"kiip_turned_on", false},
        // Advertising, analytics and offers.
        {"ads_startup_chance", 0},
        {"ads_interstitial_chance", 0},
        {"ads_exit_chance", 0},
        {"ads_min_seconds_between_interstitials", 180},
        {"ads_min_seconds_into_session_before_interstitial", 90},
        {"applovin_use_easier_to_close_native_display", true},
        {"vungle_enable_sound", false},
        {"offers", nlohmann::json::array()},
        {"appsflyer_turned_on", false},
        {"enableAppTrailersS2S", false},
    };
    // Builds 21 zero shares from seven names and three moments, such as "applovin_startup_share";
    // one more name here adds three keys. The std::string is needed because two C strings cannot
    // be joined with +.
    for (const char* network : {"applovin", "vungle", "playhaven", "adbuddiz", "offers", "chartboost", "appnext"}) {
        for (const char* moment : {"_startup_share", "_interstitial_share", "_exit_share"}) {
            d[std::string(network) + moment] = 0;
        }
    }
    // Service credentials reach the app only through the server.
    for (const char* key :
         {"flurry_key_ios", "flurry_key_android", "flurry_key_nook", "flurry_key_kindle", "gameanalytics_gamekey",
          "gameanalytics_secretkey", "kiip_gremlin_license_key", "kiip_app_key_android", "kiip_app_secret_android",
          "kiip_app_key_ios", "kiip_app_secret_ios", "appTrailersAppId", "appTrailersSSK", "vungle_appid_android",
          "vungle_appid_ios", "playhaven_token_android", "playhaven_secret_android", "playhaven_token_ios",
          "playhaven_secret_ios", "adbuddiz_apppublisherkey_android", "adbuddiz_apppublisherkey_ios",
          "chartboost_appid_android", "chartboost_signature_android", "chartboost_appid_ios",
          "chartboost_signature_ios", "appnext_placementid_android", "appnext_placementid_ios"}) {
        // Present but empty, so a look-up by key finds a string and not a missing entry.
        d[key] = "";
    }
    return d;
}

// addAppSpecificSettings: the game's own keys.
nlohmann::json gameDefaults() {
    // The bonus cap shares Scoring's constant. The two thresholds are written out and equal the
    // initial values in Scoring::NerfThresholds, so a change to one place needs the other.
    return {
        {"lives_rengeration_timer", 20},
        {"lives_max_basic", 8},
        {"num_stages_free", 3},
        {"fake_ticket_timer", 480},
        {"how_often_to_report_level_stats", 1},
        {"nerf_time_threshold1", 240},
        {"nerf_time_threshold2", 480},
        {"max_time_bonus_default", Scoring::kDefaultTimeBonusCap},
        {"number_to_reshufflers_to_gift_when_unlocked", 3},
        {"number_to_poppers_to_gift_when_unlocked", 3},
        {"number_to_yinyangs_to_gift_when_unlocked", 3},
    };
}

}  // namespace

const nlohmann::json& settingsDefaults() {
    // A local static is initialised once, even when several threads make the first call together.
    static const nlohmann::json all = [] {
        auto d = libraryDefaults();
        d.update(gameDefaults());
        return d;
    }();
    return all;
}

}  // namespace glimmerly
