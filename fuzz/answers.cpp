// Server answers: one real HTTP server on 127.0.0.1 answers any body to every request
// of a launch (the settings exchange, the language table). The game must take it, and
// every value the settings then hold must read safely where the game reads it.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/settings_defaults.h"
#include "meta/progress.h"
#include "meta/settings.h"
#include "support/loopback_server.h"
#include "support/test_app.h"

namespace {

testing_support::LoopbackServer& server() {
    static testing_support::LoopbackServer loopback;
    return loopback;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    server().setDefault({.body = std::string(reinterpret_cast<const char*>(data), size), .contentType = "application/json"});
    glimmerly::AppOptions options;
    options.server = server().baseUrl();
    testing_support::TestApp t(options);
    t.app->start();
    auto& settings = *t.app->settings;
    testing_support::waitUntil(*t.runtime, [&] { return settings.getInternetLatency() != glimmerly::Settings::kNoLatency; });
    for (const auto& [key, fallback] : glimmerly::settingsDefaults().items()) {
        settings.get(key);
        settings.getBool(key);
        settings.getNumber(key);
        settings.getInt(key);
        settings.getString(key);
    }
    // The progress store reads its limits from the settings at the moment of use.
    auto& progress = *t.app->progress;
    progress.setLives(0);
    t.step(2000);
    t.runtime->advanceWall(24 * 3600);
    t.step(1000);
    progress.lowestStageStillLocked();
    progress.isStageUnlocked(4);
    return 0;
}
