#pragma once

// Cement blocks: fill a cell, hold up their column and break layer by layer as the
// dots next to them are cleared. One to three layers.

#include <memory>
#include <vector>

#include "engine/display.h"
#include "play/empty.h"
#include "play/piece_module.h"

namespace glimmerly {

class BlockModule;

class Block : public PieceOf<Block> {
public:
    static constexpr int kMaxThickness = 3;
    static constexpr float kFrameSize = 192;
    static constexpr int kFrames = 10;
    static constexpr double kBreakTime = 300;
    static constexpr double kFadeTime = 400;

    int thickness = 0;

    void incrementThickness();
    // True when the block is gone.
    bool decrementThickness();
    void remove(double time);
    const std::shared_ptr<engine::Sprite>& sprite() const { return sprite_; }

private:
    template <class T, class... Args>
    friend std::shared_ptr<T> makePiece(engine::Group&, Args&&...);
    friend class BlockModule;
    explicit Block(PieceModule<Block>& module) : PieceOf(module) {}
    void showLook();
    std::shared_ptr<engine::Sprite> sprite_;
};

class BlockModule : public LayeredPieceModule<Block, BlockModule> {
public:
    static constexpr PieceKind kKind = PieceKind::block;
    using LayeredPieceModule::LayeredPieceModule;

    std::shared_ptr<Block> create(engine::Group& boardGroup, const CellSpec& spec);

    PieceKind kind() const override { return kKind; }
    AtTheEnd atTheEnd() const override { return AtTheEnd::stays; }
    const char* snapshotName() const override { return "blocks"; }
};

}  // namespace glimmerly
