#pragma once

// The dot, the piece the player joins into chains: its picture on its cell, the touch
// handling that builds the chain, its ways off the screen, and the registry of the dots
// on screen. What happens to dots is the board's rules (play/board_state); the dots
// here follow them.

#include <memory>
#include <vector>

#include "engine/display.h"
#include "engine/transition.h"
#include "play/cell_registry.h"

namespace glimmerly {

struct PlayContext;
class Chain;
class Connector;
class DotModule;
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

    // Moves the dot to another cell (the last one is kept for its fall) and re-registers it.
    void setXandY(int cell);
    engine::Point getStageCoords() const;
    void dropFromTop(double delayPerRow, double time);
    void moveFrom(double delay, double time, float fromX, float fromY);
    void growAndShrink();
    void beep();
    void addToSequenceAndBeep();
    // The dot's touch handler; never stops a touch.
    bool touch(const engine::TouchEvent& event);

    // Shrinks away turning by `rotation` degrees.
    void remove(double time, float rotation = 0);
    // Bursts: scales to 5 while fading out (with calm motion, to 1.3), as a wave of its
    // colour with a few sparks flying off (none with calm motion).
    void popAndRemove(double time = 100, bool withSound = false);
    // Its part in the chain being drawn: chained (a glow of its colour under it) and lit
    // (the chain closed a loop of its colour: a glow that pulses while the finger is down).
    void showChainLook(bool chained, bool lit);
    const std::shared_ptr<engine::Image>& chainGlow() const { return chainGlow_; }
    const std::shared_ptr<engine::Image>& loopGlow() const { return loopGlow_; }

    // The image of its colour, and the colour's symbol over it with colour-blind symbols
    // on (null otherwise).
    const std::shared_ptr<engine::Image>& image() const { return image_; }
    const std::shared_ptr<engine::Image>& symbol() const { return symbol_; }

private:
    friend class DotModule;
    Dot(PlayContext& app, int color);
    bool leaveBoard(double time);
    void leaveScreenWith(engine::TransitionOptions options);
    void onMoved();
    void onEnded(const engine::TouchEvent& event);
    void backtrackTo();
    std::shared_ptr<Dot> bridgeableDotInMiddle(const Dot& last) const;
    void firePopperByDoubleTap();
    void burstLook();
    void sparks(engine::Group& layer, engine::Point at);
    std::shared_ptr<Dot> self();

    PlayContext& app_;
    std::shared_ptr<engine::Image> image_, symbol_;
    std::shared_ptr<engine::Image> chainGlow_, loopGlow_;
    engine::TransitionHandle move_;
};

using DotPtr = std::shared_ptr<Dot>;

class DotModule {
public:
    static constexpr double kDropDelayPerRow = 33;
    static constexpr double kFallTime = 300;
    static constexpr double kDropFromTopDelayPerRow = 50;
    static constexpr double kAppearTime = 200;

    explicit DotModule(PlayContext& app);

    CellRegistry<Dot> dots;
    int lastBeepIndex = -1;
    std::weak_ptr<engine::Group> disgroupLines;
    // Where bursts are drawn, above the board and outside its clip; set by the play scene.
    std::weak_ptr<engine::Group> effects;
    // The play scene's Popper button, whose count and shake the dots drive.
    std::weak_ptr<PowerupButtonBox> disobjPowerupPop;

    DotPtr getDot(int column, int row) const;
    int countDots() const { return dots.count(); }
    // A dot of that colour on the cell, listening to touches.
    DotPtr create(engine::Group& group, int cell, int color);
    // The dots in cell-index order.
    std::vector<DotPtr> dotsInIndexOrder() const { return dots.inIndexOrder(); }
    // Every dot shrinks away spinning, one way on odd cells, the other on even ones.
    void removeAll(double time);
    bool enterPopperMode();
    bool exitPopperMode();
    // Every dot shows its part in the chain (Dot::showChainLook); a loop that has just
    // closed rings and flashes along its path.
    void showChain(const Chain& chain);

private:
    void setAlphaOfAllDots(float alpha);
    void flashAlong(const Chain& chain);
    bool loopShown_ = false;
    PlayContext& app_;
};

}  // namespace glimmerly
