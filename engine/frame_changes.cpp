#include "engine/frame_changes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {
namespace {

bool slightly(const DrawLook& before, const DrawLook& now, const SDL_Rect& screen) {
    if (before.what != now.what || std::fabs(before.alpha - now.alpha) >= FrameChanges::kSlightestFade) return false;
    const float slightest =
        FrameChanges::broad(now.reach, screen) ? FrameChanges::kSlightestBroadMove : FrameChanges::kSlightestMove;
    return FrameChanges::farthestMove(before, now, screen) < slightest;
}

float distance(Point a, Point b) { return std::max(std::fabs(a.x - b.x), std::fabs(a.y - b.y)); }

void widen(std::optional<SDL_Rect>& box, const SDL_Rect& more) {
    if (more.w <= 0 || more.h <= 0) return;
    if (!box) {
        box = more;
        return;
    }
    SDL_Rect both;
    SDL_UnionRect(&*box, &more, &both);
    box = both;
}

}  // namespace

bool FrameChanges::broad(const SDL_Rect& reach, const SDL_Rect& screen) {
    SDL_Rect shows;
    if (!SDL_IntersectRect(&reach, &screen, &shows)) return false;
    return std::int64_t(shows.w) * shows.h * 10 >= std::int64_t(screen.w) * screen.h * 7;
}

// A move is the same affine map at every point, so it is farthest at a corner of whatever
// convex part is looked at: of the draw's box, or of the screen, which holds all that shows
// of a box far larger (a turning backdrop).
float FrameChanges::farthestMove(const DrawLook& before, const DrawLook& now, const SDL_Rect& screen) {
    const Bounds& b = now.box;
    float overBox = 0;
    for (Point c : {Point{b.xMin, b.yMin}, Point{b.xMax, b.yMin}, Point{b.xMin, b.yMax}, Point{b.xMax, b.yMax}})
        overBox = std::max(overBox, distance(before.place.apply(c.x, c.y), now.place.apply(c.x, c.y)));
    const Affine back = before.place.inverse();
    float overScreen = 0;
    const float x0 = float(screen.x), y0 = float(screen.y), x1 = x0 + float(screen.w), y1 = y0 + float(screen.h);
    for (Point q : {Point{x0, y0}, Point{x1, y0}, Point{x0, y1}, Point{x1, y1}}) {
        Point local = back.apply(q.x, q.y);
        overScreen = std::max(overScreen, distance(now.place.apply(local.x, local.y), q));
    }
    return std::isfinite(overScreen) ? std::min(overBox, overScreen) : overBox;
}

std::optional<SDL_Rect> FrameChanges::changed(const std::vector<DrawLook>& frame, const SDL_Rect& screen) const {
    if (!valid_) return screen;
    // Draws the same from the start and from the end stand as they are; what lies between
    // was added, taken away or changed.
    std::size_t first = 0;
    while (first < frame.size() && first < kept_.size() && frame[first].whole == kept_[first].whole) ++first;
    std::size_t tail = 0;
    while (tail < frame.size() - first && tail < kept_.size() - first &&
           frame[frame.size() - 1 - tail].whole == kept_[kept_.size() - 1 - tail].whole)
        ++tail;
    const std::size_t before = kept_.size() - first - tail, now = frame.size() - first - tail;
    bool visible = before != now;
    std::optional<SDL_Rect> box;
    for (std::size_t i = first; i < first + before; ++i) widen(box, kept_[i].reach);
    for (std::size_t i = first; i < first + now; ++i) {
        widen(box, frame[i].reach);
        if (!visible && !slightly(kept_[i], frame[i], screen)) visible = true;
    }
    if (!visible) return std::nullopt;
    SDL_Rect onScreen{0, 0, 0, 0};
    if (box && !SDL_IntersectRect(&*box, &screen, &onScreen)) onScreen = {0, 0, 0, 0};
    return onScreen;
}

}  // namespace engine
