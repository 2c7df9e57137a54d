#include "engine/render.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/assets.h"
#include "engine/frame_changes.h"
#include "engine/native.h"
#include "engine/runtime.h"
#include "engine/shape_cache.h"
#include "engine/texture_cache.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;
// Half the width of the soft edge that makes tessellated shapes look anti-aliased (pixels).
constexpr float kFringe = 0.5f;
// Chords of curves stay within this distance of the true curve (pixels).
constexpr float kCurveTolerance = 0.25f;
// Cached textures not drawn for this many frames are released.
constexpr unsigned kCacheFrames = 120;

const char* const kAlertTitleFont = "fonts/Comfortaa-Bold.ttf";
const char* const kAlertFont = "fonts/Comfortaa-Regular.ttf";

SDL_Color toSdl(Color c, float alpha) {
    // Adding 0.5 rounds to the nearest step: 0.5 becomes 127.5 + 0.5 = 128. Clamping first keeps
    // values outside 0 to 1 from wrapping in the byte.
    auto channel = [](float v) { return Uint8(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a * alpha)};
}

// The square root of the area scale, so an uneven transform gets a middle value: 2 by 8 gives 4.
// The absolute value keeps mirrored transforms positive.
float pixelScaleOf(const Affine& m) { return std::sqrt(std::fabs(m.a * m.d - m.b * m.c)); }

int segmentsForArc(float radiusPx, float angle) {
    // Besides being too small to show a curve, such a radius could push the argument of acos below
    // -1.
    if (radiusPx <= kCurveTolerance) return 1;
    // A chord spanning an angle s strays r * (1 - cos(s / 2)) from its arc, solved here for s.
    // With a radius of 10 pixels s is about 0.448, so a quarter turn needs ceil(3.5) = 4 chords.
    float step = 2 * std::acos(1 - kCurveTolerance / radiusPx);
    return std::clamp(int(std::ceil(angle / step)), 1, 64);
}

// A ring of the band drawn along an outline: its offset from the outline (pixels,
// outwards) and its opacity.
struct Ring {
    float offset, alpha;
};

// The rings of a stroke of half width h: solid in the middle, soft at both edges.
std::vector<Ring> strokeRings(float h) {
    // Too thin for a solid middle, so the line fades through lower opacity instead of narrowing
    // further: h = 0.3 peaks at 0.6. At h = 0.5 the peak reaches 1 and meets the other case. For h
    // = 2 that one puts its rings at -2.5, -1.5, 1.5 and 2.5.
    if (h < kFringe) return {{-h - kFringe, 0}, {0, 2 * h}, {h + kFringe, 0}};
    return {{-h - kFringe, 0}, {-h + kFringe, 1}, {h - kFringe, 1}, {h + kFringe, 0}};
}

// What the renderer keeps for one picture-drawing object (image, sprite or text), found
// once per frame when its draw is recorded.
struct ObjectSlot {
    // Tells whether the object this slot was filled for still lives, since the map is keyed by
    // address and an address can be used again.
    std::weak_ptr<const DisplayObject> owner;
    std::shared_ptr<const LoadedImage> image;  // an image's or sprite's; null: the file did not load
    // Separates "not asked yet" from "asked and failed", so a missing file is not loaded again for
    // each frame.
    bool imageLooked = false;
    // A text's rendered look, until its text, size or the device scale change.
    unsigned textVersion = 0;
    float textScale = 0;
    std::shared_ptr<const LoadedImage> text;  // null: empty text, or no face
    // The variant each layer was drawn from last (embossed text draws three).
    TextureCache::Memo drawn[3];
};

// A whole picture as one texture, for the rare draws that need a mesh (a skewed image).
struct ImageTexture {
    SDL_Texture* texture = nullptr;
    unsigned lastUsed = 0;
};

// One draw of a frame, recorded before anything is drawn so an unchanged frame is seen.
struct DrawCall {
    enum Kind { image, sprite, rect, roundedRect, circle, line, text, embossedText, clip } kind;
    const DisplayObject* object;  // null for a clip
    // Points into the objects map. Inserting into an unordered_map leaves its elements where they
    // are, so recording further objects does not move it.
    ObjectSlot* slot;             // pictures only
    Affine world;
    float alpha;
    SDL_Rect clipBox{};           // a clip: the pixel box drawing is held to from here on
    bool clipped = false;         // a clip: false lifts it
};

// The draws under or over the one draw that moves across most of the screen (a turning
// backdrop), kept as a picture of their own so a frame copies them instead of drawing them.
struct Layer {
    SDL_Texture* texture = nullptr;
    FrameChanges changes;
    std::vector<DrawLook> looks;  // this frame's draws of the layer, as compared
};

// A 64-bit hash of what a frame shows, mixed a word at a time (it runs for every draw).
class LookHash {
public:
    template <class T>
    void add(const T& value) {
        // The raw bytes are hashed, so a type with padding could give different hashes for equal
        // values. Pass such a type member by member, as recordClip does with the clip box.
        static_assert(std::is_trivially_copyable_v<T>);
        const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
        for (std::size_t at = 0; at < sizeof(T); at += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, bytes + at, std::min<std::size_t>(8, sizeof(T) - at));
            mix(word);
        }
    }
    void add(const std::string& text) {
        for (std::size_t at = 0; at < text.size(); at += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, text.data() + at, std::min<std::size_t>(8, text.size() - at));
            mix(word);
        }
        // The length tells apart texts that differ only in trailing zero bytes, which the
        // zero-filled last word would hide. An empty text mixes in its length alone.
        add(text.size());
    }
    void addBounds(const Bounds& b) { add(b); }
    void addColor(const Color& c) { add(c); }
    std::uint64_t value() const { return hash_; }

private:
    void mix(std::uint64_t word) {
        // The running hash enters each step, so the order of the words counts. Multiplying carries
        // low bits upwards only; the shift below brings high bits back down.
        hash_ = (hash_ ^ word) * 0x9e3779b97f4a7c15ull;
        hash_ ^= hash_ >> 29;
    }
    std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

// Where the parts of an alert sit, in content units.
struct AlertLayout {
    Bounds panel;
    std::string title, message;  // wrapped to the panel
    float titleY = 0, messageY = 0;
    std::vector<Bounds> buttons;
};

constexpr float kAlertWidth = 260, kAlertPadding = 16, kAlertButtonHeight = 34, kAlertGap = 8;
constexpr float kAlertTitleSize = 17, kAlertMessageSize = 14, kAlertButtonSize = 15;
constexpr float kAlertButtonInset = 6;  // room each side of a caption

// Greedy word wrap to a width, keeping the line breaks already in the text.
std::string wrapText(const std::string& font, float size, const std::string& text, float width) {
    // Finished lines gather in wrapped, the line being filled in line, and the letters since the
    // last space or break in word.
    std::string wrapped, line, word;
    auto flushWord = [&] {
        if (word.empty()) return;
        std::string candidate = line.empty() ? word : line + " " + word;
        // The width is tested only when the line already has a word, so a single word wider than
        // the limit gets a line of its own and is not cut. No empty line is made before it.
        if (!line.empty() && measureText(font, size, candidate).x > width) {
            wrapped += line + "\n";
            line = word;
        } else {
            line = candidate;
        }
        word.clear();
    };
    for (char ch : text) {
        if (ch == ' ' || ch == '\n') {
            // Spaces are not kept as typed: a run of them flushes an empty word, which does
            // nothing, so "a  b" comes out as "a b". Consecutive line breaks do keep their blank
            // lines.
            flushWord();
            if (ch == '\n') {
                wrapped += line + "\n";
                line.clear();
            }
        } else {
            word += ch;
        }
    }
    flushWord();
    return wrapped + line;
}

AlertLayout layoutAlert(const Alert& alert) {
    AlertLayout layout;
    float inner = kAlertWidth - 2 * kAlertPadding;
    layout.title = wrapText(kAlertTitleFont, kAlertTitleSize, alert.title, inner);
    layout.message = wrapText(kAlertFont, kAlertMessageSize, alert.message, inner);
    float titleH = alert.title.empty() ? 0 : measureText(kAlertTitleFont, kAlertTitleSize, layout.title).y;
    float messageH = alert.message.empty() ? 0 : measureText(kAlertFont, kAlertMessageSize, layout.message).y;
    std::size_t n = alert.buttons.size();
    // Two buttons share a row only while both captions fit their halves; else they stack.
    const float half = (inner - kAlertGap) / 2 - 2 * kAlertButtonInset;
    bool row = n <= 2 && std::all_of(alert.buttons.begin(), alert.buttons.end(), [&](const std::string& label) {
                   return n < 2 || measureText(kAlertTitleFont, kAlertButtonSize, label).x <= half;
               });
    float buttonsH = n == 0 ? 0 : row ? kAlertButtonHeight : n * kAlertButtonHeight + (n - 1) * kAlertGap;
    float height = kAlertPadding + titleH + (titleH > 0 && messageH > 0 ? kAlertGap : 0) + messageH +
                   (n > 0 ? kAlertPadding : 0) + buttonsH + kAlertPadding;
    float left = 160 - kAlertWidth / 2, top = 240 - height / 2;
    layout.panel = {left, top, left + kAlertWidth, top + height};
    layout.titleY = top + kAlertPadding + titleH / 2;
    layout.messageY = top + kAlertPadding + titleH + (titleH > 0 ? kAlertGap : 0) + messageH / 2;
    float y = layout.panel.yMax - kAlertPadding - buttonsH;
    float x = left + kAlertPadding;
    float w = row && n > 0 ? (inner - (n - 1) * kAlertGap) / n : inner;
    for (std::size_t i = 0; i < n; ++i) {
        if (row) layout.buttons.push_back({x + i * (w + kAlertGap), y, x + i * (w + kAlertGap) + w, y + kAlertButtonHeight});
        else layout.buttons.push_back({x, y + i * (kAlertButtonHeight + kAlertGap), x + w, y + i * (kAlertButtonHeight + kAlertGap) + kAlertButtonHeight});
    }
    return layout;
}

}  // namespace

int alertButtonAt(const Alert& alert, float contentX, float contentY) {
    // Runs the same layout that drawAlert uses, so the areas that respond are the ones drawn. The
    // point is in content units, and the result is 1-based with 0 for no button.
    AlertLayout layout = layoutAlert(alert);
    for (std::size_t i = 0; i < layout.buttons.size(); ++i)
        if (layout.buttons[i].contains(contentX, contentY)) return int(i) + 1;
    return 0;
}

struct Renderer::Impl {
    // May be null. Frames are then still recorded, hashed and placed, but nothing is rendered.
    SDL_Renderer* sdl;
    ContentMetrics metrics;
    // Maps content units to pixels. Drawing multiplies it in front of each world transform, so
    // recorded transforms stay in content units.
    Affine toPixel;
    // Counts frames that were drawn; one skipped as unchanged does not advance it, so cache ages
    // are measured in drawn frames.
    unsigned frame = 1;

    TextureCache textures;
    ShapeCache shapes;
    std::unordered_map<std::uint64_t, ImageTexture> imageTextures;  // by LoadedImage serial
    std::unordered_map<const DisplayObject*, ObjectSlot> objects;
    // SDL's software renderer, for which pictures and shapes are prepared once (a GPU
    // renderer scales, tints, turns and fills triangles for free, and draws straight).
    bool software = false;

    // This frame's draws and what they show; the look of the frame last presented.
    std::vector<DrawCall> calls;
    LookHash look;
    std::optional<std::uint64_t> presentedLook;
    // A window's frames are drawn into a canvas that keeps them, so a frame draws again only
    // the pixels that changed (null: every frame is drawn whole, as into a screenshot).
    SDL_Texture* canvas = nullptr;
    bool keepsFrames = false;
    bool canvasHoldsFrame = false;  // false after frames drawn straight into the window
    std::vector<DrawLook> looks;  // this frame's draws, as compared
    FrameChanges changes;
    std::uint64_t alertsShown = 0;  // the look of the alerts over the kept frame
    std::optional<SDL_Rect> redrawing;  // the pixels this frame draws again
    Layer below, above;
    std::size_t layeredAt = 0;      // the draw between them
    bool layersOver = true;         // false: the renderer cannot lay a translucent layer over

    // Scratch buffers, kept to avoid allocating every frame.
    std::vector<SDL_Vertex> vertices, triangles;
    std::vector<int> indices;
    std::vector<SDL_FPoint> outline, miters;
    std::vector<SDL_Rect> clips;  // pixel boxes, innermost last

    Impl(SDL_Renderer* renderer, const ContentMetrics& m) : sdl(renderer), textures(renderer), shapes(renderer) {
        SDL_RendererInfo info{};
        software = sdl && SDL_GetRendererInfo(sdl, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        setMetrics(m);
    }

    ~Impl() {
        for (auto& [serial, entry] : imageTextures) SDL_DestroyTexture(entry.texture);
        if (canvas) SDL_DestroyTexture(canvas);
        dropLayers();
    }

    void setMetrics(const ContentMetrics& m) {
        if (m.imageSuffix() != metrics.imageSuffix()) objects.clear();  // pick variants afresh
        metrics = m;
        toPixel = {m.scale, 0, 0, m.scale, -m.screenOriginX * m.scale, -m.screenOriginY * m.scale};
        redrawWhole();
        if (canvas) SDL_DestroyTexture(canvas);
        canvas = nullptr;  // made again at the new size
        dropLayers();
    }

    void redrawWhole() {
        presentedLook.reset();
        changes.forget();
        forgetLayers();
    }

    void forgetLayers() {
        below.changes.forget();
        above.changes.forget();
    }

    void dropLayers() {
        for (Layer* layer : {&below, &above}) {
            if (layer->texture) SDL_DestroyTexture(layer->texture);
            layer->texture = nullptr;
        }
    }

    SDL_Rect screenBox() const { return {0, 0, metrics.pixelWidth, metrics.pixelHeight}; }

    // Clips to a box (null: none) within the pixels this frame draws again.
    void setClip(const SDL_Rect* box) {
        if (!redrawing) {
            SDL_RenderSetClipRect(sdl, box);
            return;
        }
        SDL_Rect within = *redrawing;
        if (box && !SDL_IntersectRect(box, &*redrawing, &within)) within = {redrawing->x, redrawing->y, 0, 0};
        SDL_RenderSetClipRect(sdl, &within);
    }

    // The canvas of a window's frames, made when first needed; null where the renderer
    // cannot draw into a texture.
    SDL_Texture* frameCanvas() {
        if (canvas || !keepsFrames) return canvas;
        SDL_RendererInfo info{};
        if (SDL_GetRendererInfo(sdl, &info) != 0 || !(info.flags & SDL_RENDERER_TARGETTEXTURE)) {
            keepsFrames = false;
            return nullptr;
        }
        canvas = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, metrics.pixelWidth,
                                   metrics.pixelHeight);
        if (!canvas) {
            keepsFrames = false;
            return nullptr;
        }
        SDL_SetTextureBlendMode(canvas, SDL_BLENDMODE_NONE);
        changes.forget();
        return canvas;
    }

    // Recording ---------------------------------------------------------------

    void record(DrawCall::Kind kind, const DisplayObject& object, const Affine& world, float alpha) {
        bool picture = kind == DrawCall::image || kind == DrawCall::sprite || kind == DrawCall::text ||
                       kind == DrawCall::embossedText;
        ObjectSlot* slot = picture ? &slotOf(object) : nullptr;
        calls.push_back({kind, &object, slot, world, alpha});
        LookHash shows;  // this draw's, apart from where and how opaque
        shows.add(kind);
        shows.add(&object);
        shows.addBounds(object.localBounds());
        shows.addColor(object.fillColor);
        switch (kind) {
            case DrawCall::image: {
                const auto& image = static_cast<const Image&>(object);
                shows.add(imageOf(*slot, image.file(), image.baseDir()).serial);
                break;
            }
            case DrawCall::sprite: {
                const auto& sprite = static_cast<const Sprite&>(object);
                shows.add(imageOf(*slot, sprite.sheet().file, BaseDir::resources).serial);
                shows.add(sprite.frame());
                break;
            }
            case DrawCall::rect:
            case DrawCall::roundedRect:
            case DrawCall::circle: {
                const auto& shape = static_cast<const Shape&>(object);
                shows.addColor(shape.strokeColor);
                shows.add(shape.strokeWidth);
                if (kind == DrawCall::roundedRect) shows.add(static_cast<const RoundedRect&>(object).cornerRadius);
                if (kind == DrawCall::circle) shows.add(static_cast<const Circle&>(object).radius);
                break;
            }
            case DrawCall::line: {
                const auto& line = static_cast<const Line&>(object);
                for (const Point& p : line.points) shows.add(p);
                shows.add(line.strokeWidth);
                shows.addColor(line.strokeColor);
                break;
            }
            case DrawCall::embossedText: {
                const auto& text = static_cast<const EmbossedText&>(object);
                shows.addColor(text.highlight);
                shows.addColor(text.shadow);
                [[fallthrough]];
            }
            case DrawCall::text: shows.add(static_cast<const Text&>(object).version()); break;
            case DrawCall::clip: break;  // clips are recorded by pushClip, never through here
        }
        noteLook(kind, object, world, alpha, shows.value());
    }

    // Where a draw lands and what it can touch, for comparing frames.
    void noteLook(DrawCall::Kind kind, const DisplayObject& object, const Affine& world, float alpha,
                  std::uint64_t what) {
        DrawLook drawn;
        drawn.what = what;
        drawn.alpha = alpha;
        LookHash whole;
        whole.add(what);
        whole.add(world);
        whole.add(alpha);
        drawn.whole = whole.value();
        look.add(drawn.whole);
        Affine m = toPixel * world;
        Bounds box = object.localBounds();
        drawn.place = m;
        drawn.box = box;
        auto cornersOf = [&m](const Bounds& b, Point* out) {
            out[0] = m.apply(b.xMin, b.yMin), out[1] = m.apply(b.xMax, b.yMin);
            out[2] = m.apply(b.xMin, b.yMax), out[3] = m.apply(b.xMax, b.yMax);
        };
        // Strokes straddle the outline; text is rendered a little past its measure, embossed
        // text a unit further.
        float margin = 0;
        if (kind == DrawCall::text || kind == DrawCall::embossedText) margin = 0.25f * std::fabs(box.height()) + 1.5f;
        else if (kind == DrawCall::rect || kind == DrawCall::roundedRect || kind == DrawCall::circle)
            margin = static_cast<const Shape&>(object).strokeWidth / 2;
        else if (kind == DrawCall::line) margin = static_cast<const Line&>(object).strokeWidth / 2;
        Point reach[4];
        cornersOf({std::min(box.xMin, box.xMax) - margin, std::min(box.yMin, box.yMax) - margin,
                   std::max(box.xMin, box.xMax) + margin, std::max(box.yMin, box.yMax) + margin},
                  reach);
        float x0 = reach[0].x, x1 = reach[0].x, y0 = reach[0].y, y1 = reach[0].y;
        for (const Point& p : reach) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        // A pixel of soft edge and one of rounding all round; far off screen is as good as the edge.
        auto pixel = [](float v) { return std::clamp(v, -1e6f, 1e6f); };
        SDL_Rect pixels{int(std::floor(pixel(x0))) - 2, int(std::floor(pixel(y0))) - 2, 0, 0};
        pixels.w = int(std::ceil(pixel(x1))) + 2 - pixels.x;
        pixels.h = int(std::ceil(pixel(y1))) + 2 - pixels.y;
        if (!(x0 <= x1 && y0 <= y1)) pixels = screenBox();  // a transform gone wrong (NaN)
        if (!clips.empty() && !SDL_IntersectRect(&clips.back(), &pixels, &drawn.reach)) drawn.reach = {0, 0, 0, 0};
        else if (clips.empty()) drawn.reach = pixels;
        looks.push_back(drawn);
    }

    // The window a clipping group sets, within any set by the groups around it.
    void pushClip(const Bounds& local, const Affine& world) {
        Affine m = toPixel * world;
        // Two opposite corners are mapped and then sorted, as a mirrored axis swaps them. Rounding
        // outwards keeps pixels that are partly covered: 10.3 to 20.2 becomes 10 to 21.
        Point a = m.apply(local.xMin, local.yMin), b = m.apply(local.xMax, local.yMax);
        int x0 = int(std::floor(std::min(a.x, b.x))), y0 = int(std::floor(std::min(a.y, b.y)));
        int x1 = int(std::ceil(std::max(a.x, b.x))), y1 = int(std::ceil(std::max(a.y, b.y)));
        SDL_Rect box{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
        if (!clips.empty()) {
            SDL_Rect inner;
            // A group wholly outside its surroundings gets a box of no size, so groups nested in
            // it also intersect with nothing instead of regaining room.
            if (!SDL_IntersectRect(&clips.back(), &box, &inner)) inner = {box.x, box.y, 0, 0};
            box = inner;
        }
        clips.push_back(box);
        recordClip();
    }

    void popClip() {
        // A pop without a push is ignored. Otherwise the enclosing box is recorded again, or the
        // lifting of the clip when none is left.
        if (clips.empty()) return;
        clips.pop_back();
        recordClip();
    }

    void recordClip() {
        DrawCall call{DrawCall::clip, nullptr, nullptr, {}, 1};
        call.clipped = !clips.empty();
        if (call.clipped) call.clipBox = clips.back();
        LookHash clip;
        clip.add(DrawCall::clip);
        clip.add(call.clipped);
        clip.add(call.clipBox.x), clip.add(call.clipBox.y), clip.add(call.clipBox.w), clip.add(call.clipBox.h);
        look.add(clip.value());
        calls.push_back(call);
        // A clip changed, lifted or set anew changes what shows of the draws under it: the
        // box it held (or the whole screen, when lifted) counts as its reach.
        DrawLook drawn;
        drawn.what = drawn.whole = clip.value();
        drawn.reach = call.clipped ? call.clipBox : screenBox();
        looks.push_back(drawn);
    }

    // Alerts are hashed but not recorded as calls; finishFrame draws them after the replay so they
    // lie above the stage. The id is left out because it does not show.
    void recordAlerts(const std::vector<Alert>& alerts) {
        for (const Alert& alert : alerts) {
            look.add(alert.title);
            look.add(alert.message);
            for (const std::string& button : alert.buttons) look.add(button);
        }
    }

    void replay(const DrawCall& call) {
        if (call.kind == DrawCall::clip) {
            if (sdl) setClip(call.clipped ? &call.clipBox : nullptr);
            return;
        }
        const DisplayObject& o = *call.object;
        switch (call.kind) {
            case DrawCall::clip: break;
            case DrawCall::image: drawImage(static_cast<const Image&>(o), *call.slot, call.world, call.alpha); break;
            case DrawCall::sprite: drawSprite(static_cast<const Sprite&>(o), *call.slot, call.world, call.alpha); break;
            case DrawCall::rect: {
                const auto& r = static_cast<const Rect&>(o);
                drawRoundedBox(&r, r.localBounds(), 0, call.world, r.fillColor, r.strokeColor, r.strokeWidth, call.alpha);
                break;
            }
            case DrawCall::roundedRect: {
                const auto& r = static_cast<const RoundedRect&>(o);
                drawRoundedBox(&r, r.localBounds(), r.cornerRadius, call.world, r.fillColor, r.strokeColor,
                               r.strokeWidth, call.alpha);
                break;
            }
            case DrawCall::circle: {
                const auto& c = static_cast<const Circle&>(o);
                drawRoundedBox(&c, c.localBounds(), c.radius, call.world, c.fillColor, c.strokeColor, c.strokeWidth,
                               call.alpha);
                break;
            }
            case DrawCall::line: {
                const auto& l = static_cast<const Line&>(o);
                drawPolyline(&l, l.points, call.world, l.strokeWidth, l.strokeColor, call.alpha);
                break;
            }
            case DrawCall::text: {
                const auto& t = static_cast<const Text&>(o);
                drawTextLayer(t, *call.slot, 0, call.world, t.fillColor, call.alpha);
                break;
            }
            case DrawCall::embossedText: {
                const auto& t = static_cast<const EmbossedText&>(o);
                drawTextLayer(t, *call.slot, 0, call.world * Affine{1, 0, 0, 1, 1, 1}, t.highlight, call.alpha);
                drawTextLayer(t, *call.slot, 1, call.world * Affine{1, 0, 0, 1, -1, -1}, t.shadow, call.alpha);
                drawTextLayer(t, *call.slot, 2, call.world, t.fillColor, call.alpha);
                break;
            }
        }
    }

    // Images --------------------------------------------------------------

    // A fresh slot for an object not seen before (or a new object at a freed one's address).
    ObjectSlot& slotOf(const DisplayObject& object) {
        ObjectSlot& slot = objects[&object];
        // A slot just created has an empty owner, which also counts as expired, so new objects and
        // reused addresses take the same path. An object not held by a shared_ptr would have its
        // slot reset at each lookup.
        if (slot.owner.expired()) {
            slot = {};
            slot.owner = object.weak_from_this();
        }
        return slot;
    }

    const LoadedImage& imageOf(ObjectSlot& slot, const std::string& file, BaseDir baseDir) {
        if (!slot.image && !slot.imageLooked) {
            slot.image = loadImage(file, baseDir, metrics.scale);
            slot.imageLooked = true;
        }
        // Callers can rely on a picture in any case: a file that failed to load is shown as the
        // placeholder.
        return slot.image ? *slot.image : placeholderImage();
    }

    void drawImage(const Image& image, ObjectSlot& slot, const Affine& world, float alpha) {
        const LoadedImage& picture = imageOf(slot, image.file(), image.baseDir());
        SDL_Rect src{0, 0, picture.surface->w, picture.surface->h};
        drawPicture(picture, src, image.localBounds(), world, image.fillColor, alpha, &slot.drawn[0]);
    }

    void drawSprite(const Sprite& sprite, ObjectSlot& slot, const Affine& world, float alpha) {
        const ImageSheet& sheet = sprite.sheet();
        const LoadedImage& picture = imageOf(slot, sheet.file, BaseDir::resources);
        SDL_Rect src{0, 0, picture.surface->w, picture.surface->h};
        if (&picture != &placeholderImage() && sheet.frameWidth > 0 && sheet.frameHeight > 0) {
            // Frame sizes are given in sheet units and scaled to the variant loaded. Frames of 32
            // at variantScale 2 are 64 pixels, so a sheet 256 wide has 4 columns, and frame 6
            // (index 5) starts at (64, 64). The placeholder is drawn whole.
            int fw = int(std::lround(sheet.frameWidth * picture.variantScale));
            int fh = int(std::lround(sheet.frameHeight * picture.variantScale));
            int columns = std::max(1, picture.surface->w / fw);
            // Frame numbers start at 1, and anything lower shows the first frame.
            int index = std::max(sprite.frame(), 1) - 1;
            src = {index % columns * fw, index / columns * fh, fw, fh};
        }
        drawPicture(picture, src, sprite.localBounds(), world, sprite.fillColor, alpha, &slot.drawn[0]);
    }

    // A picture (or a part of it) over a local box. Boxes that stay upright are copied
    // and rotated ones are turned by SDL's own copy, each from a texture made for the size
    // and tint it is drawn at; only a skewed box needs a mesh.
    void drawPicture(const LoadedImage& picture, const SDL_Rect& src, const Bounds& box, const Affine& world,
                     Color tint, float alpha, TextureCache::Memo* memo) {
        float opacity = alpha * tint.a;
        if (opacity <= 0) return;
        Affine m = toPixel * world;
        // The two zeros are the drawn size, which the upright and turned paths fill in along with
        // the flips once they know them.
        TextureCache::Look look{src, 0, 0, toSdl(tint, 1), false, false, &picture == &placeholderImage()};
        if (m.isAxisAligned()) copyUpright(picture, look, box, m, opacity, memo);
        else if (!copyTurned(picture, look, box, m, opacity, memo)) drawMesh(picture, src, box, m, tint, opacity);
    }

    // A drawn length within half a pixel of the picture's own is the picture's own: text and
    // 1:1 art stay crisp.
    static int drawnLength(float length, int own) {
        return std::fabs(length - own) < 0.5f ? own : int(std::lround(length));
    }

    void copyUpright(const LoadedImage& picture, TextureCache::Look look, const Bounds& box, const Affine& m,
                     float opacity, TextureCache::Memo* memo) {
        float x0 = m.a * box.xMin + m.tx, x1 = m.a * box.xMax + m.tx;
        float y0 = m.d * box.yMin + m.ty, y1 = m.d * box.yMax + m.ty;
        // A negative scale puts the far edge first. Swapping the edges gives a positive size, and
        // the flip keeps the picture mirrored.
        if (x1 < x0) std::swap(x0, x1), look.flipX = true;
        if (y1 < y0) std::swap(y0, y1), look.flipY = true;
        SDL_Rect dst{int(std::lround(x0)), int(std::lround(y0)), 0, 0};
        // Otherwise the size comes from the rounded edges, not the rounded length, so neighbours
        // sharing an edge meet without a gap. A picture 40 wide drawn from 10.4 to 20.6 covers 10
        // to 21, 11 pixels.
        dst.w = std::fabs(x1 - x0 - look.src.w) < 0.5f ? look.src.w : int(std::lround(x1)) - dst.x;
        dst.h = std::fabs(y1 - y0 - look.src.h) < 0.5f ? look.src.h : int(std::lround(y1)) - dst.y;
        if (dst.w <= 0 || dst.h <= 0) return;
        look.w = dst.w;
        look.h = dst.h;
        copyVariant(picture, look, dst, opacity, 0, memo);
    }

    // False for a skewed transform, which a turned copy cannot show.
    bool copyTurned(const LoadedImage& picture, TextureCache::Look look, const Bounds& box, const Affine& m,
                    float opacity, TextureCache::Memo* memo) {
        // The local x axis maps to (a, b), whose length is the x scale and whose direction is the
        // turn. The y axis is then split into sy, square to that direction, and skew, along it. A
        // quarter turn at scale 2 gives sx = 2, sy = 2 and skew = 0.
        float sx = std::hypot(m.a, m.b);
        // A picture with no width shows nothing. True means handled, so the caller does not go on
        // to try a mesh.
        if (sx == 0) return true;
        float cs = m.a / sx, sn = m.b / sx;
        float sy = -sn * m.c + cs * m.d, skew = cs * m.c + sn * m.d;
        // Measured against the y scale, so rounding errors of up to a thousandth still count as a
        // plain turn at any size.
        if (std::fabs(skew) > 1e-3f * std::fabs(sy)) return false;
        float w = sx * box.width(), h = sy * box.height();
        // The turn takes its direction from the x axis, so a mirrored transform shows up as a
        // negative sy, and so a negative h.
        look.flipX = w < 0;
        look.flipY = h < 0;
        look.w = drawnLength(std::fabs(w), look.src.w);
        look.h = drawnLength(std::fabs(h), look.src.h);
        if (look.w <= 0 || look.h <= 0) return true;
        // SDL turns the whole texture into a scratch surface before copying what shows, so a
        // turned picture far larger than the screen is cut to the part that can reach it.
        SDL_Rect part{0, 0, look.w, look.h};
        // Flipped pictures are not cut, because visiblePart maps pixels to the texture as if it
        // lay unflipped over the box.
        if (software && !look.flipX && !look.flipY && !visiblePart(m, box, part)) return true;
        // SDL turns a copy about the centre of its target, so the target is built around the point
        // where the centre of the kept part lands. That keeps a cut picture in place.
        Point centre = m.apply(box.xMin + (part.x + part.w / 2.0f) / look.w * box.width(),
                               box.yMin + (part.y + part.h / 2.0f) / look.h * box.height());
        SDL_Rect dst{int(std::lround(centre.x - part.w / 2.0f)), int(std::lround(centre.y - part.h / 2.0f)), part.w,
                     part.h};
        copyVariant(picture, look, dst, opacity, std::atan2(m.b, m.a) * 180 / kPi, memo, &part);
        return true;
    }

    // Cuts `part` (texture pixels of a picture drawn over `box` by `m`) to what can land in
    // the pixels drawn to (the screen, or the clip); false when none can.
    bool visiblePart(const Affine& m, const Bounds& box, SDL_Rect& part) const {
        SDL_Rect target = clips.empty() ? SDL_Rect{0, 0, metrics.pixelWidth, metrics.pixelHeight} : clips.back();
        Affine toLocal = m.inverse();
        // The range starts inside out and is widened by the four corners of the target, carried
        // back into texture pixels. For a turned picture this box takes in more than is visible,
        // but it misses nothing that is.
        float u0 = float(part.w), v0 = float(part.h), u1 = 0, v1 = 0;
        for (auto [x, y] : {std::pair{target.x, target.y}, {target.x + target.w, target.y},
                            {target.x, target.y + target.h}, {target.x + target.w, target.y + target.h}}) {
            Point local = toLocal.apply(float(x), float(y));
            float u = (local.x - box.xMin) / box.width() * part.w, v = (local.y - box.yMin) / box.height() * part.h;
            u0 = std::min(u0, u), u1 = std::max(u1, u), v0 = std::min(v0, v), v1 = std::max(v1, v);
        }
        // A pixel of margin for the turn's sampling at the edges.
        SDL_Rect reach{int(std::floor(u0)) - 1, int(std::floor(v0)) - 1, 0, 0};
        reach.w = int(std::ceil(u1)) + 1 - reach.x;
        reach.h = int(std::ceil(v1)) + 1 - reach.y;
        SDL_Rect whole = part;
        return SDL_IntersectRect(&whole, &reach, &part) == SDL_TRUE;
    }

    void copyVariant(const LoadedImage& picture, const TextureCache::Look& look, const SDL_Rect& dst, float opacity,
                     double angle, TextureCache::Memo* memo, const SDL_Rect* part = nullptr) {
        if (!sdl) return;
        if (!software) return copyWhole(picture, look, dst, opacity, angle);
        TextureCache::Look faded = look;
        // Opacity belongs to the look of a prepared variant, in 256 steps, so fades that round to
        // the same step can use the same look.
        faded.opacity = Uint8(std::clamp(opacity, 0.0f, 1.0f) * 255 + 0.5f);
        const PictureRuns* variant = textures.variant(picture, faded, memo);
        if (!variant) return;
        // Only an unturned copy can use the opaque runs. A turned one takes the blended texture,
        // with its alpha at 255 because the look asked for already includes the fade, as it does
        // the flips.
        if (angle == 0) return variant->copy(sdl, dst.x, dst.y);
        SDL_Rect whole{0, 0, variant->w, variant->h};
        SDL_SetTextureAlphaMod(variant->blended, 255);
        SDL_RenderCopyEx(sdl, variant->blended, part ? part : &whole, &dst, angle, nullptr, SDL_FLIP_NONE);
    }

    // On a GPU renderer: the whole picture's texture, scaled, tinted and turned by the copy.
    void copyWhole(const LoadedImage& picture, const TextureCache::Look& look, const SDL_Rect& dst, float opacity,
                   double angle) {
        SDL_Texture* texture = wholeTexture(picture);
        if (!texture) return;
        // Draws of the same picture share this texture and SDL keeps its colour and alpha
        // settings, so both are set before each copy.
        SDL_SetTextureColorMod(texture, look.tint.r, look.tint.g, look.tint.b);
        SDL_SetTextureAlphaMod(texture, Uint8(std::clamp(opacity, 0.0f, 1.0f) * 255 + 0.5f));
        int flip = (look.flipX ? SDL_FLIP_HORIZONTAL : 0) | (look.flipY ? SDL_FLIP_VERTICAL : 0);
        SDL_RenderCopyEx(sdl, texture, &look.src, &dst, angle, nullptr, SDL_RendererFlip(flip));
    }

    SDL_Texture* wholeTexture(const LoadedImage& picture) {
        ImageTexture& entry = imageTextures[picture.serial];
        // Stamped on each use, not only when made; endFrame reads it to find stale textures. If
        // creation fails, the entry stays null and the next draw tries again.
        entry.lastUsed = frame;
        if (!entry.texture) {
            entry.texture = SDL_CreateTextureFromSurface(sdl, picture.surface);
            if (entry.texture) {
                SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
                bool checker = &picture == &placeholderImage();
                // Nearest sampling keeps the placeholder's pixels sharp when stretched, while real
                // pictures are smoothed.
                SDL_SetTextureScaleMode(entry.texture, checker ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
            }
        }
        return entry.texture;
    }

    void drawMesh(const LoadedImage& picture, const SDL_Rect& src, const Bounds& box, const Affine& m, Color tint,
                  float opacity) {
        if (!sdl) return;
        SDL_Texture* texture = wholeTexture(picture);
        if (!texture) return;
        int texW = picture.surface->w, texH = picture.surface->h;
        Point corners[4] = {m.apply(box.xMin, box.yMin), m.apply(box.xMax, box.yMin),
                            m.apply(box.xMin, box.yMax), m.apply(box.xMax, box.yMax)};
        // Texture positions are fractions of the whole: a part from 64 to 128 in a texture 256
        // wide runs from 0.25 to 0.5.
        float u0 = float(src.x) / texW, v0 = float(src.y) / texH;
        float u1 = float(src.x + src.w) / texW, v1 = float(src.y + src.h) / texH;
        SDL_FPoint uv[4] = {{u0, v0}, {u1, v0}, {u0, v1}, {u1, v1}};
        SDL_Color colour = toSdl({tint.r, tint.g, tint.b, 1}, opacity);
        SDL_Vertex quad[4];
        for (int i = 0; i < 4; ++i) quad[i] = {{corners[i].x, corners[i].y}, colour, uv[i]};
        // Two triangles that share the diagonal between the top right and bottom left corners.
        static const int order[6] = {0, 1, 2, 2, 1, 3};
        // Tint and opacity travel in the vertex colours here, so settings left by copyWhole on the
        // same texture must be cleared or they would apply as well.
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
        SDL_RenderGeometry(sdl, texture, quad, 4, order, 6);
    }

    // Text ----------------------------------------------------------------

    static Bounds anchoredBox(float w, float h, float anchorX, float anchorY) {
        // The anchor is the fraction of the box that lies before the origin: a width of 100 spans
        // 0 to 100 at anchor 0 and -50 to 50 at 0.5.
        return {-anchorX * w, -anchorY * h, (1 - anchorX) * w, (1 - anchorY) * h};
    }

    // Text is rendered at the device scale, once for each text, face and size.
    const LoadedImage* textPictureOf(const Text& text, ObjectSlot& slot) {
        bool fresh = slot.textScale == metrics.scale && slot.textVersion == text.version();
        if (!fresh) {
            int pixelSize = int(std::lround(text.fontSize() * metrics.scale));
            // A null result is kept along with the version and scale, so a text that cannot be
            // rendered is not tried again until one of them changes.
            slot.text = renderText(text.font(), pixelSize, text.text());
            slot.textVersion = text.version();
            slot.textScale = metrics.scale;
        }
        return slot.text.get();
    }

    void drawTextLayer(const Text& text, ObjectSlot& slot, int layer, const Affine& world, Color colour, float alpha) {
        if (!sdl) {
            // Dry: the same placement work, from the measured size.
            Bounds box = anchoredBox(text.width(), text.height(), text.anchorX, text.anchorY);
            drawPicture(placeholderImage(), {0, 0, 1, 1}, box, world, colour, alpha, nullptr);
            return;
        }
        const LoadedImage* picture = textPictureOf(text, slot);
        if (!picture) return;
        // Dividing by the scale gives the box in content units. toPixel multiplies it back, so an
        // unscaled text is copied at its rendered size, pixel for pixel.
        drawTextPicture(*picture, anchoredBox(picture->surface->w / metrics.scale, picture->surface->h / metrics.scale,
                                              text.anchorX, text.anchorY),
                        world, colour, alpha, &slot.drawn[layer]);
    }

    void drawTextPicture(const LoadedImage& picture, const Bounds& box, const Affine& world, Color colour, float alpha,
                         TextureCache::Memo* memo) {
        drawPicture(picture, {0, 0, picture.surface->w, picture.surface->h}, box, world, colour, alpha, memo);
    }

    // A line of text not owned by a display object (alerts), centred on a content point.
    void drawLabel(const std::string& font, float size, const std::string& text, float cx, float cy,
                   Color colour) {
        if (!sdl) return;
        // There is no slot to keep the result in, so the text is asked for on each drawn frame.
        // The null memo follows from that too.
        auto picture = renderText(font, int(std::lround(size * metrics.scale)), text);
        if (!picture) return;
        float s = metrics.scale;
        drawTextPicture(*picture, anchoredBox(picture->surface->w / s, picture->surface->h / s, 0.5f, 0.5f),
                        Affine{1, 0, 0, 1, cx, cy}, colour, 1, nullptr);
    }

    // Shapes ----------------------------------------------------------------

    // The outline of a box with rounded corners, in pixels.
    void roundedBoxOutline(const Bounds& box, float radius, const Affine& m) {
        outline.clear();
        // A box of negative size (a width worked out below zero) gets square corners.
        float r = std::max(0.0f, std::min(radius, std::min(box.width(), box.height()) / 2));
        int segments = r * pixelScaleOf(m) < kCurveTolerance ? 0 : segmentsForArc(r * pixelScaleOf(m), kPi / 2);
        const Point centres[4] = {{box.xMax - r, box.yMin + r}, {box.xMax - r, box.yMax - r},
                                  {box.xMin + r, box.yMax - r}, {box.xMin + r, box.yMin + r}};
        // Goes round from the top right corner, each quarter starting where the last one ended. A
        // circle of 10 pixels gives 4 * 5 points, of which 4 coincide with a neighbour and are
        // dropped, leaving 16.
        for (int corner = 0; corner < 4; ++corner) {
            float start = -kPi / 2 + corner * kPi / 2;
            for (int k = 0; k <= segments; ++k) {
                float angle = start + (kPi / 2) * k / std::max(segments, 1);
                Point p = m.apply(centres[corner].x + r * std::cos(angle), centres[corner].y + r * std::sin(angle));
                addOutlinePoint(p);
                // Without an arc one point stands for the corner; at radius 0 it is the exact
                // corner.
                if (segments == 0) break;
            }
        }
        if (outline.size() > 1 && nearlySame(outline.front(), outline.back())) outline.pop_back();
    }

    static bool nearlySame(SDL_FPoint a, SDL_FPoint b) {
        return std::fabs(a.x - b.x) < 0.01f && std::fabs(a.y - b.y) < 0.01f;
    }

    void addOutlinePoint(Point p) {
        SDL_FPoint q{p.x, p.y};
        // Points closer than a hundredth of a pixel are merged, because a segment that short has
        // no dependable direction to take a normal from.
        if (outline.empty() || !nearlySame(outline.back(), q)) outline.push_back(q);
    }

    // Unit offsets that move each outline point outwards by one pixel, mitred at corners
    // (closed outlines) or sideways (open polylines).
    void computeMiters(bool closed) {
        std::size_t n = outline.size();
        miters.assign(n, {0, 0});
        auto normal = [&](std::size_t from, std::size_t to) {
            float dx = outline[to].x - outline[from].x, dy = outline[to].y - outline[from].y;
            float len = std::hypot(dx, dy);
            return len > 0 ? SDL_FPoint{-dy / len, dx / len} : SDL_FPoint{0, 0};
        };
        for (std::size_t i = 0; i < n; ++i) {
            bool hasPrev = closed || i > 0, hasNext = closed || i + 1 < n;
            SDL_FPoint n0 = hasPrev ? normal((i + n - 1) % n, i) : normal(i, i + 1);
            SDL_FPoint n1 = hasNext ? normal(i, (i + 1) % n) : n0;
            SDL_FPoint sum{n0.x + n1.x, n0.y + n1.y};
            float len = std::hypot(sum.x, sum.y);
            // The line turns straight back here, so the two normals cancel out and their sum has
            // no direction. One of them is used instead.
            if (len < 1e-4f) {
                miters[i] = n0;
                continue;
            }
            // Miter length 1 / cos(half the turn), limited for very sharp turns.
            float length = 1 / std::max(len / 2, 1.0f / 3);
            miters[i] = {sum.x / len * length, sum.y / len * length};
        }
        if (closed && n > 2) {
            float area = 0;
            for (std::size_t i = 0; i < n; ++i)
                area += outline[i].x * outline[(i + 1) % n].y - outline[(i + 1) % n].x * outline[i].y;
            // The sign of the area tells which way round the points go, and so whether the normals
            // point inwards. Testing it lets mirrored shapes, which run the other way, keep their
            // offsets outwards.
            if (area > 0)
                for (auto& m : miters) m = {-m.x, -m.y};
        }
    }

    void addRing(float offset, SDL_Color colour, float opacity) {
        colour.a = Uint8(colour.a * std::clamp(opacity, 0.0f, 1.0f) + 0.5f);
        // Adds exactly one vertex for each outline point, in order. The index arithmetic in
        // addBand and addFill depends on it.
        for (std::size_t i = 0; i < outline.size(); ++i)
            vertices.push_back({{outline[i].x + miters[i].x * offset, outline[i].y + miters[i].y * offset}, colour, {0, 0}});
    }

    // Strips between consecutive rings along the current outline.
    void addBand(const std::vector<Ring>& rings, bool closed, SDL_Color colour) {
        int n = int(outline.size());
        // Taken before the rings are added, because the mesh may already hold a fill. Ring r then
        // starts at first + r * n.
        int first = int(vertices.size());
        for (const Ring& ring : rings) addRing(ring.offset, colour, ring.alpha);
        int segments = closed ? n : n - 1;
        for (std::size_t r = 0; r + 1 < rings.size(); ++r) {
            int a = first + int(r) * n, b = a + n;
            for (int i = 0; i < segments; ++i) {
                int j = (i + 1) % n;
                // Two triangles for each step along the outline. A closed outline of 4 points with
                // 4 rings has 3 strips of 4 steps, which makes 24 triangles.
                indices.insert(indices.end(), {a + i, b + i, a + j, a + j, b + i, b + j});
            }
        }
    }

    void addFill(SDL_Color colour) {
        int n = int(outline.size());
        SDL_FPoint centre{0, 0};
        // The average of the points is the hub of a fan, which covers the shape without folding as
        // long as the outline is convex, as rounded boxes are.
        for (const auto& p : outline) centre.x += p.x / n, centre.y += p.y / n;
        int c = int(vertices.size());
        vertices.push_back({centre, colour, {0, 0}});
        // The solid part stops half a pixel inside the outline and the band below fades to nothing
        // half a pixel outside it, so the true edge lies midway in the fade.
        addRing(-kFringe, colour, 1);
        for (int i = 0; i < n; ++i) indices.insert(indices.end(), {c, c + 1 + i, c + 1 + (i + 1) % n});
        addBand({{-kFringe, 1}, {kFringe, 0}}, true, colour);
    }

    // Hands the mesh built so far to SDL: through the object's cached raster, or as it is
    // for what no object owns.
    void submitMesh(const DisplayObject* owner, const std::optional<ShapeLook>& look = std::nullopt, SDL_Point at = {}) {
        if (sdl && owner && software) {
            shapes.draw(*owner, vertices, indices, look, at);
        } else if (sdl) {
            sdlTriangles(vertices, indices, 0, 0, triangles);
            if (!triangles.empty()) SDL_RenderGeometry(sdl, nullptr, triangles.data(), int(triangles.size()), nullptr, 0);
        }
        // Cleared even when nothing was drawn, or the next shape would carry this one's triangles.
        vertices.clear();
        indices.clear();
    }

    // A filled and/or stroked box with rounded corners (radius 0: a rectangle).
    void drawRoundedBox(const DisplayObject* owner, const Bounds& box, float radius, const Affine& world, Color fill,
                        Color stroke, float strokeWidth, float alpha) {
        Affine m = toPixel * world;
        bool hasFill = fill.a * alpha > 0;
        bool hasStroke = strokeWidth > 0 && stroke.a * alpha > 0;
        if (!hasFill && !hasStroke) return;
        // A plain upright rectangle needs no mesh or soft edge, since its sides are moved to whole
        // pixels.
        if (hasFill && !hasStroke && radius <= 0 && m.isAxisAligned()) {
            fillPixelRect(box, m, fill, alpha);
            return;
        }
        // A cached shape that looks as it did is copied again without building its mesh.
        std::optional<ShapeLook> look;
        // The position is split into whole pixels and a fraction, and only the fraction enters the
        // look. A shape moving from 100.25 to 103.25 keeps its look and is copied at a new place.
        SDL_Point at{int(std::floor(m.tx)), int(std::floor(m.ty))};
        if (owner && sdl && software) {
            // Colour and width of a part that does not show are entered as 0, so changing them
            // does not force a new mesh.
            look = ShapeLook{box.xMin, box.yMin, box.xMax, box.yMax, radius, m.a, m.b, m.c, m.d,
                             m.tx - float(at.x), m.ty - float(at.y), hasFill ? rgbOf(fill) : 0, hasFill ? fill.a * alpha : 0,
                             hasStroke ? rgbOf(stroke) : 0, hasStroke ? stroke.a * alpha : 0,
                             hasStroke ? strokeWidth : 0};
            if (shapes.drawAgain(*owner, *look, at)) return;
        }
        roundedBoxOutline(box, radius, m);
        // Fewer than three distinct points enclose no area, as when a shape is scaled down to
        // almost nothing.
        if (outline.size() < 3) return;
        computeMiters(true);
        // The fill goes into the mesh before the stroke, so the stroke is painted over its edge.
        if (hasFill) addFill(toSdl(fill, alpha));
        if (hasStroke) addBand(strokeRings(strokeWidth * pixelScaleOf(m) / 2), true, toSdl(stroke, alpha));
        submitMesh(owner, look, at);
    }

    // A colour's red, green and blue as drawn, in one number that a float holds exactly.
    static float rgbOf(Color c) {
        SDL_Color s = toSdl(c, 1);
        // Three bytes need 24 bits, which is the precision of a float. Channels 255, 128 and 0
        // give 16744448.
        return float(Uint32(s.r) << 16 | Uint32(s.g) << 8 | s.b);
    }

    void fillPixelRect(const Bounds& box, const Affine& m, Color fill, float alpha) {
        float x0 = m.a * box.xMin + m.tx, x1 = m.a * box.xMax + m.tx;
        float y0 = m.d * box.yMin + m.ty, y1 = m.d * box.yMax + m.ty;
        // Rounding the edges makes rectangles that share one meet exactly. One whose edges round
        // to the same pixel, such as 10.1 to 10.4, is not drawn.
        int l = int(std::lround(std::min(x0, x1))), r = int(std::lround(std::max(x0, x1)));
        int t = int(std::lround(std::min(y0, y1))), b = int(std::lround(std::max(y0, y1)));
        if (r <= l || b <= t || !sdl) return;
        SDL_Color c = toSdl(fill, alpha);
        SDL_SetRenderDrawColor(sdl, c.r, c.g, c.b, c.a);
        SDL_Rect rect{l, t, r - l, b - t};
        SDL_RenderFillRect(sdl, &rect);
    }

    void drawPolyline(const DisplayObject* owner, const std::vector<Point>& points, const Affine& world, float width,
                      Color colour, float alpha) {
        if (width <= 0 || colour.a * alpha <= 0) return;
        Affine m = toPixel * world;
        outline.clear();
        for (const Point& p : points) addOutlinePoint(m.apply(p.x, p.y));
        // Points that coincide on screen have been merged by now, so a line shorter than that
        // merging distance draws nothing.
        if (outline.size() < 2) return;
        computeMiters(false);
        addBand(strokeRings(width * pixelScaleOf(m) / 2), false, toSdl(colour, alpha));
        // No look is passed, so unlike a rounded box a line has its mesh built on each drawn
        // frame.
        submitMesh(owner);
    }

    // Alerts ----------------------------------------------------------------

    void drawAlert(const Alert& alert) {
        AlertLayout layout = layoutAlert(alert);
        const ContentMetrics& c = metrics;
        Bounds screen{c.screenOriginX, c.screenOriginY, c.screenOriginX + c.actualContentWidth,
                      c.screenOriginY + c.actualContentHeight};
        Affine none;
        // Dims the entire visible area, not just the part behind the panel. With several alerts
        // each one dims those before it. Nothing here has an owner, so the meshes go straight to
        // SDL.
        drawRoundedBox(nullptr, screen, 0, none, {0, 0, 0, 0.55f}, {}, 0, 1);
        drawRoundedBox(nullptr, layout.panel, 14, none, {0.97f, 0.96f, 0.94f, 1}, {0.75f, 0.73f, 0.7f, 1}, 1, 1);
        float cx = (layout.panel.xMin + layout.panel.xMax) / 2;
        drawLabel(kAlertTitleFont, kAlertTitleSize, layout.title, cx, layout.titleY, {0.12f, 0.11f, 0.14f, 1});
        drawLabel(kAlertFont, kAlertMessageSize, layout.message, cx, layout.messageY, {0.3f, 0.29f, 0.33f, 1});
        for (std::size_t i = 0; i < layout.buttons.size(); ++i) {
            const Bounds& b = layout.buttons[i];
            drawRoundedBox(nullptr, b, 9, none, {0.2f, 0.5f, 0.9f, 1}, {}, 0, 1);
            drawLabel(kAlertTitleFont, kAlertButtonSize, alert.buttons[i], (b.xMin + b.xMax) / 2,
                      (b.yMin + b.yMax) / 2, {1, 1, 1, 1});
        }
    }

    // Frames ----------------------------------------------------------------

    void beginFrame() {
        calls.clear();
        looks.clear();
        clips.clear();
        look = {};
    }

    bool finishFrame(const std::vector<Alert>& alerts) {
        recordAlerts(alerts);
        if (presentedLook == look.value()) return false;
        if (sdl && frameCanvas()) return drawOnCanvas(alerts);
        drawWhole(alerts);
        presentedLook = look.value();
        return true;
    }

    void drawWhole(const std::vector<Alert>& alerts) {
        if (sdl) {
            SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
            SDL_RenderClear(sdl);
            SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
        }
        for (const DrawCall& call : calls) replay(call);
        if (sdl) SDL_RenderSetClipRect(sdl, nullptr);
        for (const Alert& alert : alerts) drawAlert(alert);
        if (sdl) SDL_RenderPresent(sdl);
        endFrame();
    }

    // Draws again on the canvas what changed since the frame it holds, and presents it;
    // false when nothing changed that shows.
    bool drawOnCanvas(const std::vector<Alert>& alerts) {
        // Alerts are drawn over everything: while they stay as they were, they are drawn
        // again over what changed beneath; when they change, the frame is drawn whole.
        LookHash shown;
        for (const Alert& alert : alerts) {
            shown.add(alert.title);
            shown.add(alert.message);
            for (const std::string& button : alert.buttons) shown.add(button);
        }
        if (shown.value() != alertsShown) changes.forget();
        std::optional<SDL_Rect> changed = changes.changed(looks, screenBox());
        if (!changed) return false;  // only slight moves: the frame kept still shows them well
        const std::optional<std::size_t> moving = alerts.empty() ? movingDraw() : std::nullopt;
        presentedLook = look.value();
        changes.keep(looks);
        alertsShown = shown.value();
        if (changed->w <= 0 || changed->h <= 0) return false;
        // Most of the screen changed (a turning backdrop): drawn straight into the window,
        // the canvas left behind until a smaller change.
        if (mostOfScreen(*changed)) {
            canvasHoldsFrame = false;
            if (!moving || !drawLayered(*moving)) {
                forgetLayers();
                drawWhole(alerts);
            }
            return true;
        }
        forgetLayers();
        if (!canvasHoldsFrame) changed = screenBox();
        canvasHoldsFrame = true;
        SDL_SetRenderTarget(sdl, canvas);
        redrawing = *changed;
        setClip(nullptr);
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderFillRect(sdl, &*changed);
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
        std::vector<DrawLook>& drawn = changes.keptLooks();
        for (std::size_t i = 0; i < calls.size(); ++i)
            if (calls[i].kind == DrawCall::clip || SDL_HasIntersection(&drawn[i].reach, &*changed)) replay(calls[i]);
        setClip(nullptr);
        for (const Alert& alert : alerts) drawAlert(alert);
        redrawing.reset();
        SDL_SetRenderTarget(sdl, nullptr);
        SDL_RenderSetClipRect(sdl, nullptr);
        SDL_RenderCopy(sdl, canvas, nullptr, nullptr);
        SDL_RenderPresent(sdl);
        endFrame();
        return true;
    }

    bool mostOfScreen(const SDL_Rect& box) const { return FrameChanges::broad(box, screenBox()); }

    // The one draw, outside any clip, that changed over most of the screen since the frame
    // kept, while the others stayed or changed in smaller boxes.
    std::optional<std::size_t> movingDraw() {
        const std::vector<DrawLook>& kept = changes.keptLooks();
        if (!changes.keeps() || kept.size() != looks.size()) return std::nullopt;
        std::optional<std::size_t> found;
        bool clipped = false;
        for (std::size_t i = 0; i < calls.size(); ++i) {
            if (calls[i].kind == DrawCall::clip) {
                clipped = calls[i].clipped;
                continue;
            }
            if (kept[i].whole == looks[i].whole || (!mostOfScreen(kept[i].reach) && !mostOfScreen(looks[i].reach)))
                continue;
            if (found || clipped) return std::nullopt;
            found = i;
        }
        return found;
    }

    // The frame as the layer under the moving draw, the draw, and the layer over it, each
    // layer drawn again only where it changed; false (nothing drawn) where the renderer
    // cannot keep layers.
    bool drawLayered(std::size_t moving) {
        if (layeredAt != moving) forgetLayers();
        layeredAt = moving;
        if (!paintLayer(below, 0, moving, true)) return false;
        const bool over = paintLayer(above, moving + 1, calls.size(), false);
        SDL_SetRenderTarget(sdl, nullptr);
        SDL_RenderSetClipRect(sdl, nullptr);
        SDL_RenderCopy(sdl, below.texture, nullptr, nullptr);
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
        replay(calls[moving]);
        if (over) SDL_RenderCopy(sdl, above.texture, nullptr, nullptr);
        else
            for (std::size_t i = moving + 1; i < calls.size(); ++i) replay(calls[i]);
        SDL_RenderSetClipRect(sdl, nullptr);
        SDL_RenderPresent(sdl);
        endFrame();
        return true;
    }

    // Draws again into a layer's picture the part of draws [from, to) that changed since it
    // was drawn; false where the renderer cannot make or lay such a picture. The layer over
    // holds its colours multiplied by their own opacity, as drawing onto clear pixels leaves
    // them, and is laid on as such.
    bool paintLayer(Layer& layer, std::size_t from, std::size_t to, bool opaque) {
        if (!layer.texture && (opaque || layersOver)) {
            layer.texture = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                              metrics.pixelWidth, metrics.pixelHeight);
            const SDL_BlendMode laid =
                opaque ? SDL_BLENDMODE_NONE
                       : SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                                    SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                                    SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
            if (layer.texture && SDL_SetTextureBlendMode(layer.texture, laid) != 0) {
                SDL_DestroyTexture(layer.texture);
                layer.texture = nullptr;
                if (!opaque) layersOver = false;
            }
            layer.changes.forget();
        }
        if (!layer.texture) return false;
        const std::vector<DrawLook>& drawn = changes.keptLooks();
        layer.looks.assign(drawn.begin() + std::ptrdiff_t(from), drawn.begin() + std::ptrdiff_t(to));
        std::optional<SDL_Rect> changed = layer.changes.changed(layer.looks, screenBox());
        if (!changed) return true;
        layer.changes.keep(layer.looks);
        if (changed->w <= 0 || changed->h <= 0) return true;
        SDL_SetRenderTarget(sdl, layer.texture);
        redrawing = *changed;
        setClip(nullptr);
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, opaque ? 255 : 0);
        SDL_RenderFillRect(sdl, &*changed);
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
        for (std::size_t i = from; i < to; ++i)
            if (calls[i].kind == DrawCall::clip || SDL_HasIntersection(&drawn[i].reach, &*changed)) replay(calls[i]);
        redrawing.reset();
        setClip(nullptr);
        return true;
    }

    // Releases what objects that are gone, or not drawn lately, held.
    void endFrame() {
        textures.endFrame();
        shapes.endFrame();
        // The sweep runs on every 120th drawn frame. At frame 360 the cutoff is 240, so
        // whole-picture textures last used before that are destroyed.
        if (++frame % kCacheFrames != 0) return;
        unsigned cutoff = frame > kCacheFrames ? frame - kCacheFrames : 0;
        // This must come after the replay, whose calls point into the map. Slots of dead objects
        // may wait here for a sweep, as slotOf resets one if its address is used again.
        std::erase_if(objects, [](const auto& e) { return e.second.owner.expired(); });
        std::erase_if(imageTextures, [&](auto& e) {
            bool stale = e.second.lastUsed < cutoff;
            if (stale) SDL_DestroyTexture(e.second.texture);
            return stale;
        });
    }
};

Renderer::Renderer(SDL_Renderer* sdl, const ContentMetrics& metrics) : impl_(std::make_unique<Impl>(sdl, metrics)) {}

// Defined here, where Impl is complete, because the unique_ptr has to be able to delete it.
Renderer::~Renderer() = default;

SDL_Renderer* Renderer::sdl() const { return impl_->sdl; }

void Renderer::setMetrics(const ContentMetrics& metrics) { impl_->setMetrics(metrics); }

bool Renderer::drawFrame(const Group& stage, const std::vector<Alert>& alerts) {
    impl_->beginFrame();
    // The stage's own transform and opacity start the walk. A hidden stage records nothing, but
    // the frame is still finished, so the screen is cleared and alerts appear.
    if (stage.isVisible && stage.alpha > 0) stage.draw(*this, stage.localTransform(), stage.alpha);
    return impl_->finishFrame(alerts);
}

void Renderer::redrawNextFrame() { impl_->redrawWhole(); }

void Renderer::keepFrames() { impl_->keepsFrames = true; }

Renderer::CacheSizes Renderer::cacheSizes() const {
    const Impl& i = *impl_;
    // The values are matched to the fields of CacheSizes by position, so their order must follow
    // its declaration.
    return {i.textures.size(),  i.textures.bytes(), i.textures.made(), i.textures.painted(),
            i.shapes.size(),    i.shapes.bytes(),   i.objects.size()};
}

// Meant to be paired with popClip around the draws it limits, since the clip is recorded in line
// with them.
void Renderer::pushClip(const Bounds& local, const Affine& world) { impl_->pushClip(local, world); }

void Renderer::popClip() { impl_->popClip(); }

// Like the other draw methods here, it only records, so nothing reaches SDL until finishFrame has
// compared the frame.
void Renderer::drawImage(const Image& image, const Affine& world, float alpha) {
    impl_->record(DrawCall::image, image, world, alpha);
}

void Renderer::drawSprite(const Sprite& sprite, const Affine& world, float alpha) {
    impl_->record(DrawCall::sprite, sprite, world, alpha);
}

void Renderer::drawRect(const Rect& rect, const Affine& world, float alpha) {
    impl_->record(DrawCall::rect, rect, world, alpha);
}

void Renderer::drawRoundedRect(const RoundedRect& rect, const Affine& world, float alpha) {
    impl_->record(DrawCall::roundedRect, rect, world, alpha);
}

void Renderer::drawCircle(const Circle& circle, const Affine& world, float alpha) {
    impl_->record(DrawCall::circle, circle, world, alpha);
}

void Renderer::drawLine(const Line& line, const Affine& world, float alpha) {
    impl_->record(DrawCall::line, line, world, alpha);
}

void Renderer::drawText(const Text& text, const Affine& world, float alpha) {
    impl_->record(DrawCall::text, text, world, alpha);
}

void Renderer::drawEmbossedText(const EmbossedText& text, const Affine& world, float alpha) {
    impl_->record(DrawCall::embossedText, text, world, alpha);
}

}  // namespace engine
