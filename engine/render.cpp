#include "engine/render.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/assets.h"
#include "engine/native.h"
#include "engine/runtime.h"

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
    auto channel = [](float v) { return Uint8(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a * alpha)};
}

float pixelScaleOf(const Affine& m) { return std::sqrt(std::fabs(m.a * m.d - m.b * m.c)); }

int segmentsForArc(float radiusPx, float angle) {
    if (radiusPx <= kCurveTolerance) return 1;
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
    if (h < kFringe) return {{-h - kFringe, 0}, {0, 2 * h}, {h + kFringe, 0}};
    return {{-h - kFringe, 0}, {-h + kFringe, 1}, {h - kFringe, 1}, {h + kFringe, 0}};
}

struct TextTexture {
    std::weak_ptr<const DisplayObject> owner;
    unsigned version = 0;
    float scale = 0;
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    unsigned lastUsed = 0;
};

struct Label {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    unsigned lastUsed = 0;
};

struct ObjectImage {
    std::weak_ptr<const DisplayObject> owner;
    std::shared_ptr<const LoadedImage> image;  // null: the file did not load
};

struct ImageTexture {
    SDL_Texture* texture = nullptr;
    unsigned lastUsed = 0;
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

// Greedy word wrap to a width, keeping the line breaks already in the text.
std::string wrapText(const std::string& font, float size, const std::string& text, float width) {
    std::string wrapped, line, word;
    auto flushWord = [&] {
        if (word.empty()) return;
        std::string candidate = line.empty() ? word : line + " " + word;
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
    bool row = n <= 2;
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
    AlertLayout layout = layoutAlert(alert);
    for (std::size_t i = 0; i < layout.buttons.size(); ++i)
        if (layout.buttons[i].contains(contentX, contentY)) return int(i) + 1;
    return 0;
}

struct Renderer::Impl {
    SDL_Renderer* sdl;
    ContentMetrics metrics;
    Affine toPixel;
    unsigned frame = 1;

    std::unordered_map<std::uint64_t, ImageTexture> imageTextures;  // by LoadedImage serial
    std::unordered_map<const DisplayObject*, ObjectImage> objectImages;
    std::unordered_map<const DisplayObject*, TextTexture> texts;
    std::unordered_map<std::string, Label> labels;

    // Scratch buffers, kept to avoid allocating every frame.
    std::vector<SDL_Vertex> vertices, triangles;
    std::vector<int> indices;
    std::vector<SDL_FPoint> outline, miters;

    Impl(SDL_Renderer* renderer, const ContentMetrics& m) : sdl(renderer) { setMetrics(m); }

    ~Impl() {
        for (auto& [serial, entry] : imageTextures) SDL_DestroyTexture(entry.texture);
        for (auto& [object, entry] : texts) SDL_DestroyTexture(entry.texture);
        for (auto& [key, label] : labels) SDL_DestroyTexture(label.texture);
    }

    void setMetrics(const ContentMetrics& m) {
        if (m.imageSuffix() != metrics.imageSuffix()) objectImages.clear();  // pick variants afresh
        metrics = m;
        toPixel = {m.scale, 0, 0, m.scale, -m.screenOriginX * m.scale, -m.screenOriginY * m.scale};
    }

    // Images --------------------------------------------------------------

    const LoadedImage* imageOf(const DisplayObject& object, const std::string& file, BaseDir baseDir) {
        ObjectImage& entry = objectImages[&object];
        if (entry.owner.expired()) {
            entry.owner = object.weak_from_this();
            entry.image = loadImage(file, baseDir, metrics.scale);
        }
        return entry.image ? entry.image.get() : &placeholderImage();
    }

    SDL_Texture* textureOf(const LoadedImage& image) {
        if (!sdl) return nullptr;
        ImageTexture& entry = imageTextures[image.serial];
        entry.lastUsed = frame;
        if (!entry.texture) {
            entry.texture = SDL_CreateTextureFromSurface(sdl, image.surface);
            if (entry.texture) {
                SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
                bool checker = &image == &placeholderImage();
                SDL_SetTextureScaleMode(entry.texture, checker ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
            }
        }
        return entry.texture;
    }

    // A texture (or a part of it) stretched over a local box. Unrotated boxes go through the
    // plain copy, which the software renderer does far faster than geometry.
    void drawTextured(SDL_Texture* texture, const SDL_Rect& src, int texW, int texH, const Bounds& box,
                      const Affine& world, Color tint, float alpha) {
        float opacity = alpha * tint.a;
        if (opacity <= 0) return;
        Affine m = toPixel * world;
        if (m.isAxisAligned()) {
            copyAxisAligned(texture, src, box, m, tint, opacity);
            return;
        }
        Point corners[4] = {m.apply(box.xMin, box.yMin), m.apply(box.xMax, box.yMin),
                            m.apply(box.xMin, box.yMax), m.apply(box.xMax, box.yMax)};
        float u0 = float(src.x) / texW, v0 = float(src.y) / texH;
        float u1 = float(src.x + src.w) / texW, v1 = float(src.y + src.h) / texH;
        SDL_FPoint uv[4] = {{u0, v0}, {u1, v0}, {u0, v1}, {u1, v1}};
        SDL_Color colour = toSdl({tint.r, tint.g, tint.b, 1}, opacity);
        SDL_Vertex quad[4];
        for (int i = 0; i < 4; ++i) quad[i] = {{corners[i].x, corners[i].y}, colour, uv[i]};
        static const int order[6] = {0, 1, 2, 2, 1, 3};
        if (!texture) return;
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
        SDL_RenderGeometry(sdl, texture, quad, 4, order, 6);
    }

    void copyAxisAligned(SDL_Texture* texture, const SDL_Rect& src, const Bounds& box, const Affine& m,
                         Color tint, float opacity) {
        float x0 = m.a * box.xMin + m.tx, x1 = m.a * box.xMax + m.tx;
        float y0 = m.d * box.yMin + m.ty, y1 = m.d * box.yMax + m.ty;
        int flip = SDL_FLIP_NONE;
        if (x1 < x0) std::swap(x0, x1), flip |= SDL_FLIP_HORIZONTAL;
        if (y1 < y0) std::swap(y0, y1), flip |= SDL_FLIP_VERTICAL;
        // Snap to whole pixels; a box within half a pixel of the source size is copied
        // unscaled, which keeps text and 1:1 art crisp.
        SDL_Rect dst{int(std::lround(x0)), int(std::lround(y0)), 0, 0};
        dst.w = std::fabs(x1 - x0 - src.w) < 0.5f ? src.w : int(std::lround(x1)) - dst.x;
        dst.h = std::fabs(y1 - y0 - src.h) < 0.5f ? src.h : int(std::lround(y1)) - dst.y;
        if (dst.w <= 0 || dst.h <= 0 || !texture) return;
        SDL_Color c = toSdl(tint, 1);
        SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(texture, Uint8(std::clamp(opacity, 0.0f, 1.0f) * 255 + 0.5f));
        if (flip == SDL_FLIP_NONE) SDL_RenderCopy(sdl, texture, &src, &dst);
        else SDL_RenderCopyEx(sdl, texture, &src, &dst, 0, nullptr, SDL_RendererFlip(flip));
    }

    void drawImage(const LoadedImage& image, const SDL_Rect& src, const Bounds& box, const Affine& world,
                   Color tint, float alpha) {
        drawTextured(textureOf(image), src, image.surface->w, image.surface->h, box, world, tint, alpha);
    }

    // Text ----------------------------------------------------------------

    static Bounds anchoredBox(float w, float h, float anchorX, float anchorY) {
        return {-anchorX * w, -anchorY * h, (1 - anchorX) * w, (1 - anchorY) * h};
    }

    // Text is rasterised at the device scale and cached until it changes.
    const TextTexture& textTextureOf(const Text& text) {
        TextTexture& entry = texts[&text];
        entry.lastUsed = frame;
        bool fresh = !entry.owner.expired() && entry.version == text.version() && entry.scale == metrics.scale;
        if (fresh || !sdl) return entry;
        SDL_DestroyTexture(entry.texture);
        entry = {text.weak_from_this(), text.version(), metrics.scale, nullptr, 0, 0, frame};
        int pixelSize = int(std::lround(text.fontSize() * metrics.scale));
        if (SDL_Surface* surface = renderText(text.font(), pixelSize, text.text())) {
            entry.texture = SDL_CreateTextureFromSurface(sdl, surface);
            entry.w = surface->w;
            entry.h = surface->h;
            SDL_FreeSurface(surface);
            SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeLinear);
        }
        return entry;
    }

    void drawTextLayer(const Text& text, const Affine& world, Color colour, float alpha) {
        const TextTexture& entry = textTextureOf(text);
        if (!sdl) {
            Bounds box = anchoredBox(text.width(), text.height(), text.anchorX, text.anchorY);
            drawTextured(nullptr, {0, 0, 1, 1}, 1, 1, box, world, colour, alpha);
            return;
        }
        if (!entry.texture) return;
        float s = metrics.scale;
        Bounds box = anchoredBox(entry.w / s, entry.h / s, text.anchorX, text.anchorY);
        drawTextured(entry.texture, {0, 0, entry.w, entry.h}, entry.w, entry.h, box, world, colour, alpha);
    }

    // A line of text not owned by a display object (alerts), centred on a content point.
    void drawLabel(const std::string& font, float size, const std::string& text, float cx, float cy,
                   Color colour) {
        if (!sdl || text.empty()) return;
        std::string key = font + '\x1f' + std::to_string(size) + '\x1f' + std::to_string(metrics.scale) + '\x1f' + text;
        Label& label = labels[key];
        label.lastUsed = frame;
        if (!label.texture) {
            SDL_Surface* surface = renderText(font, int(std::lround(size * metrics.scale)), text);
            if (!surface) return;
            label.texture = SDL_CreateTextureFromSurface(sdl, surface);
            label.w = surface->w;
            label.h = surface->h;
            SDL_FreeSurface(surface);
            SDL_SetTextureBlendMode(label.texture, SDL_BLENDMODE_BLEND);
        }
        float s = metrics.scale;
        Bounds box = anchoredBox(label.w / s, label.h / s, 0.5f, 0.5f);
        drawTextured(label.texture, {0, 0, label.w, label.h}, label.w, label.h, box, Affine{1, 0, 0, 1, cx, cy},
                     colour, 1);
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
        for (int corner = 0; corner < 4; ++corner) {
            float start = -kPi / 2 + corner * kPi / 2;
            for (int k = 0; k <= segments; ++k) {
                float angle = start + (kPi / 2) * k / std::max(segments, 1);
                Point p = m.apply(centres[corner].x + r * std::cos(angle), centres[corner].y + r * std::sin(angle));
                addOutlinePoint(p);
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
            if (area > 0)
                for (auto& m : miters) m = {-m.x, -m.y};
        }
    }

    void addRing(float offset, SDL_Color colour, float opacity) {
        colour.a = Uint8(colour.a * std::clamp(opacity, 0.0f, 1.0f) + 0.5f);
        for (std::size_t i = 0; i < outline.size(); ++i)
            vertices.push_back({{outline[i].x + miters[i].x * offset, outline[i].y + miters[i].y * offset}, colour, {0, 0}});
    }

    // Strips between consecutive rings along the current outline.
    void addBand(const std::vector<Ring>& rings, bool closed, SDL_Color colour) {
        int n = int(outline.size());
        int first = int(vertices.size());
        for (const Ring& ring : rings) addRing(ring.offset, colour, ring.alpha);
        int segments = closed ? n : n - 1;
        for (std::size_t r = 0; r + 1 < rings.size(); ++r) {
            int a = first + int(r) * n, b = a + n;
            for (int i = 0; i < segments; ++i) {
                int j = (i + 1) % n;
                indices.insert(indices.end(), {a + i, b + i, a + j, a + j, b + i, b + j});
            }
        }
    }

    void addFill(SDL_Color colour) {
        int n = int(outline.size());
        SDL_FPoint centre{0, 0};
        for (const auto& p : outline) centre.x += p.x / n, centre.y += p.y / n;
        int c = int(vertices.size());
        vertices.push_back({centre, colour, {0, 0}});
        addRing(-kFringe, colour, 1);
        for (int i = 0; i < n; ++i) indices.insert(indices.end(), {c, c + 1 + i, c + 1 + (i + 1) % n});
        addBand({{-kFringe, 1}, {kFringe, 0}}, true, colour);
    }

    // SDL's software renderer takes a triangle with axis-aligned legs and the triangle
    // after it for a rectangle (and fills the first one's box) without checking that
    // they form one; an empty triangle after such a triangle keeps them apart.
    void submitGeometry() {
        triangles.clear();
        for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
            const SDL_Vertex* t[3] = {&vertices[indices[i]], &vertices[indices[i + 1]], &vertices[indices[i + 2]]};
            for (const SDL_Vertex* v : t) triangles.push_back(*v);
            if (hasAxisAlignedLegs(t)) triangles.insert(triangles.end(), 3, SDL_Vertex{{-16, -16}, {0, 0, 0, 0}, {0, 0}});
        }
        if (sdl && !triangles.empty()) SDL_RenderGeometry(sdl, nullptr, triangles.data(), int(triangles.size()), nullptr, 0);
        vertices.clear();
        indices.clear();
    }

    static bool hasAxisAlignedLegs(const SDL_Vertex* const t[3]) {
        bool sameX = false, sameY = false;
        for (int a = 0; a < 3; ++a) {
            int b = (a + 1) % 3;
            sameX |= t[a]->position.x == t[b]->position.x;
            sameY |= t[a]->position.y == t[b]->position.y;
        }
        return sameX && sameY;
    }

    // A filled and/or stroked box with rounded corners (radius 0: a rectangle).
    void drawRoundedBox(const Bounds& box, float radius, const Affine& world, Color fill, Color stroke,
                        float strokeWidth, float alpha) {
        Affine m = toPixel * world;
        bool hasFill = fill.a * alpha > 0;
        bool hasStroke = strokeWidth > 0 && stroke.a * alpha > 0;
        if (!hasFill && !hasStroke) return;
        if (hasFill && !hasStroke && radius <= 0 && m.isAxisAligned()) {
            fillPixelRect(box, m, fill, alpha);
            return;
        }
        roundedBoxOutline(box, radius, m);
        if (outline.size() < 3) return;
        computeMiters(true);
        if (hasFill) addFill(toSdl(fill, alpha));
        if (hasStroke) addBand(strokeRings(strokeWidth * pixelScaleOf(m) / 2), true, toSdl(stroke, alpha));
        submitGeometry();
    }

    void fillPixelRect(const Bounds& box, const Affine& m, Color fill, float alpha) {
        float x0 = m.a * box.xMin + m.tx, x1 = m.a * box.xMax + m.tx;
        float y0 = m.d * box.yMin + m.ty, y1 = m.d * box.yMax + m.ty;
        int l = int(std::lround(std::min(x0, x1))), r = int(std::lround(std::max(x0, x1)));
        int t = int(std::lround(std::min(y0, y1))), b = int(std::lround(std::max(y0, y1)));
        if (r <= l || b <= t || !sdl) return;
        SDL_Color c = toSdl(fill, alpha);
        SDL_SetRenderDrawColor(sdl, c.r, c.g, c.b, c.a);
        SDL_Rect rect{l, t, r - l, b - t};
        SDL_RenderFillRect(sdl, &rect);
    }

    void drawPolyline(const std::vector<Point>& points, const Affine& world, float width, Color colour, float alpha) {
        if (width <= 0 || colour.a * alpha <= 0) return;
        Affine m = toPixel * world;
        outline.clear();
        for (const Point& p : points) addOutlinePoint(m.apply(p.x, p.y));
        if (outline.size() < 2) return;
        computeMiters(false);
        addBand(strokeRings(width * pixelScaleOf(m) / 2), false, toSdl(colour, alpha));
        submitGeometry();
    }

    // Alerts ----------------------------------------------------------------

    void drawAlert(const Alert& alert) {
        AlertLayout layout = layoutAlert(alert);
        const ContentMetrics& c = metrics;
        Bounds screen{c.screenOriginX, c.screenOriginY, c.screenOriginX + c.actualContentWidth,
                      c.screenOriginY + c.actualContentHeight};
        Affine none;
        drawRoundedBox(screen, 0, none, {0, 0, 0, 0.55f}, {}, 0, 1);
        drawRoundedBox(layout.panel, 14, none, {0.97f, 0.96f, 0.94f, 1}, {0.75f, 0.73f, 0.7f, 1}, 1, 1);
        float cx = (layout.panel.xMin + layout.panel.xMax) / 2;
        drawLabel(kAlertTitleFont, kAlertTitleSize, layout.title, cx, layout.titleY, {0.12f, 0.11f, 0.14f, 1});
        drawLabel(kAlertFont, kAlertMessageSize, layout.message, cx, layout.messageY, {0.3f, 0.29f, 0.33f, 1});
        for (std::size_t i = 0; i < layout.buttons.size(); ++i) {
            const Bounds& b = layout.buttons[i];
            drawRoundedBox(b, 9, none, {0.2f, 0.5f, 0.9f, 1}, {}, 0, 1);
            drawLabel(kAlertTitleFont, kAlertButtonSize, alert.buttons[i], (b.xMin + b.xMax) / 2,
                      (b.yMin + b.yMax) / 2, {1, 1, 1, 1});
        }
    }

    // Releases what objects that are gone, or not drawn lately, held.
    void sweep() {
        unsigned cutoff = frame > kCacheFrames ? frame - kCacheFrames : 0;
        std::erase_if(objectImages, [](const auto& e) { return e.second.owner.expired(); });
        std::erase_if(texts, [&](auto& e) {
            bool stale = e.second.owner.expired() || e.second.lastUsed < cutoff;
            if (stale) SDL_DestroyTexture(e.second.texture);
            return stale;
        });
        std::erase_if(labels, [&](auto& e) {
            bool stale = e.second.lastUsed < cutoff;
            if (stale) SDL_DestroyTexture(e.second.texture);
            return stale;
        });
        std::erase_if(imageTextures, [&](auto& e) {
            bool stale = e.second.lastUsed < cutoff;
            if (stale) SDL_DestroyTexture(e.second.texture);
            return stale;
        });
    }
};

Renderer::Renderer(SDL_Renderer* sdl, const ContentMetrics& metrics) : impl_(std::make_unique<Impl>(sdl, metrics)) {}

Renderer::~Renderer() = default;

SDL_Renderer* Renderer::sdl() const { return impl_->sdl; }

void Renderer::setMetrics(const ContentMetrics& metrics) { impl_->setMetrics(metrics); }

void Renderer::drawFrame(const Group& stage, const std::vector<Alert>& alerts) {
    SDL_Renderer* sdl = impl_->sdl;
    if (sdl) {
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
    }
    if (stage.isVisible && stage.alpha > 0) stage.draw(*this, stage.localTransform(), stage.alpha);
    for (const Alert& alert : alerts) impl_->drawAlert(alert);
    if (sdl) SDL_RenderPresent(sdl);
    if (++impl_->frame % kCacheFrames == 0) impl_->sweep();
}

void Renderer::drawImage(const Image& image, const Affine& world, float alpha) {
    const LoadedImage& loaded = *impl_->imageOf(image, image.file(), image.baseDir());
    SDL_Rect src{0, 0, loaded.surface->w, loaded.surface->h};
    impl_->drawImage(loaded, src, image.localBounds(), world, image.fillColor, alpha);
}

void Renderer::drawSprite(const Sprite& sprite, const Affine& world, float alpha) {
    const ImageSheet& sheet = sprite.sheet();
    const LoadedImage& loaded = *impl_->imageOf(sprite, sheet.file, BaseDir::resources);
    SDL_Rect src{0, 0, loaded.surface->w, loaded.surface->h};
    if (&loaded != &placeholderImage() && sheet.frameWidth > 0 && sheet.frameHeight > 0) {
        int fw = int(std::lround(sheet.frameWidth * loaded.variantScale));
        int fh = int(std::lround(sheet.frameHeight * loaded.variantScale));
        int columns = std::max(1, loaded.surface->w / fw);
        int index = std::max(sprite.frame(), 1) - 1;
        src = {index % columns * fw, index / columns * fh, fw, fh};
    }
    impl_->drawImage(loaded, src, sprite.localBounds(), world, sprite.fillColor, alpha);
}

void Renderer::drawRect(const Rect& rect, const Affine& world, float alpha) {
    impl_->drawRoundedBox(rect.localBounds(), 0, world, rect.fillColor, rect.strokeColor, rect.strokeWidth, alpha);
}

void Renderer::drawRoundedRect(const RoundedRect& rect, const Affine& world, float alpha) {
    impl_->drawRoundedBox(rect.localBounds(), rect.cornerRadius, world, rect.fillColor, rect.strokeColor,
                          rect.strokeWidth, alpha);
}

void Renderer::drawCircle(const Circle& circle, const Affine& world, float alpha) {
    impl_->drawRoundedBox(circle.localBounds(), circle.radius, world, circle.fillColor, circle.strokeColor,
                          circle.strokeWidth, alpha);
}

void Renderer::drawLine(const Line& line, const Affine& world, float alpha) {
    impl_->drawPolyline(line.points, world, line.strokeWidth, line.strokeColor, alpha);
}

void Renderer::drawText(const Text& text, const Affine& world, float alpha) {
    impl_->drawTextLayer(text, world, text.fillColor, alpha);
}

void Renderer::drawEmbossedText(const EmbossedText& text, const Affine& world, float alpha) {
    impl_->drawTextLayer(text, world * Affine{1, 0, 0, 1, 1, 1}, text.highlight, alpha);
    impl_->drawTextLayer(text, world * Affine{1, 0, 0, 1, -1, -1}, text.shadow, alpha);
    impl_->drawTextLayer(text, world, text.fillColor, alpha);
}

}  // namespace engine
