/*
 * Checks that a picture cut into rectangles, some copied without blending, looks the same as the
 * whole picture blended once. The pictures are computed from functions of x and y, so a test can
 * ask for any expected pixel again. One test examines the rectangles from copyRuns, the other
 * draws through PictureRuns and compares the result with a plain SDL copy.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/picture_runs.h"

namespace {

using Painter = std::function<Uint32(int x, int y)>;

struct Picture {
    std::string name;
    int w, h;
    Painter paint;
};

// Alpha falls from full to none over the last pixel before the radius, measured from pixel
// centres. With r = 32, the pixel at 0, 31 lies 31.504 from the centre, which gives 0.496 * 255,
// cut to 126. The top byte of rgb must be 0, as alpha is merged into it.
Uint32 disc(int x, int y, float r, Uint32 rgb) {
    float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
    auto a = Uint32(std::clamp(r - d, 0.0f, 1.0f) * 255);
    return a << 24 | rgb;
}

// Between them these have soft and hard edges, empty margins, scattered holes and no ink at all.
// Drawn at 9, 7 on a 320 by 240 target, a picture may be at most 311 by 233, or its clipped part
// would go uncompared.
const Picture kPictures[] = {
    {"soft disc", 64, 64, [](int x, int y) { return disc(x, y, 32, 0x3080FF); }},
    {"ring", 80, 80,
     [](int x, int y) {
         float d = std::hypot(x + 0.5f - 40, y + 0.5f - 40);
         return d > 20 && d < 36 ? 0xFF20C040u : 0u;
     }},
    {"panel with margins", 120, 90,
     [](int x, int y) {
         // The panel is 108 by 76 with a translucent edge one pixel wide, leaving an opaque middle
         // of 106 by 74.
         bool inside = x >= 6 && x < 114 && y >= 4 && y < 80;
         bool edge = x == 6 || x == 113 || y == 4 || y == 79;
         return !inside ? 0u : edge ? 0x80FFFFFFu : 0xFFFFFFFFu;
     }},
    {"translucent throughout", 40, 30, [](int, int) { return 0x80FF0000u; }},
    {"opaque throughout", 300, 200, [](int x, int y) { return 0xFF000000u | Uint32(x) << 8 | Uint32(y); }},
    {"holes in an opaque middle", 100, 100,
     [](int x, int y) { return (x * 7 + y * 13) % 29 == 0 ? 0x40FFFFFFu : 0xFF804020u; }},
    {"nothing on it", 20, 20, [](int, int) { return 0u; }},
};

// The caller frees the surface. The pitch is in bytes, hence the division by 4 to step in 32-bit
// pixels.
SDL_Surface* make(const Picture& picture) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, picture.w, picture.h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < picture.h; ++y)
        for (int x = 0; x < picture.w; ++x) static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] = picture.paint(x, y);
    return s;
}

// A target with a pattern under the picture, so a pixel blended twice or not at all shows.
SDL_Surface* target() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 320, 240, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] = 0xFF000000u | Uint32(x * 3 % 256) << 16 | Uint32(y);
    return s;
}

TEST(PictureRuns, CoverEveryInkedPixelOnceAndCopyWithoutBlendingOnlyOpaqueOnes) {
    for (const Picture& picture : kPictures) {
        SCOPED_TRACE(picture.name);
        SDL_Surface* s = make(picture);
        std::vector<int> covered(picture.w * picture.h, 0);
        for (const engine::CopyRun& run : engine::copyRuns(s))
            for (int y = run.part.y; y < run.part.y + run.part.h; ++y)
                for (int x = run.part.x; x < run.part.x + run.part.w; ++x) {
                    // The bounds are asserted before the counter is touched, so a run outside the
                    // picture ends the test instead of writing past the vector.
                    ASSERT_TRUE(x >= 0 && y >= 0 && x < picture.w && y < picture.h);
                    ++covered[y * picture.w + x];
                    // A single pixel with alpha below 255 in an opaque run would replace the
                    // background instead of mixing with it.
                    if (run.opaque) {
                        ASSERT_EQ(picture.paint(x, y) >> 24, 0xFFu) << x << "," << y;
                    }
                }
        for (int y = 0; y < picture.h; ++y)
            for (int x = 0; x < picture.w; ++x) {
                // A transparent pixel may lie inside a run (blending it changes nothing).
                bool inked = picture.paint(x, y) >> 24 != 0;
                int times = covered[y * picture.w + x];
                ASSERT_TRUE(inked ? times == 1 : times <= 1) << x << "," << y << " copied " << times << " times";
            }
        SDL_FreeSurface(s);
    }
}

TEST(PictureRuns, CopyLooksExactlyAsOneBlendedCopy) {
    for (const Picture& picture : kPictures) {
        SCOPED_TRACE(picture.name);
        SDL_Surface* s = make(picture);
        SDL_Surface* byRuns = target();
        SDL_Surface* whole = target();
        // A texture belongs to the renderer that made it, so each target gets its own renderer and
        // its own textures.
        SDL_Renderer* runsRenderer = SDL_CreateSoftwareRenderer(byRuns);
        SDL_Renderer* wholeRenderer = SDL_CreateSoftwareRenderer(whole);

        engine::PictureRuns runs = engine::PictureRuns::make(runsRenderer, s);
        ASSERT_NE(runs.blended, nullptr);
        runs.copy(runsRenderer, 9, 7);
        // SDL may queue drawing commands; presenting carries them out before the surface's pixels
        // are read.
        SDL_RenderPresent(runsRenderer);
        SDL_Texture* texture = SDL_CreateTextureFromSurface(wholeRenderer, s);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_Rect to{9, 7, picture.w, picture.h};
        SDL_RenderCopy(wholeRenderer, texture, nullptr, &to);
        SDL_RenderPresent(wholeRenderer);

        int differing = 0;
        // Differences are counted, so a bad copy gives one failure with a number instead of
        // thousands.
        for (int y = 0; y < byRuns->h; ++y)
            for (int x = 0; x < byRuns->w; ++x)
                differing += static_cast<Uint32*>(byRuns->pixels)[y * byRuns->pitch / 4 + x] !=
                             static_cast<Uint32*>(whole->pixels)[y * whole->pitch / 4 + x];
        EXPECT_EQ(differing, 0);

        // The runs give up their textures while their renderer still exists. The target surfaces
        // go after the renderers that draw into them.
        runs.release();
        SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(runsRenderer);
        SDL_DestroyRenderer(wholeRenderer);
        SDL_FreeSurface(byRuns);
        SDL_FreeSurface(whole);
        SDL_FreeSurface(s);
    }
}

}  // namespace
