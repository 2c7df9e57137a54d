// One frame of a 300-object scene: the engine (update and draw) against the same
// quads drawn by bare SDL calls (as they come, and with textures prepared for their
// size and tint), and the engine's own share with drawing left out.

#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>


#include "bench_support.h"
#include "engine/render.h"
#include "engine/runtime.h"

namespace {

// Builds one fixed scene and times a frame of it five ways, each benchmark making its own Scene.
// The Scene writes its art to disk, starts a headless runtime, creates the display objects, and
// records a Quad of pixel rectangle and 8-bit colour for each. The engine benchmarks step the
// runtime and hand its stage to a Renderer, while the bare SDL ones replay the recorded quads and
// never step the runtime. Setup stays outside the timed loops. Whatever is made from the Scene's
// SDL renderer has to go before the Scene does.
constexpr int kPixelWidth = 640, kPixelHeight = 960;
constexpr double kFrameMs = 1000.0 / 60;

// A soft-edged disc, the shape of most of the game's art.
void writeDot(const std::filesystem::path& path, int size) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
    float r = size / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Distance from the pixel's centre, hence the half, to the middle of the disc.
            float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
            // Full alpha inside, fading over the last pixel of the radius. At size 32, pixel (0,
            // 16) has d = 15.51, so 0.49 of 255 gives 125; the corner has d = 21.9 and clamps to
            // 0.
            auto a = Uint32(std::clamp(r - d, 0.0f, 1.0f) * 255);
            // The pitch is in bytes, so a quarter of it is the row step in pixels. The colour
            // stays white even where alpha is 0, so tinting gives the exact colour and smooth
            // scaling brings no dark fringe.
            static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] = a << 24 | 0xFFFFFF;
        }
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
}

// Where one object of the scene sits, for the bare SDL version.
struct Quad {
    // Chooses the bare SDL call: rect is a fill, the others are texture copies. Rounded rectangles
    // and circles are both shape, drawn with the dot texture.
    enum Kind { image, text, rect, shape } kind;
    // In surface pixels, not the engine's content units.
    SDL_Rect dst;
    SDL_Color colour;
    engine::DisplayPtr object;
};

class Scene {
public:
    Scene() {
        // Both pictures must exist before build() creates images from the documents directory. The
        // second is the same disc at twice the resolution, and the one the bare SDL benchmarks
        // load.
        writeDot(documents_.path() / "dot.png", 32);
        writeDot(documents_.path() / "dot@2x.png", 64);
        runtime_ = std::make_unique<engine::Runtime>(
            bench_support::headlessOptions(documents_.path(), kPixelWidth, kPixelHeight));
        // Needs the runtime, whose metrics addQuad reads.
        build();
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, kPixelWidth, kPixelHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        // The renderer draws straight into surface_ without owning it, so the surface is made
        // first and freed last.
        sdl_ = SDL_CreateSoftwareRenderer(surface_);
    }

    ~Scene() {
        SDL_DestroyRenderer(sdl_);
        SDL_FreeSurface(surface_);
        runtime_.reset();
    }

    engine::Runtime& runtime() { return *runtime_; }
    SDL_Renderer* sdl() const { return sdl_; }
    const std::vector<Quad>& quads() const { return quads_; }

    // Keeps a few objects moving, as a screen with a handful of animations has.
    void keepAnimating() {
        for (std::size_t i = 0; i < moving_.size(); ++i) {
            // A handle that still tests true is left to run, so no object gets a second pulse on
            // top of the first.
            if (animations_[i]) continue;
            auto& object = moving_[i];
            // The threshold lies between the two end values, so the direction flips each time:
            // from alpha 1 to 0.3 with scale 0.5, then from 0.3 back to 1 with scale 1.2.
            float target = object->alpha > 0.6f ? 0.3f : 1.0f;
            engine::TransitionOptions pulse;
            pulse.xScale = pulse.yScale = target + 0.2f;
            pulse.alpha = target;
            pulse.time = 400;
            animations_[i] = engine::transition::to(object, pulse);
        }
    }

private:
    // Makes 240 dots, 20 labels, 15 bars, 15 buttons and 10 rings, 300 in all. Position and colour
    // must be set before addQuad, which takes a snapshot of them.
    void build() {
        auto board = engine::Group::create();
        for (int i = 0; i < 240; ++i) {
            auto dot = engine::Image::create(board.get(), {.file = "dot.png", .baseDir = engine::BaseDir::documents});
            // A grid of 15 columns and 16 rows: the last dot, i = 239, lands at x = 300, y = 390.
            dot->x = 20 + (i % 15) * 20;
            dot->y = 60 + (i / 15) * 22;
            dot->setFillColor({0.3f + (i % 5) * 0.15f, 0.5f, 1.0f - (i % 5) * 0.15f, 1});
            addQuad(Quad::image, dot);
            // Every 24th dot moves: 0, 24 and so on to 216, ten of the 300 objects.
            if (i % 24 == 0) moving_.push_back(dot);
        }
        for (int i = 0; i < 20; ++i) {
            engine::TextOptions score;
            score.text = "Score " + std::to_string(i * 130);
            score.x = 60.0f + (i % 4) * 70;
            score.y = 420.0f + (i / 4) * 12;
            score.fontSize = 10;
            auto label = engine::Text::create(nullptr, score);
            addQuad(Quad::text, label);
        }
        for (int i = 0; i < 15; ++i) {
            auto bar = engine::Rect::create(nullptr, 20.0f + i * 20, 20, 16, 24);
            bar->setFillColor({0.9f, 0.6f, 0.2f, 0.8f});
            addQuad(Quad::rect, bar);
        }
        for (int i = 0; i < 15; ++i) {
            auto button = engine::RoundedRect::create(nullptr, 30.0f + (i % 5) * 65, 40.0f + (i / 5) * 150, 56, 28, 8);
            button->setFillColor({0.2f, 0.6f, 0.9f, 0.9f});
            addQuad(Quad::shape, button);
        }
        for (int i = 0; i < 10; ++i) {
            auto ring = engine::Circle::create(nullptr, 30.0f + i * 29, 460, 12);
            ring->setFillColor({0.95f, 0.3f, 0.4f, 1});
            addQuad(Quad::shape, ring);
        }
        // One handle per moving object, since keepAnimating uses the same index for both lists.
        animations_.resize(moving_.size());
    }

    // Records the object as it rests at build time. Later pulses don't change the quad, so the
    // bare SDL frames are all alike.
    void addQuad(Quad::Kind kind, const engine::DisplayPtr& object) {
        engine::Bounds b = object->contentBounds();
        const auto& m = runtime_->metrics();
        engine::Point p0 = m.contentToPixel(b.xMin, b.yMin), p1 = m.contentToPixel(b.xMax, b.yMax);
        // Corner and size are each cut to whole pixels: edges at 20.7 and 41.2 give x = 20 and a
        // width of 20.
        SDL_Rect dst{int(p0.x), int(p0.y), int(p1.x - p0.x), int(p1.y - p0.y)};
        engine::Color c = object->fillColor;
        // Channels go from 0..1 to 0..255, rounding down: 0.5 becomes 127.
        quads_.push_back({kind, dst, {Uint8(c.r * 255), Uint8(c.g * 255), Uint8(c.b * 255), Uint8(c.a * 255)}, object});
    }

    // Declared first, so it is ready before the constructor asks for its path and is destroyed
    // after the other members.
    bench_support::Documents documents_;
    std::unique_ptr<engine::Runtime> runtime_;
    std::vector<Quad> quads_;
    std::vector<engine::DisplayPtr> moving_;
    std::vector<engine::TransitionHandle> animations_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
};

// (1) The engine: step the runtime, then draw the tree into the software surface.
void BM_EngineFrame(benchmark::State& state) {
    Scene scene;
    // Declared after the scene, so it is destroyed while the SDL renderer it was given still
    // exists.
    engine::Renderer renderer(scene.sdl(), scene.runtime().metrics());
    for (auto _ : state) {
        // Restarts finished pulses before the step, so the step already advances them.
        scene.keepAnimating();
        // A fixed step of game time, however long the real frame took, so the work per iteration
        // doesn't depend on the machine's speed.
        scene.runtime().step(kFrameMs);
        renderer.drawFrame(scene.runtime().stage(), scene.runtime().native().alerts());
    }
    // Memory: what the caches hold once the pulses have come round many times.
    auto sizes = renderer.cacheSizes();
    state.counters["pictures_kept"] = double(sizes.pictures);
    state.counters["picture_MB"] = double(sizes.pictureBytes) / (1 << 20);
    state.counters["shape_MB"] = double(sizes.shapeBytes) / (1 << 20);
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMillisecond);
// (1b) The same scene held still and drawn in full every frame, against (2b).
void BM_EngineStill(benchmark::State& state) {
    Scene scene;
    engine::Renderer renderer(scene.sdl(), scene.runtime().metrics());
    for (auto _ : state) {
        scene.runtime().step(kFrameMs);
        // Asked for again before each draw, as nothing is animated here and the benchmark wants a
        // full redraw every time.
        renderer.redrawNextFrame();
        renderer.drawFrame(scene.runtime().stage(), scene.runtime().native().alerts());
    }
}
BENCHMARK(BM_EngineStill)->Unit(benchmark::kMillisecond);

// (2) The same 300 quads by bare SDL calls: textures made once, one copy or fill each.
void BM_BareSdlFrame(benchmark::State& state) {
    Scene scene;
    SDL_Renderer* sdl = scene.sdl();
    SDL_Surface* dotSurface = IMG_Load((scene.runtime().files().documentsDir() / "dot@2x.png").c_str());
    SDL_Texture* dot = SDL_CreateTextureFromSurface(sdl, dotSurface);
    SDL_FreeSurface(dotSurface);
    SDL_SetTextureBlendMode(dot, SDL_BLENDMODE_BLEND);
    // Text as a game without an engine would draw it: one pre-rendered texture per label.
    std::vector<SDL_Texture*> labels;
    {
        SDL_Surface* white = SDL_CreateRGBSurfaceWithFormat(0, 100, 28, 32, SDL_PIXELFORMAT_ARGB8888);
        // Half-transparent white (alpha 128 of 255). No glyphs are drawn: the copy scales this
        // flat block to each label's rectangle.
        SDL_FillRect(white, nullptr, 0x80FFFFFF);
        for (const Quad& q : scene.quads())
            if (q.kind == Quad::text) {
                // The texture gets its own copy of the pixels, so one surface serves all the
                // labels and can be freed afterwards.
                labels.push_back(SDL_CreateTextureFromSurface(sdl, white));
                SDL_SetTextureBlendMode(labels.back(), SDL_BLENDMODE_BLEND);
            }
        SDL_FreeSurface(white);
    }
    for (auto _ : state) {
        // Set again each frame, because the clear uses the current draw colour and the bars leave
        // theirs behind.
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
        // Counts text quads only, in the order the labels were made, and starts over each frame.
        std::size_t label = 0;
        for (const Quad& q : scene.quads()) {
            switch (q.kind) {
                case Quad::image:
                case Quad::shape:
                    // The dot texture is shared and keeps its last tint, so colour and alpha are
                    // set before each copy.
                    SDL_SetTextureColorMod(dot, q.colour.r, q.colour.g, q.colour.b);
                    SDL_SetTextureAlphaMod(dot, q.colour.a);
                    SDL_RenderCopy(sdl, dot, nullptr, &q.dst);
                    break;
                case Quad::text: SDL_RenderCopy(sdl, labels[label++], nullptr, &q.dst); break;
                case Quad::rect:
                    SDL_SetRenderDrawColor(sdl, q.colour.r, q.colour.g, q.colour.b, q.colour.a);
                    SDL_RenderFillRect(sdl, &q.dst);
                    break;
            }
        }
        // Flushes the commands SDL has queued, which keeps the drawing itself inside the timed
        // loop.
        SDL_RenderPresent(sdl);
    }
    for (SDL_Texture* t : labels) SDL_DestroyTexture(t);
    SDL_DestroyTexture(dot);
}
BENCHMARK(BM_BareSdlFrame)->Unit(benchmark::kMillisecond);

// (2b) The same quads by bare SDL calls with every texture prepared as a careful game
// would: stretched to its drawn size and tinted once, so each draw is a plain copy.
void BM_BareSdlPreparedFrame(benchmark::State& state) {
    Scene scene;
    SDL_Renderer* sdl = scene.sdl();
    SDL_Surface* loaded = IMG_Load((scene.runtime().files().documentsDir() / "dot@2x.png").c_str());
    // The linear stretch below needs source and target in the same 32-bit format, and a loaded PNG
    // may come in another.
    SDL_Surface* dot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    std::vector<SDL_Texture*> prepared;
    for (const Quad& q : scene.quads()) {
        if (q.kind == Quad::rect) {
            // An empty place keeps prepared[i] matched to quads()[i].
            prepared.push_back(nullptr);
            continue;
        }
        SDL_Surface* sized = SDL_CreateRGBSurfaceWithFormat(0, q.dst.w, q.dst.h, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_SoftStretchLinear(dot, nullptr, sized, nullptr);
        // Text quads keep the stretched white disc untinted.
        if (q.kind != Quad::text) {
            for (int y = 0; y < sized->h; ++y)
                for (int x = 0; x < sized->w; ++x) {
                    Uint32& p = static_cast<Uint32*>(sized->pixels)[y * sized->pitch / 4 + x];
                    // Multiplies each channel by the tint as a fraction of 255: alpha 125 under a
                    // tint of 229 gives 112. All four are read before p is overwritten.
                    Uint32 r = (p >> 16 & 0xFF) * q.colour.r / 255, g = (p >> 8 & 0xFF) * q.colour.g / 255;
                    Uint32 b = (p & 0xFF) * q.colour.b / 255, a = (p >> 24) * q.colour.a / 255;
                    p = a << 24 | r << 16 | g << 8 | b;
                }
        }
        prepared.push_back(SDL_CreateTextureFromSurface(sdl, sized));
        SDL_SetTextureBlendMode(prepared.back(), SDL_BLENDMODE_BLEND);
        SDL_FreeSurface(sized);
    }
    SDL_FreeSurface(dot);
    for (auto _ : state) {
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
        for (std::size_t i = 0; i < scene.quads().size(); ++i) {
            const Quad& q = scene.quads()[i];
            if (q.kind == Quad::rect) {
                SDL_SetRenderDrawColor(sdl, q.colour.r, q.colour.g, q.colour.b, q.colour.a);
                SDL_RenderFillRect(sdl, &q.dst);
            } else {
                // The texture already has the size of dst, so nothing is scaled here.
                SDL_RenderCopy(sdl, prepared[i], nullptr, &q.dst);
            }
        }
        SDL_RenderPresent(sdl);
    }
    for (SDL_Texture* t : prepared) SDL_DestroyTexture(t);
}
BENCHMARK(BM_BareSdlPreparedFrame)->Unit(benchmark::kMillisecond);

// (3) The engine's own share: update, transforms, cache look-ups and tessellation,
// against a dry renderer that submits nothing to SDL.
void BM_EngineShare(benchmark::State& state) {
    Scene scene;
    // Apart from the null SDL renderer, the loop is that of BM_EngineFrame, so the two results can
    // be set side by side.
    engine::Renderer renderer(nullptr, scene.runtime().metrics());
    for (auto _ : state) {
        scene.keepAnimating();
        scene.runtime().step(kFrameMs);
        renderer.drawFrame(scene.runtime().stage(), scene.runtime().native().alerts());
    }
}
// Microseconds here, milliseconds in the other four: 0.5 ms there reads as 500 here.
BENCHMARK(BM_EngineShare)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
