#pragma once

// Textures made once for the way a picture is drawn: cut to its frame, stretched to the
// pixel size it is drawn at, tinted and mirrored. Drawing one is then a plain copy, which
// SDL's software renderer does many times faster than a scaled or colour-modulated one;
// opaque parts are copied without blending (engine/picture_runs).

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <SDL.h>

#include "engine/picture_runs.h"

namespace engine {

struct LoadedImage;

class TextureCache {
public:
    explicit TextureCache(SDL_Renderer* sdl);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    struct Look {
        SDL_Rect src{};        // the part of the picture (a sprite frame, or all of it)
        int w = 0, h = 0;      // drawn size in pixels
        SDL_Color tint{255, 255, 255, 255};
        bool flipX = false, flipY = false;
        bool nearest = false;  // stretched without smoothing (the missing-image checker)
        // The opacity it is drawn at, painted in: SDL copies a picture faded by alpha
        // modulation several times slower than a plain one.
        Uint8 opacity = 255;
        friend bool operator==(const Look& a, const Look& b) {
            return a.src.x == b.src.x && a.src.y == b.src.y && a.src.w == b.src.w && a.src.h == b.src.h &&
                   a.w == b.w && a.h == b.h && a.tint.r == b.tint.r && a.tint.g == b.tint.g &&
                   a.tint.b == b.tint.b && a.flipX == b.flipX && a.flipY == b.flipY && a.nearest == b.nearest &&
                   a.opacity == b.opacity;
        }
    };

    // What a drawer keeps of the variant it drew last, so drawing it again looks nothing up
    // and a size or opacity that changes from frame to frame is seen.
    struct Memo {
        std::uint64_t serial = 0;
        Look look;
        void* entry = nullptr;
        unsigned generation = 0;
    };

    // The picture as it looks drawn so; made on first use and kept. Null when it cannot
    // be made. While the memo shows the size or opacity changing from one draw to the next
    // (an animation), a look neither kept nor painted lately is not kept: it is painted
    // into a scratch texture of that memo's, reused frame after frame, so a look passed
    // once on the way costs no texture of its own; a look that comes round again (a pulse)
    // is kept. A scratch texture may be larger: its top left w by h pixels are the picture.
    const PictureRuns* variant(const LoadedImage& picture, const Look& look, Memo* memo = nullptr);
    // Ends a frame: variants not drawn for a while, or beyond the memory budget and not
    // drawn in this frame, are released.
    void endFrame();

    std::size_t size() const { return entries_.size(); }
    std::size_t bytes() const { return bytes_; }
    // Variants made and kept so far, and paintings into scratch textures.
    std::size_t made() const { return made_; }
    std::size_t painted() const { return painted_; }

private:
    struct Key {
        std::uint64_t serial;
        Look look;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    struct Entry {
        PictureRuns variant;
        std::size_t bytes = 0;
        unsigned lastUsed = 0;
    };
    // A texture painted with a changing look, for one memo; released once not drawn in a frame.
    struct Scratch {
        PictureRuns picture;
        SDL_Texture* texture = nullptr;
        int capacityW = 0, capacityH = 0;
        unsigned lastUsed = 0;
    };
    PictureRuns make(const LoadedImage& picture, const Look& look);
    Entry& entry(const LoadedImage& picture, const Look& look);
    const PictureRuns* paintScratch(const LoadedImage& picture, const Look& look, const Memo* memo);
    static void paint(const LoadedImage& picture, const Look& look, SDL_Surface* canvas);

    SDL_Renderer* sdl_;
    bool software_ = false;  // SDL's software renderer
    std::unordered_map<Key, Entry, KeyHash> entries_;
    std::unordered_map<const Memo*, Scratch> scratch_;
    std::unordered_map<Key, unsigned, KeyHash> paintedAt_;  // looks painted lately, and when
    std::size_t bytes_ = 0;
    unsigned frame_ = 0;
    unsigned generation_ = 0;  // moves on whenever variants are released, so memos notice
    std::size_t made_ = 0, painted_ = 0;
};

}  // namespace engine
