#pragma once

// Draws the display tree into an SDL renderer: a window's or a software surface's.

#include <memory>
#include <string>

#include "engine/display.h"
#include "engine/geometry.h"

struct SDL_Renderer;

namespace engine {

struct ContentMetrics;
struct Alert;

class Renderer {
public:
    // A null SDL renderer gives a dry renderer: it works out every draw and submits
    // none (the engine's own share of a frame, for benchmarks).
    Renderer(SDL_Renderer* sdl, const ContentMetrics& metrics);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Clears, draws the tree, the engine-drawn alerts on top, and presents; false (and
    // nothing drawn) when the frame would look as the one presented last.
    bool drawFrame(const Group& stage, const std::vector<Alert>& alerts);
    // The next frame is drawn whole even if it looks the same (the window lost its pixels).
    void redrawNextFrame();
    // Frames are drawn into a canvas that keeps them, each drawing again only the pixels that
    // changed since the one before (a window's renderer; screenshots draw each frame whole).
    void keepFrames();
    void setMetrics(const ContentMetrics& metrics);

    // What the renderer's caches hold, for checks that they stay bounded.
    struct CacheSizes {
        std::size_t pictures = 0, pictureBytes = 0, picturesMade = 0;  // texture variants kept
        std::size_t picturesPainted = 0;                                // into scratch textures
        std::size_t shapes = 0, shapeBytes = 0;                         // shape rasters
        std::size_t objects = 0;                                        // objects remembered
    };
    CacheSizes cacheSizes() const;

    // What the display objects' draw() hands over (world = content transform); drawn
    // once the whole frame is known.
    void drawImage(const Image& image, const Affine& world, float alpha);
    void drawSprite(const Sprite& sprite, const Affine& world, float alpha);
    void drawRect(const Rect& rect, const Affine& world, float alpha);
    void drawRoundedRect(const RoundedRect& rect, const Affine& world, float alpha);
    void drawCircle(const Circle& circle, const Affine& world, float alpha);
    void drawLine(const Line& line, const Affine& world, float alpha);
    void drawText(const Text& text, const Affine& world, float alpha);
    void drawEmbossedText(const EmbossedText& text, const Affine& world, float alpha);
    // Limits drawing to a local box placed by world (within any clip already set) until
    // the matching popClip.
    void pushClip(const Bounds& local, const Affine& world);
    void popClip();

    SDL_Renderer* sdl() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The 1-based button of an engine-drawn alert under a content point, or 0.
int alertButtonAt(const Alert& alert, float contentX, float contentY);

}  // namespace engine
