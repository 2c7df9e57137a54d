#pragma once

// gameEvent, the one app-wide event of the game: the record of a scored chain, a
// Popper pop or a tick of the game clock, built here and nowhere else, and the
// dispatcher through which the gauges, the objectives and the play scene hear it.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

namespace glimmerly {

// A board piece named by its cell and type: a captured animal or a collected cupcake.
struct PieceRef {
    int index = 0;
    int type = 0;
    bool operator==(const PieceRef&) const = default;
};
using PieceRefs = std::vector<PieceRef>;

template <class Piece>
PieceRefs pieceRefs(const std::vector<std::shared_ptr<Piece>>& pieces) {
    PieceRefs refs;
    refs.reserve(pieces.size());
    for (const auto& piece : pieces) refs.push_back({piece->index, piece->type});
    return refs;
}

// [{"index", "type"}, ...]
nlohmann::json toJson(const PieceRefs& pieces);

// What one finger lift did, as the finger-lift step worked it out.
struct ChainMove {
    int color = 0;        // of the chain's first dot
    int chainLength = 0;  // entries, less one for a loop
    bool loop = false;
    int points = 0;
    double movesBack = 0;  // moves a loop gave back
    double bonusTime = 0;  // seconds a loop added to the clock
    int dots = 0;
    int bubbles = 0;
    int chainWidth = 0, chainHeight = 0;
    bool deadlocked = false;             // the refill left no move
    std::optional<PieceRefs> captured;   // for a loop while animals stood on the board
    PieceRefs drops;
};

// The fields of a gameEvent; an absent field is one the event does not carry.
struct GameEvent {
    std::optional<int> color;
    std::optional<int> chainLength;
    std::optional<int> points;
    std::optional<double> moves;
    std::optional<double> time;
    std::optional<double> bonustime;
    std::optional<int> loops;
    std::optional<int> chains;
    std::optional<int> dots;
    std::optional<int> bubbles;
    std::optional<int> deadlocks;
    std::optional<int> chainWidth;
    std::optional<int> chainHeight;
    std::optional<PieceRefs> captured;
    std::optional<PieceRefs> drops;

    static GameEvent ofChain(const ChainMove& move);
    // A Popper pop costs no move and is no chain.
    static GameEvent ofPop(int color, bool bubbleBurst, PieceRefs drops);
    static GameEvent clockTick();

    // The fields as the game names them, with "name": "gameEvent".
    nlohmann::json toJson() const;
};

// Listeners hear every event synchronously, in the order they started listening.
class GameEvents {
public:
    using Listener = std::function<void(const GameEvent&)>;

    // Listening lasts as long as the subscription; it may be dropped at any time,
    // also while an event is being dispatched or after the dispatcher is gone.
    class Subscription {
    public:
        Subscription() = default;
        Subscription(Subscription&& other) noexcept;
        Subscription& operator=(Subscription&& other) noexcept;
        ~Subscription();
        void reset();
        explicit operator bool() const { return id_ != 0; }

    private:
        friend class GameEvents;
        struct Entries;
        Subscription(std::weak_ptr<Entries> entries, std::uint64_t id) : entries_(std::move(entries)), id_(id) {}
        std::weak_ptr<Entries> entries_;
        std::uint64_t id_ = 0;
    };

    GameEvents();
    ~GameEvents();

    [[nodiscard]] Subscription listen(Listener listener);
    // Listeners added while it runs hear the next event; listeners dropped while it
    // runs hear nothing more.
    void dispatch(const GameEvent& event);
    std::size_t numListeners() const;

private:
    std::shared_ptr<Subscription::Entries> entries_;
    std::uint64_t next_ = 1;
};

}  // namespace glimmerly
