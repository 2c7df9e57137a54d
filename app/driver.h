#pragma once

// The headless automation driver: one JSON command per line in, one JSON reply per
// line out, on a virtual clock. Scenario tests, QA scripts and bots play the real
// game through it.

#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/app.h"
#include "core/game_event.h"
#include "engine/alert_guard.h"
#include "engine/runtime.h"

namespace glimmerly {

struct DriverOptions {
    engine::RuntimeOptions runtime;
    AppOptions app;
};

class Driver {
public:
    explicit Driver(DriverOptions options);
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // Replies to every line of input in order; 0 at the end of input.
    int run(std::istream& in, std::ostream& out);
    // One command line to its reply (always an object with "ok").
    nlohmann::json handle(const std::string& line);

    App& app() { return *app_; }
    engine::Runtime& runtime() { return *runtime_; }

private:
    using Command = nlohmann::json (Driver::*)(const nlohmann::json& command);
    static const std::map<std::string, Command>& commands();

    void launch();
    void end();
    // Steps the engine in frames of at most 1/60 s, as a device would.

    nlohmann::json step(const nlohmann::json& command);
    nlohmann::json wall(const nlohmann::json& command);
    nlohmann::json touch(const nlohmann::json& command);
    nlohmann::json tap(const nlohmann::json& command);
    nlohmann::json drag(const nlohmann::json& command);
    nlohmann::json key(const nlohmann::json& command);
    nlohmann::json alert(const nlohmann::json& command);
    nlohmann::json loadCatalogue(const nlohmann::json& command);
    nlohmann::json startLevel(const nlohmann::json& command);
    nlohmann::json relaunch(const nlohmann::json& command);
    nlohmann::json screenshot(const nlohmann::json& command);
    nlohmann::json state(const nlohmann::json& command);

    nlohmann::json snapshot();
    // The reports that reached the game network since the last snapshot.
    nlohmann::json gameNetworkSince();
    // The addresses the game asked the platform to open since the last snapshot.
    nlohmann::json openedSince();

    DriverOptions options_;
    std::unique_ptr<engine::Runtime> runtime_;
    std::size_t answered_ = 0;  // replies sent
    std::unique_ptr<App> app_;
    std::unique_ptr<engine::AlertGuard> guard_;
    GameEvents::Subscription hearing_;
    nlohmann::json gameEvents_ = nlohmann::json::array();
    std::size_t gameNetworkSeen_ = 0;
    std::size_t openedSeen_ = 0;
};

}  // namespace glimmerly
