/*
 * Keeps textures of pictures already scaled, mirrored, tinted and faded, so that drawing one is a
 * plain copy. variant() tries the caller's memo, then the shared entries; while a memo's size or
 * opacity keeps changing, it paints into a scratch texture owned by that memo instead of filling
 * the cache. endFrame() must follow each frame's draws: it releases what went unused and advances
 * frame_, by which all ages are measured. Releasing an entry raises generation_, which voids the
 * pointers held in memos.
 */
#include "engine/texture_cache.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "engine/assets.h"

namespace engine {
namespace {

// Variants not drawn for this many frames are released.
constexpr unsigned kIdleFrames = 120;
// Past this, variants not drawn in the frame just ended go at once (a picture whose
// drawn size animates makes one per frame).
constexpr std::size_t kBudgetBytes = 48u << 20;

// The pitch is in bytes, hence the division by 4; surfaces must have 32-bit pixels.
Uint32& pixel(SDL_Surface* s, int x, int y) { return static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x]; }

// Goes row by row because the two surfaces may have different pitches. The part must lie inside
// the source and fit the target.
void copyPart(SDL_Surface* from, const SDL_Rect& part, SDL_Surface* to) {
    for (int y = 0; y < part.h; ++y)
        std::memcpy(&pixel(to, 0, y), &pixel(from, part.x, part.y + y), std::size_t(part.w) * 4);
}

void mirror(SDL_Surface* s, bool flipX, bool flipY) {
    for (int y = 0; flipX && y < s->h; ++y) std::reverse(&pixel(s, 0, y), &pixel(s, 0, y) + s->w);
    // Swaps the upper half with the lower; the middle row of an odd height stays.
    for (int y = 0; flipY && y < s->h / 2; ++y)
        std::swap_ranges(&pixel(s, 0, y), &pixel(s, 0, y) + s->w, &pixel(s, 0, s->h - 1 - y));
}

// The same arithmetic as SDL's colour modulation, so a baked tint looks as a modulated one.
void tint(SDL_Surface* s, SDL_Color c) {
    if (c.r == 255 && c.g == 255 && c.b == 255) return;
    for (int y = 0; y < s->h; ++y)
        for (Uint32* p = &pixel(s, 0, y); p != &pixel(s, 0, y) + s->w; ++p) {
            Uint32 v = *p;
            // Rounds down: 200 under a tint of 128 becomes 25600 / 255 = 100. Alpha is carried
            // over unchanged.
            Uint32 r = (v >> 16 & 0xFF) * c.r / 255, g = (v >> 8 & 0xFF) * c.g / 255, b = (v & 0xFF) * c.b / 255;
            *p = (v & 0xFF000000) | r << 16 | g << 8 | b;
        }
}



// The same arithmetic as SDL's alpha modulation.
void fade(SDL_Surface* s, Uint8 opacity) {
    if (opacity == 255) return;
    for (int y = 0; y < s->h; ++y)
        for (Uint32* p = &pixel(s, 0, y); p != &pixel(s, 0, y) + s->w; ++p)
            *p = (*p >> 24) * opacity / 255 << 24 | (*p & 0xFFFFFF);
}

// The same picture, part, tint and mirroring: only the size or the opacity may differ.
bool sameButSizeOrOpacity(const TextureCache::Look& a, const TextureCache::Look& b) {
    // Evens out the three fields that may differ and compares the rest as a whole, so a field
    // added to Look and its comparison counts as a difference without a change here.
    TextureCache::Look changed = a;
    changed.w = b.w;
    changed.h = b.h;
    changed.opacity = b.opacity;
    return changed == b;
}

template <class T>
void mix(std::size_t& seed, const T& value) {
    seed ^= std::hash<T>{}(value) + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2);
}

}  // namespace

std::size_t TextureCache::KeyHash::operator()(const Key& key) const {
    std::size_t seed = std::hash<std::uint64_t>{}(key.serial);
    const Look& l = key.look;
    for (int v : {l.src.x, l.src.y, l.src.w, l.src.h, l.w, l.h}) mix(seed, v);
    mix(seed, Uint32(l.tint.r) << 16 | Uint32(l.tint.g) << 8 | l.tint.b);
    // The flags take bits 0 to 2 and the opacity starts at bit 3, so they do not overlap: flipX,
    // nearest and opacity 255 give 1 + 4 + 2040 = 2045.
    mix(seed, int(l.flipX) | int(l.flipY) << 1 | int(l.nearest) << 2 | int(l.opacity) << 3);
    return seed;
}

TextureCache::TextureCache(SDL_Renderer* sdl) : sdl_(sdl) {
    SDL_RendererInfo info{};
    software_ = sdl && SDL_GetRendererInfo(sdl, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

TextureCache::~TextureCache() {
    for (auto& [key, entry] : entries_) entry.variant.release();
    // scratch.picture borrows this same texture, so it is destroyed here and not released through
    // the picture as well.
    for (auto& [memo, scratch] : scratch_) SDL_DestroyTexture(scratch.texture);
}

const PictureRuns* TextureCache::variant(const LoadedImage& picture, const Look& look, Memo* memo) {
    // The generation is compared before the entry is touched, as the pointer may lead to an entry
    // that endFrame() has erased.
    if (memo && memo->entry && memo->generation == generation_ && memo->serial == picture.serial && memo->look == look) {
        Entry& known = *static_cast<Entry*>(memo->entry);
        // Without this an entry found through memos alone would look idle and be released while in
        // use.
        known.lastUsed = frame_;
        return &known.variant;
    }
    Key key{picture.serial, look};
    bool changing = memo && memo->serial == picture.serial && !(memo->look == look) &&
                    sameButSizeOrOpacity(memo->look, look);
    if (changing && !entries_.contains(key)) {
        auto [painted, fresh] = paintedAt_.try_emplace(key, frame_);
        // A look seen again within 120 frames belongs to a repeating animation and earns a kept
        // variant: painted at frame 10 and wanted at 100, the gap is 90. One seen for the first
        // time goes to the scratch texture.
        bool comesRound = !fresh && frame_ - painted->second <= kIdleFrames;
        painted->second = frame_;
        if (!comesRound) {
            // The next draw that holds still gets a variant that is kept.
            *memo = {picture.serial, look, nullptr, generation_};
            return paintScratch(picture, look, memo);
        }
    }
    Entry& drawn = entry(picture, look);
    if (memo) *memo = {picture.serial, look, &drawn, generation_};
    return drawn.variant.blended ? &drawn.variant : nullptr;
}

const PictureRuns* TextureCache::paintScratch(const LoadedImage& picture, const Look& look, const Memo* memo) {
    ++painted_;
    // One scratch per memo address, so the returned picture holds until the same memo paints again
    // or the scratch goes idle.
    Scratch& scratch = scratch_[memo];
    scratch.lastUsed = frame_;
    if (look.w > scratch.capacityW || look.h > scratch.capacityH) {
        // Grown with room to spare, so a size growing frame after frame seldom grows it.
        SDL_DestroyTexture(scratch.texture);
        // 100 by 50 gets room for 126 by 63. Taking the larger of the wanted and old size keeps
        // one side from shrinking when the other grows.
        scratch.capacityW = std::max(look.w, scratch.capacityW) * 5 / 4 + 1;
        scratch.capacityH = std::max(look.h, scratch.capacityH) * 5 / 4 + 1;
        scratch.texture = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                            scratch.capacityW, scratch.capacityH);
        if (!scratch.texture) {
            // Zero capacity makes the next call try to create the texture again.
            scratch.capacityW = scratch.capacityH = 0;
            return nullptr;
        }
        SDL_SetTextureBlendMode(scratch.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(scratch.texture, SDL_ScaleModeNearest);
    }
    SDL_Rect area{0, 0, look.w, look.h};
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(scratch.texture, &area, &pixels, &pitch) != 0) return nullptr;
    // The surface wraps the locked pixels, so paint() writes straight into the texture. It must be
    // freed before the unlock, which ends the right to use that memory.
    if (SDL_Surface* canvas =
            SDL_CreateRGBSurfaceWithFormatFrom(pixels, look.w, look.h, 32, pitch, SDL_PIXELFORMAT_ARGB8888)) {
        paint(picture, look, canvas);
        SDL_FreeSurface(canvas);
    }
    SDL_UnlockTexture(scratch.texture);
    scratch.picture.blended = scratch.texture;
    scratch.picture.w = look.w;
    scratch.picture.h = look.h;
    // The run covers just the corner painted, as the texture may be larger than the look.
    scratch.picture.runs = {{area, false}};
    return &scratch.picture;
}

TextureCache::Entry& TextureCache::entry(const LoadedImage& picture, const Look& look) {
    auto [it, fresh] = entries_.try_emplace(Key{picture.serial, look});
    Entry& entry = it->second;
    entry.lastUsed = frame_;
    if (fresh) {
        entry.variant = make(picture, look);
        // The size is remembered so that endFrame() subtracts exactly what was added.
        entry.bytes = entry.variant.bytes();
        bytes_ += entry.bytes;
        ++made_;
    }
    return entry;
}

// Scaling comes first, so the later steps work in place on the canvas at its drawn size and leave
// the shared source picture untouched.
void TextureCache::paint(const LoadedImage& picture, const Look& look, SDL_Surface* canvas) {
    SDL_Rect part = look.src;
    if (part.w == look.w && part.h == look.h) copyPart(picture.surface, part, canvas);
    else if (look.nearest) SDL_SoftStretch(picture.surface, &part, canvas, nullptr);
    else SDL_SoftStretchLinear(picture.surface, &part, canvas, nullptr);
    mirror(canvas, look.flipX, look.flipY);
    tint(canvas, look.tint);
    fade(canvas, look.opacity);
}

PictureRuns TextureCache::make(const LoadedImage& picture, const Look& look) {
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, look.w, look.h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!canvas) return {};
    paint(picture, look, canvas);
    PictureRuns made = PictureRuns::make(sdl_, canvas);
    SDL_FreeSurface(canvas);
    // Variants are copied at their own size, or turned: SDL's software renderer turns a
    // picture several times faster without smoothing; other renderers smooth for free.
    if (made.blended) SDL_SetTextureScaleMode(made.blended, software_ ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    return made;
}

void TextureCache::endFrame() {
    // A scratch texture not drawn into this frame: its size stopped changing, or it went.
    for (auto it = scratch_.begin(); it != scratch_.end();) {
        // Scratch textures go after a single frame without painting, unlike entries, which may
        // stay idle for a while.
        bool idle = it->second.lastUsed != frame_;
        if (idle) SDL_DestroyTexture(it->second.texture);
        it = idle ? scratch_.erase(it) : std::next(it);
    }
    bool overBudget = bytes_ > kBudgetBytes;
    // Guards against unsigned wrap-around in the first 120 frames: frame 50 gives 0, frame 500
    // gives 380.
    unsigned idleSince = frame_ > kIdleFrames ? frame_ - kIdleFrames : 0;
    if (frame_ % kIdleFrames == 0)
        std::erase_if(paintedAt_, [&](const auto& e) { return e.second < idleSince; });
    // Within budget the sweep runs every 120 frames, so an idle entry can outlive the limit: last
    // used at frame 1, it survives the sweep at 120 and goes at 240.
    if (overBudget || frame_ % kIdleFrames == 0) {
        for (auto it = entries_.begin(); it != entries_.end();) {
            Entry& entry = it->second;
            // Over budget, whatever this frame did not draw goes; what it drew stays, even if that
            // alone exceeds the budget.
            bool release = overBudget ? entry.lastUsed < frame_ : entry.lastUsed < idleSince;
            if (!release) {
                ++it;
                continue;
            }
            entry.variant.release();
            bytes_ -= entry.bytes;
            ++generation_;
            it = entries_.erase(it);
        }
    }
    // Comes last, since the tests above compare with the frame just ended.
    ++frame_;
}

}  // namespace engine
