#pragma once

// The game's tunable values in one table, t, with defaults in the app, values the
// server sent in earlier runs ("settings.txt") and one exchange with the server
// per launch. Readers go through the typed getters at the moment of use: a value
// of the wrong type from the server is kept as sent, but reads as the default.

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/timer.h"
#include "lib/server.h"
#include "lib/toast.h"

namespace glimmerly {

struct MetaContext;

class Settings final : public ServerSettings {
public:
    // The settings record, "settings.txt".
    struct SavedData {
        std::int64_t numServerCalls = 0;
        std::int64_t numServerResponses = 0;
        std::int64_t lastTimeOfGoodResponse = 0;
        std::int64_t lastTimeShowedDialog = 0;
        std::int64_t noDialogStreak = 0;
        nlohmann::json t = nlohmann::json::object();  // every value the server sent, by key
    };

    struct CallServerOptions {
        std::optional<std::string> initMsg;  // replaces "Initializing..."
        ToastOptions toast;                  // how the toast looks; it stays until the exchange completes
    };

    static constexpr double kTimeLimitMs = 3500;
    static constexpr std::int64_t kNoLatency = 9999999;

    explicit Settings(MetaContext& app);
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // The exchange with the server; onDone runs once, with the answer or after the
    // time limit. A later answer is still applied.
    void callServer(std::function<void()> onDone, CallServerOptions options = {});
    std::int64_t getInternetLatency() const { return latency_; }

    const nlohmann::json& t() const { return t_; }
    const SavedData& savedData() const { return savedData_; }

    bool getBool(const std::string& key) const;
    double getNumber(const std::string& key) const;
    std::int64_t getInt(const std::string& key) const;
    // A time setting in its own unit, held from 0 to a year: the clocks that count it down
    // stay within their numbers whatever the server sends.
    double getMinutes(const std::string& key) const;
    double getSeconds(const std::string& key) const;
    std::string getString(const std::string& key) const;
    // The raw value as held (null for a key without a default).
    const nlohmann::json& get(const std::string& key) const;

    nlohmann::json snapshot() const { return t_; }

    // For the envelope of every request.
    bool useSSL() const override { return getBool("useSSL"); }
    Counters counters() const override;

private:
    void loadRecord();
    void applySavedValues();
    void onAnswer(const nlohmann::json& answer);
    void complete(std::optional<long> status);
    void showDialog();
    void saveRecord() const;
    // The value of key when it has the type the check asks for, else its default.
    const nlohmann::json& typed(const std::string& key, bool (nlohmann::json::*check)() const noexcept) const;

    MetaContext& app_;
    nlohmann::json t_ = nlohmann::json::object();
    SavedData savedData_;
    std::int64_t latency_ = kNoLatency;
    double startTime_ = 0;
    std::function<void()> onDone_;
    std::optional<nlohmann::json> answer_;  // the decoded answer of this run
    bool completedOnce_ = false;
    bool completedWithStatus_ = false;
    engine::TimerHandle timeLimit_;
    mutable std::set<std::string> warnedKeys_;
};

}  // namespace glimmerly
