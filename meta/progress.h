#pragma once

// Everything the player has achieved, in one record ("scores.txt") rewritten in
// full after every change: results per level, lives and their regrowth clock,
// stages and tickets, powerup stocks, one-time flags. Also computes what goes to
// the game network for stars and finished stages.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/level.h"
#include "engine/timer.h"

namespace glimmerly {

struct MetaContext;

// Whatever shows a powerup stock on screen (the powerup buttons): the stock setters
// tell it the new count when they are handed one.
class PowerupCountDisplay {
public:
    virtual void updateCountDisplay(int count) = 0;

protected:
    ~PowerupCountDisplay() = default;
};

class Progress {
public:
    static constexpr int kLevelsPerStage = glimmerly::kLevelsPerStage;
    // Far beyond any catalogue: an absurd num_stages_free from the server or count of
    // finished levels in a record cannot keep a walk over the stages going.
    static constexpr int kMaxStages = 1000;
    static constexpr double kLivesClockMs = 1000;

    struct LevelProgress {
        std::int64_t best = 0;
        std::int64_t stars = 0;
        std::int64_t when = -1;
        std::int64_t avwr = -1;
        bool operator==(const LevelProgress&) const = default;
    };
    // A friend's Facebook user id, or -k for the k-th ticket granted by time.
    using TicketId = std::variant<std::string, std::int64_t>;

    explicit Progress(MetaContext& app);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // Levels
    void recordLevelProgress(int levelIndex, std::int64_t score, std::int64_t stars);
    LevelProgress getLevelProgress(int levelIndex) const;
    std::int64_t getTotalStars() const;
    std::int64_t getNumLevelsFinished() const;
    void incrementNumLevelsFinished();
    bool hasMadeNoProgressInGame() const;
    std::int64_t getNumGamesPlayed() const;
    void incrementNumGamesPlayed();

    // Flags and powerups (powerup types 1 Reshuffler, 2 Popper, 3 Yin Yang)
    bool getSeenDykLonger() const;
    void setSeenDykLonger(bool flag);
    bool getSeenDykPowerups() const;
    void setSeenDykPowerups(bool flag);
    bool alreadyShowedPowerupUnlockedCongrats(int powerupType) const;
    void setAlreadyShowedPowerupUnlockedCongrats(int powerupType, bool flag);
    std::int64_t getPowerupReshuffleCount() const;
    std::int64_t getPowerupPopCount() const;
    std::int64_t getPowerupYinyangCount() const;
    void setPowerupReshuffleCount(std::int64_t count, PowerupCountDisplay* button = nullptr);
    void setPowerupPopCount(std::int64_t count, PowerupCountDisplay* button = nullptr);
    void setPowerupYinyangCount(std::int64_t count, PowerupCountDisplay* button = nullptr);
    void awardFreePowerups();
    bool alreadyEarnedPowerupsForFbLogin() const;
    void markAsEarnedPowerupsForFbLogin();

    // Lives
    std::int64_t getLives() const;
    std::int64_t getLivesTimerAnchor() const;
    std::int64_t getMaxLives() const;
    // Seconds for one life to grow back: the setting in minutes, at least one second.
    double getLivesRegrowthSeconds() const;
    void setLives(std::int64_t n);
    void addLives(std::int64_t n);
    void subtractLife();

    // Stages and tickets
    bool isStageUnlocked(int stage);
    void unlockStage(int stage);
    int lowestStageStillLocked();
    // The stages the record holds as opened (with tickets), in order; reading makes no records.
    std::vector<int> stagesOpenedOnRecord() const;
    std::vector<TicketId> getTicketsForStage(int stage);
    void addTicketsToStage(int stage, const TicketId& ticketId);
    int getNumberOfFakeTickets(int stage);
    std::int64_t getNumTicketsRequested(int stage);
    void setNumTicketsRequested(int stage, std::int64_t n);
    std::int64_t getTicketsTimerAnchor(int stage);
    void setTicketsTimerAnchor(int stage, std::int64_t time);

    // Game network
    static constexpr const char* kDesktopTotalStarsLeaderboard = "TOTAL_STARS";
    // The total-stars leaderboard of this platform's network (empty: none configured).
    std::string totalStarsLeaderboardId() const;
    void reportTotalStarsToGameNetwork();
    void reportCompletedStagesToGameNetwork();
    void reportEarnedStarsToGameNetwork();
    // Everything the player already holds, for a network just signed in to.
    void reportAllToGameNetwork();

    // The record as held.
    nlohmann::json snapshot() const { return record_; }

private:
    void completeRecord();
    void tickLivesClock();
    void save() const;
    // The wall clock as a time; nothing (and one log line) while it reads no real time.
    std::optional<std::int64_t> now() const;
    std::int64_t whole(const char* key, std::int64_t fallback = 0) const;
    bool flag(const char* key) const;
    void setPowerupCount(const char* key, std::int64_t count, PowerupCountDisplay* button);
    nlohmann::json& stageRecord(int stage);
    nlohmann::json& tickets(int stage);
    std::optional<std::string> stageAchievementId(std::int64_t stage) const;

    MetaContext& app_;
    nlohmann::json record_ = nlohmann::json::object();
    bool loaded_ = false;
    engine::TimerHandle completion_;
    engine::TimerHandle livesClock_;
    bool reportedEarlierStages_ = false;
    int starsReportedComplete_ = 0;  // the highest star threshold reported complete in this run
    mutable bool warnedAboutClock_ = false;
};

}  // namespace glimmerly
