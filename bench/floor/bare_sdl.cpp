// The floor the whole-process figures are compared with: a bare SDL program that links
// what the game links and does the least the game must do.
//   bare_sdl --reply             answers one line of standard input (the headless start)
//   bare_sdl [--fps N] [--for S] [--picture]
//                                opens a window as the game does (the same size and
//                                renderer), says "first frame presented" on standard error,
//                                and presents it N times a second (0: once, then waits) for S
//                                seconds or until it is closed: cleared, or with --picture a
//                                window-sized picture copied over it, as a game shows a frame

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "engine/runtime.h"

namespace {

int reply() {
    std::string line;
    if (std::getline(std::cin, line)) std::cout << "{\"ok\":true}" << std::endl;
    return 0;
}

int present(double fps, double seconds, bool picture) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "bare_sdl: no display (%s)\n", SDL_GetError());
        return 1;
    }
    SDL_Rect usable{0, 0, 640, 960};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 1024, 768};
    int height = int(std::min(usable.h * 0.9f, usable.w * 0.9f * 1.5f));
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, height * 2 / 3,
                                          height, SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        std::fprintf(stderr, "bare_sdl: no renderer (%s)\n", SDL_GetError());
        return 1;
    }
    SDL_Texture* canvas = nullptr;
    if (picture) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer, &w, &h);
        canvas = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        SDL_SetRenderTarget(renderer, canvas);
        SDL_SetRenderDrawColor(renderer, 90, 160, 220, 255);
        SDL_RenderClear(renderer);
        SDL_SetRenderTarget(renderer, nullptr);
    }
    const Uint64 start = SDL_GetTicks64();
    const Uint64 end = start + Uint64(seconds * 1000);
    bool first = true;
    for (Uint64 frame = 0;; ++frame) {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            if (event.type == SDL_QUIT) return 0;
        if (first || fps > 0) {
            SDL_SetRenderDrawColor(renderer, Uint8(frame), 40, 60, 255);
            SDL_RenderClear(renderer);
            if (canvas) SDL_RenderCopy(renderer, canvas, nullptr, nullptr);
            SDL_RenderPresent(renderer);
        }
        if (first) {
            std::fputs("bare_sdl: first frame presented\n", stderr);
            first = false;
        }
        Uint64 now = SDL_GetTicks64();
        if (seconds > 0 && now >= end) break;
        if (fps > 0) {
            Uint64 due = start + Uint64(double(frame + 1) * 1000 / fps);
            if (due > now) SDL_Delay(Uint32(due - now));
        } else {
            SDL_WaitEventTimeout(nullptr, 100);
        }
    }
    if (canvas) SDL_DestroyTexture(canvas);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    double fps = 0, seconds = 0;
    bool picture = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--reply") == 0) return reply();
        if (std::strcmp(argv[i], "--fps") == 0 && i + 1 < argc) fps = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--for") == 0 && i + 1 < argc) seconds = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--picture") == 0) picture = true;
    }
    // Linked, never called: the game's libraries are loaded as the game loads them.
    if (argc < 0) engine::Runtime runtime({});
    return present(fps, seconds, picture);
}
