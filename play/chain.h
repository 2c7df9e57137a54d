#pragma once

// The chain the finger draws on the board: the dots joined so far, the connector to the
// finger, whether it closed a loop, and the touch that draws it. The dots, the board
// work and the play scene all share this one record.

#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "engine/display.h"
#include "engine/geometry.h"

namespace glimmerly {

struct PlayContext;
class Connector;
class Dot;

class Chain {
public:
    explicit Chain(PlayContext& app);

    // The dots joined so far, in order; a dot is listed twice
    // once the chain has run into it again.
    std::vector<std::shared_ptr<Dot>> dots;
    // Set by the finger-lift step for a loop.
    bool isCompleteCircuit = false;

    bool empty() const { return dots.empty(); }
    bool contains(const Dot& dot) const;

    // A very fast new touch can begin before the old chain is consumed and mix its first
    // dot into it: a repeat among the first four entries gives it away.
    bool isMixedUp() const;
    // Whether the chain, as drawn so far, has run into one of its dots again.
    bool closesLoop() const;
    // Whether the chain ran into one of its dots again; sets and returns isCompleteCircuit.
    bool judgeLoop();
    // The cells of the chain's dots, in order, as the board's rules take a chain.
    std::vector<int> cells() const;

    // The touch that draws the chain. While one finger's touch holds the board, the board
    // turns away every touch of another finger, to its end: a palm brushing the screen
    // must not cost the chain. Asked by each dot and by the background for every phase,
    // with the same answer for one event.
    bool takesTouch(const engine::TouchEvent& event);
    // A touch began on the board and has not ended.
    bool held() const { return holder_.has_value(); }
    // A touch of this finger began on the board; release: it ended.
    void hold(int finger) { holder_ = finger; }
    void release() { holder_.reset(); }

    // Replaces the connector from the last dot to the finger.
    void drawToFinger(engine::Point finger);
    // Empties the chain: every connector goes, the finger's too, and the loop flag is cleared.
    void clear();
    // clear(), and the touches on the board are forgotten: for a new board.
    void reset();

private:
    PlayContext& app_;
    std::weak_ptr<Connector> fingerLine_;
    std::optional<int> holder_;  // the finger whose touch holds the board
    std::set<int> turnedAway_;   // fingers whose touches the board ignores until they end
};

}  // namespace glimmerly
