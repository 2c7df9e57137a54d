#pragma once

// The level leaderboards on the game's server: a new best score reported (with the
// check fields the server mixes again, and only a score the game itself vouched for),
// and the global and friends lists of a level fetched. What the server answers is read
// as untrusted: an answer that names another level than the one asked for is left out
// whole, entries without a user id or with a negative score are left out, a player
// listed twice keeps the first place, names lose their control characters and are cut,
// and a list is cut to what a strip can show; each left-out part is logged.

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace glimmerly {

struct SocialContext;

struct LeaderboardEntry {
    std::string uid;
    std::string name;
    std::int64_t scorePoints = 0;
    bool operator==(const LeaderboardEntry&) const = default;
};

// A good answer of the server, its lists in rank order.
struct Leaderboard {
    std::string levelId;
    std::vector<LeaderboardEntry> global, friends;
};

class FbLeaderboard {
public:
    static constexpr std::size_t kMaxEntries = 100;    // of a list; the server sends 25 best
    static constexpr std::size_t kMaxNameLength = 64;  // characters
    static constexpr double kToastMs = 2000;
    static constexpr double kMaxToastMs = 10000;
    static constexpr std::size_t kMaxToastLength = 140;  // characters of the server's toast

    explicit FbLeaderboard(SocialContext& app);

    // The sound part of one list of an answer; what was left out is logged under `what`.
    static std::vector<LeaderboardEntry> readEntries(const nlohmann::json& list, const std::string& what);

    // The score that was really played on that level: the one report that may go out.
    void vouchForScore(const std::string& levelId, std::int64_t scorePoints);
    // scoreTime in seconds; onDone runs when the answer (or a network error) comes. Without
    // a Facebook user id nothing is sent and onDone never runs.
    void reportScore(const std::string& levelId, std::int64_t scorePoints, double scoreTime, int stars,
                     std::function<void()> onDone);
    // Fetches the leaderboard of levelId; callbackGetLeaderboard runs with the answer,
    // or with nothing after a network error (logged with its reason), an undecodable
    // answer or a refusal.
    void getLeaderboard();

    std::string levelId = "test";
    std::int64_t currenttime = -99;
    double leaderboardTimeFetched = -99;
    std::function<void(const std::optional<Leaderboard>& answer)> callbackGetLeaderboard;

private:
    struct Voucher {
        std::string levelId;
        std::int64_t scorePoints = 0;
    };
    void keepTime(const nlohmann::json& answer);
    void onReportAnswer(const nlohmann::json& answer);
    std::optional<Leaderboard> onLeaderboardAnswer(const nlohmann::json& answer, const std::string& asked);

    SocialContext& app_;
    std::function<void()> onReportDone_;
    std::optional<Voucher> voucher_;
    std::mt19937 checkRandom_{std::random_device{}()};  // the report's r, apart from the gameplay's
};

}  // namespace glimmerly
