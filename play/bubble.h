#pragma once

// Bubbles: sit under the dot of a cell, turn slowly and pop layer by layer as the
// dot above them is cleared. One or two layers.

#include <memory>
#include <vector>

#include "engine/display.h"
#include "engine/timer.h"
#include "play/empty.h"
#include "play/piece_module.h"

namespace glimmerly {

class BubbleModule;

class Bubble : public PieceOf<Bubble> {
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
    explicit Bubble(PieceModule<Bubble>& module) : PieceOf(module) {}
    void showLook();
    void floatGhost();
    std::shared_ptr<engine::Image> image_;
    engine::TimerHandle turning_;
};

class BubbleModule : public LayeredPieceModule<Bubble, BubbleModule> {
public:
    static constexpr PieceKind kKind = PieceKind::bubble;
    using LayeredPieceModule::LayeredPieceModule;

    std::shared_ptr<Bubble> create(engine::Group& boardGroup, const CellSpec& spec);

    PieceKind kind() const override { return kKind; }
    AtTheEnd atTheEnd() const override { return AtTheEnd::withTheObstacles; }
    const char* snapshotName() const override { return "bubbles"; }
};

}  // namespace glimmerly
