#pragma once

// The tutorial pointer: a hand that traces a finger path over the dots of the first
// deal, over and over, until the player touches the board.

#include <memory>
#include <vector>

#include "engine/display.h"
#include "engine/timer.h"
#include "engine/transition.h"

namespace glimmerly {

struct PlayContext;
class Dot;

class TutorialHand {
public:
    static constexpr float kSize = 50;
    static constexpr float kOffset = 5;  // the fingertip stands this far up-left of the dot centre
    static constexpr double kMoveTime = 400;
    static constexpr double kFadeTime = 100;
    static constexpr float kShownAlpha = 0.8f;
    static constexpr double kRestTime = 700;

    ~TutorialHand();
    // Cancels its moves and its repetition and removes it.
    void destroy();
    bool shown() const;
    const std::shared_ptr<engine::Image>& image() const { return image_; }
    // Milliseconds between the starts of two runs.
    double period() const;

private:
    friend class TutorialPointer;
    TutorialHand(PlayContext& app, engine::Group& boardGroup, std::vector<int> path);
    void run();
    void placeAt(const Dot& dot);

    PlayContext& app_;
    std::vector<int> path_;
    std::weak_ptr<Dot> firstDot_;
    std::shared_ptr<engine::Image> image_;
    engine::TimerHandle repeat_;
    std::vector<engine::TransitionHandle> moves_;
};

class TutorialPointer {
public:
    explicit TutorialPointer(PlayContext& app);
    // Makes the pointer for a path of cell indices and starts its first run at once.
    std::shared_ptr<TutorialHand> create(engine::Group& boardGroup, std::vector<int> path);

private:
    PlayContext& app_;
};

}  // namespace glimmerly
