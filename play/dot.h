#pragma once

// The dot, the piece the player joins into chains, its registry and the board work
// done with it: chain touches on dots, clearing, falling, refilling, deadlock and the
// board powers of the three powerups.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/display.h"
#include "engine/transition.h"
#include "play/cell_registry.h"

namespace glimmerly {

class App;
class Connector;
class DotModule;
class DropObj;
class PowerupButtonBox;

class Dot : public engine::Group {
public:
    static constexpr double kDoubleTapMs = 300;
    static constexpr float kTapSlop = 12;

    int column = 0, row = 0, index = 0;
    int oldIndex = 0, oldColumn = 0, oldRow = 0;
    float oldX = 0, oldY = 0;
    int color = 0;
    // Set when the dot is on its way out (the `removed` mark); it then ignores touches.
    bool removing = false;
    // The connector leaving this dot towards the dot joined after it.
    std::weak_ptr<Connector> line;
    double lastTouchBegan = 0, previousTouchBegan = 0;
    float beganX = -1, beganY = -1;
    float previousTouchSequenceMovement = 0;
    int numberOfTimesInSequence = 0;

    // Places the dot (moving down past cells that cannot hold one) and re-registers it.
    void setXandY(int column, int row);
    engine::Point getStageCoords() const;
    void dropFromTop(double delayPerRow, double time);
    void moveFrom(double delay, double time, float fromX, float fromY);
    bool isIsolated() const;
    void growAndShrink();
    void beep();
    void addToSequenceAndBeep();
    // The dot's touch handler; never stops a touch.
    bool touch(const engine::TouchEvent& event);

    // Shrinks away turning by `rotation` degrees.
    void remove(double time, float rotation = 0);
    // Bursts: scales to 5 while fading out.
    void popAndRemove(double time = 100, bool withSound = false);
    // The Popper's effect: burst, fall, refill and one gameEvent.
    void pop(double time);

    // The image of its colour (for tests and the snapshot).
    const std::shared_ptr<engine::Image>& image() const { return image_; }

private:
    friend class DotModule;
    Dot(App& app, int color);
    bool leaveBoard(double time);
    void leaveScreenWith(engine::TransitionOptions options);
    void onMoved();
    void onEnded(const engine::TouchEvent& event);
    void backtrackTo();
    std::shared_ptr<Dot> bridgeableDotInMiddle(const Dot& last) const;
    void firePopperByDoubleTap();
    std::shared_ptr<Dot> self();

    App& app_;
    std::shared_ptr<engine::Image> image_;
    engine::TransitionHandle move_;
};

using DotPtr = std::shared_ptr<Dot>;

struct DotOptions {
    int column = 0;
    int row = 0;
    std::optional<int> colorToExclude;
};

// What a clearing took off the board.
struct RemovalCount {
    int dots = 0;
    int bubbles = 0;  // bubbles whose last layer went
};

// The chain's bounding box.
struct SequenceDimensions {
    int width = 0, height = 0;
    int minColumn = 0, maxColumn = 0, minRow = 0, maxRow = 0;
};

class DotModule {
public:
    static constexpr double kDropDelayPerRow = 33;
    static constexpr double kFallTime = 300;
    static constexpr double kAutoReshuffleDelay = 600;

    explicit DotModule(App& app);

    CellRegistry<Dot> dots;
    int lastBeepIndex = -1;
    std::optional<std::array<int, 2>> yinyang_colors;
    std::weak_ptr<engine::Group> disgroup_lines;
    // The play scene's Popper button, whose count and shake the dots drive.
    std::weak_ptr<PowerupButtonBox> disobj_powerup_pop;

    DotPtr getDot(int column, int row) const;
    int countDots() const { return dots.count(); }
    DotPtr getRandomDot() const;
    std::vector<DotPtr> getRandomDots(int n) const;
    DotPtr create(engine::Group& group, const DotOptions& options);
    // The dots in cell-index order.
    std::vector<DotPtr> dotsInIndexOrder() const { return dots.inIndexOrder(); }

    // Board work ------------------------------------------------------------------
    void remove_all(double time);
    void break_surrounding_blocks(int column, int row);
    RemovalCount remove_all_of_color(int color, double time);
    RemovalCount remove_all_in_sequence(double time);
    // The cupcakes that reached the bottom in this pass, in the order collected.
    std::vector<std::shared_ptr<DropObj>> dropToFillInGaps();
    // True when the refilled board is deadlocked and a reshuffle has been scheduled.
    bool newDotsToFillInGaps(engine::Group& group, std::optional<int> colorToExclude, bool dropFromTop);
    bool isBoardDeadLocked() const;
    bool reshuffleBoard(engine::Group& group, bool animated);
    void yinYangBoard(engine::Group& group);
    bool enterPopperMode();
    bool exitPopperMode();
    SequenceDimensions getDimensionsOfCurrentSequence() const;
    bool isIndexInsideOfLoop(int index) const;

    // Column counts used by falling and refilling.
    int holesBelow(int column, int row) const;
    int fallDistance(int column, int row) const;

private:
    friend class Dot;
    static constexpr std::uint8_t kUnfillable = 1, kBlock = 2;
    std::vector<std::uint8_t> fixedCells() const;
    int holesBelow(const std::vector<std::uint8_t>& fixed, int column, int row) const;
    int fallDistance(const std::vector<std::uint8_t>& fixed, int column, int row) const;
    bool cellIsHole(int index) const;
    bool fillGaps(engine::Group& group, std::optional<int> colorToExclude, bool dropFromTop, bool wholeBoard);
    // Every dot goes at once, and the chain with them, before a new deal.
    void dealAnew();
    void setAlphaOfAllDots(float alpha);
    App& app_;
};

}  // namespace glimmerly
