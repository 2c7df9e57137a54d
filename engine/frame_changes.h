#pragma once

// What a frame changes on screen against the frame kept from before: the box of pixels
// to draw again, so a window where little moves redraws little. A draw that only moved
// by less than a pixel, or faded by less than the smallest visible step, does not call for
// a frame of its own: it is drawn where it stands with the next change that does; one
// over most of the screen waits a little longer.

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/geometry.h"

namespace engine {

// One draw of a frame as the comparison sees it.
struct DrawLook {
    std::uint64_t what = 0;  // everything it shows apart from where and how opaque
    std::uint64_t whole = 0; // with where and how opaque
    Affine place;            // content box to pixels
    Bounds box;              // in content units
    float alpha = 1;
    SDL_Rect reach{};        // every pixel it can touch
};

class FrameChanges {
public:
    // Moves under a pixel and fades under two 255ths are slight. A draw over most of the
    // screen (a turning backdrop) costs a whole frame to move: under two pixels it waits.
    static constexpr float kSlightestMove = 1, kSlightestBroadMove = 2, kSlightestFade = 2.0f / 255;
    // A draw whose reach covers this share of the screen or more is broad.
    static bool broad(const SDL_Rect& reach, const SDL_Rect& screen);

    // The pixels that differ from the frame kept (within `screen`; an empty box when the
    // change is all off screen): nothing when no draw changed by more than a slight amount;
    // the whole screen when there is no kept frame.
    std::optional<SDL_Rect> changed(const std::vector<DrawLook>& frame, const SDL_Rect& screen) const;
    // How far a draw's pixels moved at most, over the part of it that can be on screen.
    static float farthestMove(const DrawLook& before, const DrawLook& now, const SDL_Rect& screen);
    // The frame is now the one kept.
    void keep(std::vector<DrawLook>& frame) { kept_.swap(frame); valid_ = true; }
    // No frame is kept: the next one is drawn whole.
    void forget() { valid_ = false; }
    bool keeps() const { return valid_; }
    // The draws of the frame kept, in the order drawn.
    std::vector<DrawLook>& keptLooks() { return kept_; }

private:
    std::vector<DrawLook> kept_;
    bool valid_ = false;
};

}  // namespace engine
