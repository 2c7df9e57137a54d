#pragma once

// A prepared picture copied with the fewest blended pixels. SDL's software renderer
// blends a pixel several times slower than it copies one, even a fully opaque pixel,
// while a copy of its own costs little: so a picture is copied as bands of rows, each
// with its opaque middle copied without blending and only its edges blended, and with
// its fully transparent parts left out. The opaque parts have a texture of their own
// (changing a texture's blend mode makes SDL work out its blitter again).

#include <vector>

#include <SDL.h>

namespace engine {

struct CopyRun {
    SDL_Rect part;  // in the picture's pixels
    bool opaque;    // every pixel fully opaque: copied without blending
};

// The runs that together cover every pixel of an ARGB8888 surface that is not fully
// transparent, each pixel once; none for a surface with nothing on it.
std::vector<CopyRun> copyRuns(SDL_Surface* surface);

// A surface's pixels as textures, with the runs to copy them by. Owned by the cache that
// made it, which releases it.
struct PictureRuns {
    SDL_Texture* blended = nullptr;  // the whole picture, blended (also for faded and turned copies)
    SDL_Texture* plain = nullptr;    // its opaque runs' box, copied without blending; null if none
    SDL_Rect plainBox{};             // where that box sits in the picture
    std::vector<CopyRun> runs;
    int w = 0, h = 0;                // the picture's size

    // Null textures when SDL cannot make them.
    static PictureRuns make(SDL_Renderer* sdl, SDL_Surface* surface);
    // Copies the picture unfaded with its top left corner at (x, y).
    void copy(SDL_Renderer* sdl, int x, int y) const;
    void release();
    std::size_t bytes() const;
};

}  // namespace engine
