#pragma once

// Cement blocks: fill a cell, hold up their column and break layer by layer as the
// dots next to them are cleared. One to three layers.

#include <memory>
#include <vector>

#include "engine/display.h"
#include "play/board_piece.h"
#include "play/cell_registry.h"
#include "play/empty.h"

namespace glimmerly {

struct PlayContext;
class BlockModule;

class Block : public BoardPiece {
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
    explicit Block(BlockModule& module) : module_(module) {}
    void showLook();
    BlockModule& module_;
    std::shared_ptr<engine::Sprite> sprite_;
};

class BlockModule {
public:
    explicit BlockModule(PlayContext& app);

    CellRegistry<Block> blocks;

    std::shared_ptr<Block> create(engine::Group& boardGroup, const CellSpec& spec);
    std::shared_ptr<Block> getBlock(int column, int row) const;
    void remove_all(double time);
    std::vector<std::shared_ptr<Block>> blocksInIndexOrder() const { return blocks.inIndexOrder(); }

private:
    friend class Block;
    PlayContext& app_;
};

}  // namespace glimmerly
