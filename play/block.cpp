/*
 * Shows a block's thickness as a sprite sequence and, when the last layer goes, plays the breaking
 * frames while the block fades out.
 */
#include "play/block.h"

#include "lib/sounds.h"
#include "play/gameplay_utils.h"
#include "play/play_context.h"

namespace glimmerly {

namespace {

constexpr float kFadedAlpha = 0.05f;

const engine::ImageSheet kSheet{"images/block.png", static_cast<int>(Block::kFrameSize),
                                static_cast<int>(Block::kFrameSize), Block::kFrames};

// Thickness 3, 2 and 1 are still frames 1, 2 and 3; "level0" is the break, the remaining 10 - 3 =
// 7 frames from frame 4 on.
std::vector<engine::SpriteSequence> sequences() {
    return {{"level3", 1, 1, 0, 1},
            {"level2", 2, 1, 0, 1},
            {"level1", 3, 1, 0, 1},
            {"level0", 4, Block::kFrames - 3, Block::kBreakTime, 1}};
}

}  // namespace

void Block::showLook() {
    sprite_->setSequence("level" + std::to_string(std::max(thickness, 0)));
    sprite_->play();
}

void Block::incrementThickness() {
    addLayer(module_.app(), *this, thickness, kMaxThickness, "block");
    showLook();
}

// From thickness 1 the count drops to 0, "level0" starts, and the 400 ms fade outlasts the 300 ms
// break.
bool Block::decrementThickness() {
    module_.app().sounds->play("block_break", 3);
    --thickness;
    showLook();
    if (thickness > 0) return false;
    remove(kFadeTime);
    return true;
}

void Block::remove(double time) {
    // Only a block that was still registered fades.
    if (leaveRegistry()) fadeOutAndRemove(time, kFadedAlpha);
}

std::shared_ptr<Block> BlockModule::create(engine::Group& boardGroup, const CellSpec& spec) {
    auto block = place(boardGroup, spec.index);
    float size = app_.gameplayUtils->dotSize();
    block->sprite_ = engine::Sprite::create(block.get(), kSheet, sequences());
    block->sprite_->w = size;
    block->sprite_->h = size;
    block->sprite_->setFrame(1);
    return block;
}

}  // namespace glimmerly
