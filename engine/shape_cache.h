#pragma once

// Tessellated shapes rasterised once and copied while they stay the same. SDL's software
// renderer fills every triangle through a scratch surface of its own, so a shape drawn
// as triangles every frame costs far more than one copy of what it looked like.

#include <memory>
#include <unordered_map>
#include <vector>

#include <SDL.h>

namespace engine {

class DisplayObject;

// The triangles of an indexed mesh as SDL's software renderer must get them (see the
// .cpp), moved by (dx, dy).
void sdlTriangles(const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices, float dx, float dy,
                  std::vector<SDL_Vertex>& out);

class ShapeCache {
public:
    explicit ShapeCache(SDL_Renderer* sdl) : sdl_(sdl) {}
    ~ShapeCache();
    ShapeCache(const ShapeCache&) = delete;
    ShapeCache& operator=(const ShapeCache&) = delete;

    // Draws an object's mesh (device pixels): from its raster while the mesh is the one
    // of the frame before (up to a whole-pixel move), straight as triangles while it keeps
    // changing. A shape is rasterised when first seen and again once it holds still.
    void draw(const DisplayObject& owner, const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices);
    // Releases the rasters of objects that are gone or were not drawn lately.
    void endFrame();

private:
    // A stretch of raster tiles copied in one go, with or without blending.
    struct Run {
        SDL_Rect part;
        bool opaque;
    };
    struct Entry {
        std::weak_ptr<const DisplayObject> owner;
        std::vector<SDL_Vertex> vertices;  // relative to the raster's corner
        std::vector<int> indices;
        SDL_Texture* texture = nullptr;
        std::vector<Run> runs;
        unsigned lastUsed = 0;
    };
    void rasterise(Entry& entry, int width, int height);
    void drawStraight(const Entry& entry, int x, int y);
    static void release(Entry& entry);

    SDL_Renderer* sdl_;
    std::unordered_map<const DisplayObject*, Entry> entries_;
    std::vector<SDL_Vertex> scratch_;
    unsigned frame_ = 0;
};

}  // namespace engine
