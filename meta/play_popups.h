#pragma once

// The two popups the play scene opens, as it knows them: the out-of-lives popup when a
// level would start without a life, and the result popup when a level has been decided.
// The screens provide both.

#include <functional>

#include "core/level_outcome.h"
#include "lib/popups.h"

namespace engine {
class Group;
}

namespace glimmerly {

class OutOfLivesPopup {
public:
    virtual ~OutOfLivesPopup() = default;
    // Opens the popup over parent (the stage when null) and returns it.
    virtual PopupPtr show(engine::Group* parent) = 0;
};

class ResultPopup {
public:
    virtual ~ResultPopup() = default;
    // Opens the recorded outcome of the current level over parent; the actions are what
    // its Retry, Next and Close do (Close also for the back key).
    virtual PopupPtr showResult(engine::Group* parent, const LevelOutcome& outcome, std::function<void()> onRetry,
                                std::function<void()> onNext, std::function<void()> onClose) = 0;
};

}  // namespace glimmerly
