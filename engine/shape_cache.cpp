#include "engine/shape_cache.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/display.h"

namespace engine {
namespace {

constexpr int kTile = 32;
// A raster up to this many pixels is copied whole: the copies of its tiles would cost
// more than blending its few transparent pixels.
constexpr long kWholeRasterPixels = 128L * 128;
// A shape whose box is larger than this is drawn as triangles (a raster would cost more).
constexpr long kMostRasterPixels = 2048L * 2048;
constexpr unsigned kIdleFrames = 120;
const SDL_Vertex kNowhere{{-16, -16}, {0, 0, 0, 0}, {0, 0}};

bool hasAxisAlignedLegs(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) {
    const SDL_Vertex* t[3] = {&a, &b, &c};
    bool sameX = false, sameY = false;
    for (int i = 0; i < 3; ++i) {
        int j = (i + 1) % 3;
        sameX |= t[i]->position.x == t[j]->position.x;
        sameY |= t[i]->position.y == t[j]->position.y;
    }
    return sameX && sameY;
}

bool sameMesh(const std::vector<SDL_Vertex>& a, const std::vector<SDL_Vertex>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(SDL_Vertex)) == 0;
}

Uint32* row(SDL_Surface* s, int y) { return static_cast<Uint32*>(s->pixels) + y * s->pitch / 4; }

// The raster was blended onto transparent black, so its colours are multiplied by their
// alpha. One colour throughout is put back exactly; a mix of colours is divided out.
void undoPremultiply(SDL_Surface* s, const std::vector<SDL_Vertex>& vertices) {
    SDL_Color first = vertices.front().color;
    bool oneColour = std::all_of(vertices.begin(), vertices.end(), [&](const SDL_Vertex& v) {
        return v.color.r == first.r && v.color.g == first.g && v.color.b == first.b;
    });
    Uint32 rgb = Uint32(first.r) << 16 | Uint32(first.g) << 8 | first.b;
    for (int y = 0; y < s->h; ++y)
        for (Uint32* p = row(s, y); p != row(s, y) + s->w; ++p) {
            Uint32 a = *p >> 24;
            if (a == 0) continue;
            if (oneColour) {
                *p = a << 24 | rgb;
                continue;
            }
            auto undo = [a](Uint32 c) { return std::min<Uint32>(255, (c * 255 + a / 2) / a); };
            *p = a << 24 | undo(*p >> 16 & 0xFF) << 16 | undo(*p >> 8 & 0xFF) << 8 | undo(*p & 0xFF);
        }
}

enum class Cover { none, part, full };

Cover coverOf(SDL_Surface* s, int x0, int y0, int w, int h) {
    bool any = false, all = true;
    for (int y = y0; y < y0 + h; ++y)
        for (const Uint32* p = row(s, y) + x0; p != row(s, y) + x0 + w; ++p) {
            Uint32 a = *p >> 24;
            any |= a != 0;
            all &= a == 0xFF;
        }
    return !any ? Cover::none : all ? Cover::full : Cover::part;
}

}  // namespace

// SDL's software renderer takes a triangle with axis-aligned legs and the triangle after
// it for a rectangle (and fills the first one's box) without checking that they form one;
// an empty triangle after such a triangle keeps them apart.
void sdlTriangles(const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices, float dx, float dy,
                  std::vector<SDL_Vertex>& out) {
    out.clear();
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        for (int k = 0; k < 3; ++k) {
            SDL_Vertex v = vertices[indices[i + k]];
            v.position.x += dx;
            v.position.y += dy;
            out.push_back(v);
        }
        if (hasAxisAlignedLegs(out[out.size() - 3], out[out.size() - 2], out[out.size() - 1]))
            out.insert(out.end(), 3, kNowhere);
    }
}

ShapeCache::~ShapeCache() {
    for (auto& [object, entry] : entries_) release(entry);
}

void ShapeCache::release(Entry& entry) {
    SDL_DestroyTexture(entry.texture);
    entry.texture = nullptr;
    entry.runs.clear();
}

void ShapeCache::draw(const DisplayObject& owner, const std::vector<SDL_Vertex>& vertices,
                      const std::vector<int>& indices) {
    if (vertices.empty() || indices.empty()) return;
    float minX = vertices[0].position.x, maxX = minX, minY = vertices[0].position.y, maxY = minY;
    for (const SDL_Vertex& v : vertices) {
        minX = std::min(minX, v.position.x), maxX = std::max(maxX, v.position.x);
        minY = std::min(minY, v.position.y), maxY = std::max(maxY, v.position.y);
    }
    // The raster's corner sits on a whole pixel a pixel beyond the mesh, so a shape that
    // moves by whole pixels keeps its raster.
    int x = int(std::floor(minX)) - 1, y = int(std::floor(minY)) - 1;
    int width = int(std::ceil(maxX)) - x + 2, height = int(std::ceil(maxY)) - y + 2;

    Entry& entry = entries_[&owner];
    entry.lastUsed = frame_;
    bool fresh = entry.owner.expired();
    std::vector<SDL_Vertex> relative(vertices);
    for (SDL_Vertex& v : relative) v.position.x -= float(x), v.position.y -= float(y);
    bool same = !fresh && sameMesh(relative, entry.vertices) && indices == entry.indices;
    if (!same) {
        release(entry);
        entry.owner = owner.weak_from_this();
        entry.vertices.swap(relative);
        entry.indices = indices;
    }
    if (long(width) * height > kMostRasterPixels || (!same && !fresh)) {
        drawStraight(entry, x, y);
        return;
    }
    if (!entry.texture) rasterise(entry, width, height);
    for (const Run& run : entry.runs) {
        SDL_SetTextureBlendMode(entry.texture, run.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_Rect to{x + run.part.x, y + run.part.y, run.part.w, run.part.h};
        SDL_RenderCopy(sdl_, entry.texture, &run.part, &to);
    }
}

void ShapeCache::drawStraight(const Entry& entry, int x, int y) {
    sdlTriangles(entry.vertices, entry.indices, float(x), float(y), scratch_);
    if (!scratch_.empty()) SDL_RenderGeometry(sdl_, nullptr, scratch_.data(), int(scratch_.size()), nullptr, 0);
}

void ShapeCache::rasterise(Entry& entry, int width, int height) {
    SDL_Surface* raster = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!raster) return;
    if (SDL_Renderer* painter = SDL_CreateSoftwareRenderer(raster)) {
        SDL_SetRenderDrawBlendMode(painter, SDL_BLENDMODE_BLEND);
        sdlTriangles(entry.vertices, entry.indices, 0, 0, scratch_);
        SDL_RenderGeometry(painter, nullptr, scratch_.data(), int(scratch_.size()), nullptr, 0);
        SDL_RenderFlush(painter);
        SDL_DestroyRenderer(painter);
    }
    undoPremultiply(raster, entry.vertices);
    if (long(width) * height <= kWholeRasterPixels) {
        Cover cover = coverOf(raster, 0, 0, width, height);
        if (cover != Cover::none) entry.runs.push_back({{0, 0, width, height}, cover == Cover::full});
    }
    for (int ty = 0; long(width) * height > kWholeRasterPixels && ty < height; ty += kTile) {
        int th = std::min(kTile, height - ty);
        bool extending = false;  // the last run ends at this tile
        for (int tx = 0; tx < width; tx += kTile) {
            int tw = std::min(kTile, width - tx);
            Cover cover = coverOf(raster, tx, ty, tw, th);
            bool opaque = cover == Cover::full;
            if (cover != Cover::none && extending && entry.runs.back().opaque == opaque) {
                entry.runs.back().part.w += tw;
            } else if (cover != Cover::none) {
                entry.runs.push_back({{tx, ty, tw, th}, opaque});
            }
            extending = cover != Cover::none;
        }
    }
    entry.texture = SDL_CreateTextureFromSurface(sdl_, raster);
    SDL_FreeSurface(raster);
    if (!entry.texture) entry.runs.clear();
}

void ShapeCache::endFrame() {
    unsigned idleSince = frame_ > kIdleFrames ? frame_ - kIdleFrames : 0;
    if (++frame_ % kIdleFrames != 0) return;
    std::erase_if(entries_, [&](auto& e) {
        bool gone = e.second.owner.expired() || e.second.lastUsed < idleSince;
        if (gone) SDL_DestroyTexture(e.second.texture);
        return gone;
    });
}

}  // namespace engine
