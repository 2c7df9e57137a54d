#pragma once

// Bubbles: sit under the dot of a cell, turn slowly and pop layer by layer as the
// dot above them is cleared. One or two layers.

#include <memory>
#include <vector>

#include "engine/display.h"
#include "engine/timer.h"
#include "play/board_piece.h"
#include "play/cell_registry.h"
#include "play/empty.h"

namespace glimmerly {

struct PlayContext;
class BubbleModule;

class Bubble : public BoardPiece {
public:
    static constexpr int kMaxThickness = 2;
    static constexpr double kTurnEveryMs = 50;
    static constexpr double kGhostTime = 2000;

    int thickness = 0;
    int rotationStep = 0;  // degrees per turn, fixed at creation

    void incrementThickness();
    // True when the bubble is gone (one bubble popped).
    bool decrementThickness();
    void remove(double time);
    const std::shared_ptr<engine::Image>& image() const { return image_; }

private:
    template <class T, class... Args>
    friend std::shared_ptr<T> makePiece(engine::Group&, Args&&...);
    friend class BubbleModule;
    explicit Bubble(BubbleModule& module) : module_(module) {}
    void showLook();
    void floatGhost();
    BubbleModule& module_;
    std::shared_ptr<engine::Image> image_;
    engine::TimerHandle turning_;
};

class BubbleModule {
public:
    explicit BubbleModule(PlayContext& app);

    CellRegistry<Bubble> bubbles;

    std::shared_ptr<Bubble> create(engine::Group& boardGroup, const CellSpec& spec);
    std::shared_ptr<Bubble> getBubble(int column, int row) const;
    void remove_all(double time);
    std::vector<std::shared_ptr<Bubble>> bubblesInIndexOrder() const { return bubbles.inIndexOrder(); }

private:
    friend class Bubble;
    PlayContext& app_;
};

}  // namespace glimmerly
