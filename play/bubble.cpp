/*
 * Draws a bubble whose size and opacity show how many layers are left. Each lost layer sends a
 * loose ghost copy drifting upwards, and the last one takes the bubble off the board as well. A
 * timer turns the bubble from its creation until its removal, unless motion is calm.
 */
#include "play/bubble.h"

#include <cmath>
#include <random>

#include "engine/transition.h"
#include "lib/utils.h"
#include "play/gameplay_utils.h"
#include "play/play_context.h"

namespace glimmerly {

namespace {

constexpr const char* kImage = "images/bubble.png";
constexpr float kGhostAlpha = 0.5f;

int randomBetween(std::mt19937& random, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
}

}  // namespace

void Bubble::showLook() {
    // Two layers look solid and slightly larger than the cell. One layer is smaller and about 71%
    // opaque, so the dot's surroundings show through.
    if (thickness >= 2) {
        alpha = 1;
        xScale = yScale = 1.08f;
    } else {
        alpha = static_cast<float>(std::sqrt(0.5));
        xScale = yScale = 0.95f;
    }
}

void Bubble::incrementThickness() {
    addLayer(module_.app(), *this, thickness, kMaxThickness, "bubble");
    showLook();
}

void Bubble::floatGhost() {
    // The ghost goes into the bubble's parent, not into the bubble, so it drifts on for its two
    // seconds after the bubble itself has gone.
    auto* board = parent();
    if (!board) return;
    auto& random = module_.app().cosmeticRandom;
    float size = module_.app().gameplayUtils->dotSize();
    auto ghost = engine::Image::create(board, {kImage, engine::BaseDir::resources, size, size});
    ghost->x = x;
    ghost->y = y;
    ghost->rotation = rotation;
    ghost->alpha = kGhostAlpha;
    engine::TransitionOptions drift;
    drift.x = x + static_cast<float>(randomBetween(random, -100, 100));
    drift.y = y - 300;
    drift.xScale = drift.yScale = 0.7f;
    drift.rotation = static_cast<float>(randomBetween(random, -180, 180));
    drift.alpha = 0.75f;
    drift.time = kGhostTime;
    engine::transition::toThenRemove(ghost, drift);
}

bool Bubble::decrementThickness() {
    // The ghost copies the bubble's place, angle and parent, so it has to start before remove(0)
    // takes the bubble off the screen.
    floatGhost();
    --thickness;
    if (thickness <= 0) {
        remove(0);
        return true;
    }
    showLook();
    return false;
}

void Bubble::remove(double time) {
    if (!leaveRegistry()) return;
    // Stops the turning before the fade, so the bubble fades at a fixed angle.
    turning_.cancel();
    fadeOutAndRemove(time, 0);
}

std::shared_ptr<Bubble> BubbleModule::create(engine::Group& boardGroup, const CellSpec& spec) {
    auto bubble = place(boardGroup, spec.index);
    float size = app_.gameplayUtils->dotSize();
    bubble->image_ = engine::Image::create(bubble.get(), {kImage, engine::BaseDir::resources, size, size});
    auto& random = app_.cosmeticRandom;
    bubble->rotation = static_cast<float>(randomBetween(random, 0, 360));
    bubble->rotationStep = randomBetween(random, -3, 2);
    // Moves 0, 1 and 2 up to 1, 2 and 3, so a step of 0, which would not turn, cannot occur and
    // each remaining step is equally likely.
    if (bubble->rotationStep >= 0) ++bubble->rotationStep;  // -3..3 without 0
    bubble->showLook();
    Bubble* raw = bubble.get();
    // With calm motion bubbles stand still.
    if (!app_.utils->motionIsCalm()) {
        bubble->turning_ = engine::timer::performWithDelay(
            Bubble::kTurnEveryMs, [raw](int) { raw->rotation += static_cast<float>(raw->rotationStep); }, 0,
            bubble->weak());
    }
    return bubble;
}

}  // namespace glimmerly
