#include "play/chain.h"

#include <algorithm>

#include "core/board_state.h"
#include "play/dot.h"
#include "play/line.h"
#include "play/play_context.h"

namespace glimmerly {

namespace {
// A loop needs four entries before it can run into a dot again.
constexpr std::size_t kShortestLoopStart = 4;
}  // namespace

Chain::Chain(PlayContext& app) : app_(app) {}

bool Chain::contains(const Dot& dot) const {
    return std::any_of(dots.begin(), dots.end(), [&](const std::shared_ptr<Dot>& d) { return d.get() == &dot; });
}

bool Chain::isMixedUp() const {
    const std::size_t checked = std::min(dots.size(), kShortestLoopStart);
    for (std::size_t k = 1; k < checked; ++k)
        for (std::size_t j = 0; j < k; ++j)
            if (dots[k] == dots[j]) return true;
    return false;
}

bool Chain::closesLoop() const { return glimmerly::isCompleteCircuit(cells()); }

bool Chain::judgeLoop() {
    isCompleteCircuit = closesLoop();
    return isCompleteCircuit;
}

std::vector<int> Chain::cells() const {
    std::vector<int> cells;
    cells.reserve(dots.size());
    for (const auto& dot : dots) cells.push_back(dot->index);
    return cells;
}

bool Chain::takesTouch(const engine::TouchEvent& event) {
    const bool began = event.phase == engine::TouchPhase::began;
    // A finger that begins again has ended its last touch, whether the board saw it or not.
    if (began) turnedAway_.erase(event.id);
    if (turnedAway_.contains(event.id)) {
        if (event.phase == engine::TouchPhase::ended || event.phase == engine::TouchPhase::cancelled)
            turnedAway_.erase(event.id);
        return false;
    }
    if (!holder_ || *holder_ == event.id) return true;
    if (began) turnedAway_.insert(event.id);
    return false;
}

void Chain::drawToFinger(engine::Point finger) {
    if (auto line = fingerLine_.lock()) line->remove();
    fingerLine_.reset();
    auto group = app_.dot->disgroupLines.lock();
    if (dots.empty() || !group) return;
    LineOptions options;
    options.startDot = dots.back();
    options.endPoint = finger;
    fingerLine_ = app_.line->create(*group, options);
}

void Chain::clear() {
    // The finger's connector is registered like every other, so this takes it too.
    app_.line->removeAll();
    fingerLine_.reset();
    dots.clear();
    isCompleteCircuit = false;
    if (app_.dot) app_.dot->showChain(*this);
}

void Chain::reset() {
    clear();
    holder_.reset();
    turnedAway_.clear();
}

}  // namespace glimmerly
