#pragma once

// When to ask the player to rate the game. The prompt itself comes with sharing; until
// then NeverAskRating stands in and never asks.

namespace glimmerly {

class Rating {
public:
    virtual ~Rating() = default;
    // True when it showed the rating prompt.
    virtual bool checkforRatingPopup() = 0;
};

class NeverAskRating final : public Rating {
public:
    bool checkforRatingPopup() override { return false; }
};

}  // namespace glimmerly
