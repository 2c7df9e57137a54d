#pragma once

// Tessellated shapes rasterised once and copied while they stay the same. SDL's software
// renderer fills every triangle through a scratch surface of its own, so a shape drawn
// as triangles every frame costs far more than one copy of what it looked like.

#include <array>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include <SDL.h>

#include "engine/picture_runs.h"

namespace engine {

class DisplayObject;

// The triangles of an indexed mesh as SDL's software renderer must get them (see the
// .cpp), moved by (dx, dy).
void sdlTriangles(const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices, float dx, float dy,
                  std::vector<SDL_Vertex>& out);

// Everything a shape's mesh is made from but the whole pixels it is moved by: two shapes
// of one look have the same mesh, a whole-pixel move apart.
using ShapeLook = std::array<float, 16>;

class ShapeCache {
public:
    explicit ShapeCache(SDL_Renderer* sdl) : sdl_(sdl) {}
    ~ShapeCache();
    ShapeCache(const ShapeCache&) = delete;
    ShapeCache& operator=(const ShapeCache&) = delete;

    // Draws the object again, moved to the whole pixel `at`, when its look is the one its
    // last mesh was made from; false (and nothing drawn) when the mesh must be made.
    bool drawAgain(const DisplayObject& owner, const ShapeLook& look, SDL_Point at);
    // Draws an object's mesh (device pixels): from its raster while the mesh is the one
    // of the frame before (up to a whole-pixel move), straight as triangles while it keeps
    // changing. A shape is rasterised when first seen and again once it holds still. A
    // mesh given with its look (and the whole pixel it was moved to) can be drawn again.
    void draw(const DisplayObject& owner, const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices,
              const std::optional<ShapeLook>& look = std::nullopt, SDL_Point at = {});
    // Releases the rasters of objects that are gone or were not drawn lately.
    void endFrame();
    // What the rasters hold, in bytes, and how many shapes are known.
    std::size_t bytes() const;
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::weak_ptr<const DisplayObject> owner;
        std::vector<SDL_Vertex> vertices;  // relative to the raster's corner
        std::vector<int> indices;
        SDL_Point corner{}, size{};        // where the raster's corner was last, and its size
        std::optional<ShapeLook> look;     // what the mesh was made from, and the whole pixel
        SDL_Point at{};                    // it was moved to then
        PictureRuns raster;
        unsigned lastUsed = 0;
    };
    // From its raster, made now if need be; straight when too large for one.
    void drawStill(Entry& entry);
    void rasterise(Entry& entry);
    void drawStraight(const Entry& entry);

    SDL_Renderer* sdl_;
    std::unordered_map<const DisplayObject*, Entry> entries_;
    std::vector<SDL_Vertex> scratch_;
    unsigned frame_ = 0;
};

}  // namespace engine
