/*
 * Draws shape meshes either as triangles or from a cached raster, whichever suits how often the
 * mesh changes. A caller tries drawAgain first, which needs no mesh, and falls back to draw with a
 * new mesh when it returns false; endFrame then advances the frame count that ages the entries.
 * Entries are keyed by object address, with a weak pointer to tell when that address no longer
 * belongs to the same object. Both drawing paths pass their triangles through sdlTriangles and
 * share scratch_, which is refilled on each use.
 */
#include "engine/shape_cache.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/display.h"

namespace engine {
namespace {

// A shape whose box is larger than this is drawn as triangles (a raster would cost more).
constexpr long kMostRasterPixels = 2048L * 2048;
// Serves both as the number of frames between sweeps in endFrame and as the age, in frames, beyond
// which an undrawn entry is dropped.
constexpr unsigned kIdleFrames = 120;
// Three copies of this transparent vertex make the empty separating triangle; as they share one
// point, it covers no pixels.
const SDL_Vertex kNowhere{{-16, -16}, {0, 0, 0, 0}, {0, 0}};

// True when some pair of corners shares an x and some pair shares a y. For (0,0), (10,0), (10,5)
// the first two share y = 0 and the last two x = 10, so it holds. The comparison is exact, with no
// tolerance.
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

// Compares raw bytes, so colours and texture coordinates count as well as positions, and the same
// triangles in another vertex order are a different mesh.
bool sameMesh(const std::vector<SDL_Vertex>& a, const std::vector<SDL_Vertex>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(SDL_Vertex)) == 0;
}

Uint32* row(SDL_Surface* s, int y) { return static_cast<Uint32*>(s->pixels) + y * s->pitch / 4; }

// The raster was blended onto transparent black, so its colours are multiplied by their
// alpha. One colour throughout is put back exactly; a mix of colours is divided out.
void undoPremultiply(SDL_Surface* s, const std::vector<SDL_Vertex>& vertices) {
    SDL_Color first = vertices.front().color;
    // Alpha is left out of the test, so a shape whose edge vertices fade out in the same colour
    // still takes the exact path.
    bool oneColour = std::all_of(vertices.begin(), vertices.end(), [&](const SDL_Vertex& v) {
        return v.color.r == first.r && v.color.g == first.g && v.color.b == first.b;
    });
    Uint32 rgb = Uint32(first.r) << 16 | Uint32(first.g) << 8 | first.b;
    for (int y = 0; y < s->h; ++y)
        for (Uint32* p = row(s, y); p != row(s, y) + s->w; ++p) {
            Uint32 a = *p >> 24;
            // Nothing to restore in an empty pixel, and the division below needs a nonzero alpha.
            if (a == 0) continue;
            if (oneColour) {
                *p = a << 24 | rgb;
                continue;
            }
            // Adding a / 2 rounds to nearest: with alpha 128, a channel of 64 gives (16320 + 64) /
            // 128 = 128. The cap matters when blending rounded a channel above its alpha: 129
            // would give 257.
            auto undo = [a](Uint32 c) { return std::min<Uint32>(255, (c * 255 + a / 2) / a); };
            *p = a << 24 | undo(*p >> 16 & 0xFF) << 16 | undo(*p >> 8 & 0xFF) << 8 | undo(*p & 0xFF);
        }
}

bool tooLargeToRaster(SDL_Point size) { return long(size.x) * size.y > kMostRasterPixels; }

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
        // Tested on the moved positions, since those are what SDL compares.
        if (hasAxisAlignedLegs(out[out.size() - 3], out[out.size() - 2], out[out.size() - 1]))
            out.insert(out.end(), 3, kNowhere);
    }
}

ShapeCache::~ShapeCache() {
    for (auto& [object, entry] : entries_) entry.raster.release();
}

bool ShapeCache::drawAgain(const DisplayObject& owner, const ShapeLook& look, SDL_Point at) {
    auto found = entries_.find(&owner);
    if (found == entries_.end()) return false;
    Entry& entry = found->second;
    // An expired owner means a new object may have taken the old one's address. The look is empty
    // when the last draw gave none.
    if (entry.owner.expired() || !entry.look || *entry.look != look) return false;
    entry.lastUsed = frame_;
    // Only the difference between the two moves is applied: a corner at x = 9 drawn for at.x = 10
    // goes to 12 when at.x becomes 13.
    entry.corner.x += at.x - entry.at.x;
    entry.corner.y += at.y - entry.at.y;
    entry.at = at;
    drawStill(entry);
    return true;
}

void ShapeCache::draw(const DisplayObject& owner, const std::vector<SDL_Vertex>& vertices,
                      const std::vector<int>& indices, const std::optional<ShapeLook>& look, SDL_Point at) {
    if (vertices.empty() || indices.empty()) return;
    float minX = vertices[0].position.x, maxX = minX, minY = vertices[0].position.y, maxY = minY;
    for (const SDL_Vertex& v : vertices) {
        minX = std::min(minX, v.position.x), maxX = std::max(maxX, v.position.x);
        minY = std::min(minY, v.position.y), maxY = std::max(maxY, v.position.y);
    }
    // The raster's corner sits on a whole pixel a pixel beyond the mesh, so a shape that
    // moves by whole pixels keeps its raster.
    int x = int(std::floor(minX)) - 1, y = int(std::floor(minY)) - 1;
    // For a mesh from 10.4 to 20.2, x is 9 and the width 21 - 9 + 2 = 14, leaving one spare pixel
    // on the left and two on the right.
    int width = int(std::ceil(maxX)) - x + 2, height = int(std::ceil(maxY)) - y + 2;

    Entry& entry = entries_[&owner];
    entry.lastUsed = frame_;
    // A newly inserted entry has an empty weak pointer, which also counts as expired, so this
    // covers both an unknown object and a reused address.
    bool fresh = entry.owner.expired();
    std::vector<SDL_Vertex> relative(vertices);
    for (SDL_Vertex& v : relative) v.position.x -= float(x), v.position.y -= float(y);
    bool same = !fresh && sameMesh(relative, entry.vertices) && indices == entry.indices;
    if (!same) {
        // The old raster must go with the old mesh, or drawStill would find it and copy an
        // outdated picture.
        entry.raster.release();
        entry.owner = owner.weak_from_this();
        entry.vertices.swap(relative);
        entry.indices = indices;
    }
    entry.corner = {x, y};
    entry.size = {width, height};
    entry.look = look;
    entry.at = at;
    // A known object whose mesh just changed may change again next frame, so no raster is made
    // yet. If the next call brings the same mesh or look, drawStill makes one.
    if (same || fresh) drawStill(entry);
    else drawStraight(entry);
}

void ShapeCache::drawStill(Entry& entry) {
    // If no raster results, the triangles are drawn instead and rasterising is tried again on the
    // next still draw.
    if (!tooLargeToRaster(entry.size) && !entry.raster.blended) rasterise(entry);
    if (entry.raster.blended) entry.raster.copy(sdl_, entry.corner.x, entry.corner.y);
    else drawStraight(entry);
}

void ShapeCache::drawStraight(const Entry& entry) {
    sdlTriangles(entry.vertices, entry.indices, float(entry.corner.x), float(entry.corner.y), scratch_);
    if (!scratch_.empty()) SDL_RenderGeometry(sdl_, nullptr, scratch_.data(), int(scratch_.size()), nullptr, 0);
}

void ShapeCache::rasterise(Entry& entry) {
    SDL_Surface* raster =
        SDL_CreateRGBSurfaceWithFormat(0, entry.size.x, entry.size.y, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!raster) return;
    if (SDL_Renderer* painter = SDL_CreateSoftwareRenderer(raster)) {
        SDL_SetRenderDrawBlendMode(painter, SDL_BLENDMODE_BLEND);
        // No offset, because the stored vertices are already relative to the raster's corner.
        sdlTriangles(entry.vertices, entry.indices, 0, 0, scratch_);
        SDL_RenderGeometry(painter, nullptr, scratch_.data(), int(scratch_.size()), nullptr, 0);
        // SDL queues render commands; the flush makes them reach the surface before its pixels are
        // read below.
        SDL_RenderFlush(painter);
        SDL_DestroyRenderer(painter);
    }
    undoPremultiply(raster, entry.vertices);
    entry.raster = PictureRuns::make(sdl_, raster);
    SDL_FreeSurface(raster);
}

void ShapeCache::endFrame() {
    // Sweeps come every 120 frames, so an unused entry can outlive the limit. In the sweep at
    // frame 240 this is 119: an entry last drawn in frame 118 goes, while one from frame 119 stays
    // until the next sweep.
    unsigned idleSince = frame_ > kIdleFrames ? frame_ - kIdleFrames : 0;
    if (++frame_ % kIdleFrames != 0) return;
    for (auto it = entries_.begin(); it != entries_.end();) {
        bool gone = it->second.owner.expired() || it->second.lastUsed < idleSince;
        if (gone) it->second.raster.release();
        it = gone ? entries_.erase(it) : std::next(it);
    }
}

std::size_t ShapeCache::bytes() const {
    std::size_t total = 0;
    for (const auto& [object, entry] : entries_) total += entry.raster.bytes();
    return total;
}

}  // namespace engine
