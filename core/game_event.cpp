/*
 * Builds the three kinds of event record, turns a record into JSON, and passes records to
 * listeners. A field that was not set stays out of the JSON, so a reader can tell "absent" from
 * zero. The dispatcher shares its entry list with the subscriptions, which hold it weakly and find
 * their entry by id, so a subscription that outlives the dispatcher has nothing left to undo.
 */
#include "core/game_event.h"

#include <algorithm>
#include <utility>

namespace glimmerly {

namespace {

constexpr int kClockTick = -1;

template <class T>
void putIf(nlohmann::json& out, const char* key, const std::optional<T>& value) {
    if (value) out[key] = *value;
}

// PieceRefs needs its own conversion; for such an argument this plain overload wins over the
// template.
void putIf(nlohmann::json& out, const char* key, const std::optional<PieceRefs>& pieces) {
    if (pieces) out[key] = toJson(*pieces);
}

}  // namespace

nlohmann::json toJson(const PieceRefs& pieces) {
    // Starting from an array makes an empty list come out as [] and not as null.
    nlohmann::json list = nlohmann::json::array();
    for (const auto& piece : pieces) list.push_back({{"index", piece.index}, {"type", piece.type}});
    return list;
}

// The event ----------------------------------------------------------------------------

GameEvent GameEvent::ofChain(const ChainMove& move) {
    GameEvent event;
    event.color = move.color;
    event.chainLength = move.chainLength;
    event.points = move.points;
    // The chain costs one move, less what the loop gave back: movesBack 0 gives -1, and 1 gives 0.
    event.moves = -1 + move.movesBack;
    event.time = move.bonusTime;
    event.bonustime = move.bonusTime;
    if (move.loop) event.loops = 1;
    event.chains = 1;
    event.dots = move.dots;
    event.bubbles = move.bubbles;
    if (move.deadlocked) event.deadlocks = 1;
    event.chainWidth = move.chainWidth;
    event.chainHeight = move.chainHeight;
    event.captured = move.captured;
    event.drops = move.drops;
    return event;
}

GameEvent GameEvent::ofPop(int color, bool bubbleBurst, PieceRefs drops) {
    GameEvent event;
    event.color = color;
    event.chainLength = 1;
    event.points = 1;
    event.dots = 1;
    if (bubbleBurst) event.bubbles = 1;
    event.drops = std::move(drops);
    return event;
}

GameEvent GameEvent::clockTick() {
    GameEvent event;
    event.time = kClockTick;
    return event;
}

nlohmann::json GameEvent::toJson() const {
    nlohmann::json out = {{"name", "gameEvent"}};
    putIf(out, "color", color);
    putIf(out, "chainLength", chainLength);
    putIf(out, "points", points);
    putIf(out, "moves", moves);
    putIf(out, "time", time);
    putIf(out, "bonustime", bonustime);
    putIf(out, "loops", loops);
    putIf(out, "chains", chains);
    putIf(out, "dots", dots);
    putIf(out, "bubbles", bubbles);
    putIf(out, "deadlocks", deadlocks);
    putIf(out, "chainWidth", chainWidth);
    putIf(out, "chainHeight", chainHeight);
    putIf(out, "captured", captured);
    putIf(out, "drops", drops);
    return out;
}

// The dispatcher -------------------------------------------------------------------------

struct GameEvents::Subscription::Entries {
    struct Entry {
        std::uint64_t id;
        Listener listener;
        bool listening = true;
    };
    std::vector<std::shared_ptr<Entry>> list;

    void drop(std::uint64_t id) {
        auto it = std::find_if(list.begin(), list.end(), [id](const auto& entry) { return entry->id == id; });
        if (it == list.end()) return;
        (*it)->listening = false;
        list.erase(it);
    }
};

GameEvents::Subscription::Subscription(Subscription&& other) noexcept
    : entries_(std::move(other.entries_)), id_(std::exchange(other.id_, 0)) {}

GameEvents::Subscription& GameEvents::Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        // The old listener is dropped before the new one is taken over. Without the self check,
        // this reset would end the very subscription being kept.
        reset();
        entries_ = std::move(other.entries_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

GameEvents::Subscription::~Subscription() { reset(); }

void GameEvents::Subscription::reset() {
    // Id 0 marks an empty subscription; real ids start at 1. A moved-from subscription therefore
    // drops nothing.
    if (auto entries = entries_.lock(); entries && id_ != 0) entries->drop(id_);
    entries_.reset();
    id_ = 0;
}

GameEvents::GameEvents() : entries_(std::make_shared<Subscription::Entries>()) {}

GameEvents::~GameEvents() = default;

GameEvents::Subscription GameEvents::listen(Listener listener) {
    const auto id = next_++;
    using Entry = Subscription::Entries::Entry;
    entries_->list.push_back(std::make_shared<Entry>(Entry{id, std::move(listener)}));
    return {entries_, id};
}

void GameEvents::dispatch(const GameEvent& event) {
    // A copy, so that listeners may come and go while the event goes round.
    const auto listeners = entries_->list;
    // The flag is read just before the call. The copied pointers also keep a listener alive when
    // it drops itself while running.
    for (const auto& entry : listeners)
        if (entry->listening) entry->listener(event);
}

std::size_t GameEvents::numListeners() const { return entries_->list.size(); }

}  // namespace glimmerly
