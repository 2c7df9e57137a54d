/*
 * Cuts a picture into rectangles that are cheap for SDL's software renderer to copy, and makes the
 * textures they are copied from. Each pixel row is reduced to its visible span and its longest
 * opaque run; a dynamic program then groups neighbouring rows into bands by estimated cost, and
 * the chosen bands become runs. PictureRuns::make needs those runs before it builds the second
 * texture, because the box around the opaque ones sets its size. Pixels are read as 32-bit words
 * with alpha in the top byte.
 */
#include "engine/picture_runs.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace engine {
namespace {

// What SDL's software renderer spends (ns, on this kind of machine): one copy, a blended
// pixel, a pixel copied without blending.
constexpr double kCopyCost = 60, kBlendedCost = 0.6, kPlainCost = 0.1;
// The tallest band weighed; taller ones seldom pay and the search grows with it.
constexpr int kTallestBand = 64;

// One row's pixels that are not fully transparent, [inkFrom, inkTo), and its longest
// run of fully opaque ones, [coreFrom, coreTo).
struct Row {
    int inkFrom, inkTo, coreFrom, coreTo;
};

Row rowOf(const Uint32* pixels, int width) {
    // A blank row keeps inkFrom = width and inkTo = 0, which leave a band's ink unchanged when
    // merged, but its empty core takes the band's core away. Alphas 0, 255, 255, 128 give ink [1,
    // 4) and core [1, 3).
    Row row{width, 0, 0, 0};
    for (int x = 0, runFrom = 0; x < width; ++x) {
        Uint32 alpha = pixels[x] >> 24;
        if (alpha != 0) row.inkFrom = std::min(row.inkFrom, x), row.inkTo = x + 1;
        if (alpha != 0xFF) {
            runFrom = x + 1;
        } else if (x + 1 - runFrom > row.coreTo - row.coreFrom) {
            row.coreFrom = runFrom, row.coreTo = x + 1;
        }
    }
    return row;
}

// A band of rows, [from, to), and what it covers: ink [left, right), core [coreLeft, coreRight).
struct Band {
    int from, to, left, right, coreLeft, coreRight;
    bool hasCore() const { return coreRight > coreLeft; }
    // For ten rows with ink 100 wide and a core 60 wide in the middle, one blended copy costs 60 +
    // 600 = 660. Split in three it costs 180 + 240 + 60 = 480, so the split wins.
    double cost() const {
        if (right <= left) return 0;
        double rows = to - from;
        double whole = kCopyCost + rows * (right - left) * kBlendedCost;
        if (!hasCore()) return whole;
        int sides = (coreLeft > left) + (right > coreRight);
        double split = kCopyCost * (1 + sides) + rows * ((coreLeft - left) + (right - coreRight)) * kBlendedCost +
                       rows * (coreRight - coreLeft) * kPlainCost;
        return std::min(whole, split);
    }
    bool splits() const {
        if (!hasCore() || right <= left) return false;
        // Emptying the core in a copy makes cost() price the band as one blended piece, so this
        // agrees with the choice cost() made.
        Band whole = *this;
        whole.coreLeft = whole.coreRight = 0;
        return cost() < whole.cost();
    }
};

void addBand(const Band& band, std::vector<CopyRun>& runs) {
    if (band.right <= band.left) return;
    int h = band.to - band.from;
    if (!band.splits()) {
        runs.push_back({{band.left, band.from, band.right - band.left, h}, false});
        return;
    }
    if (band.coreLeft > band.left) runs.push_back({{band.left, band.from, band.coreLeft - band.left, h}, false});
    runs.push_back({{band.coreLeft, band.from, band.coreRight - band.coreLeft, h}, true});
    if (band.right > band.coreRight) runs.push_back({{band.coreRight, band.from, band.right - band.coreRight, h}, false});
}

}  // namespace

std::vector<CopyRun> copyRuns(SDL_Surface* surface) {
    const int height = surface->h, width = surface->w;
    std::vector<Row> rows(height);
    for (int y = 0; y < height; ++y)
        rows[y] = rowOf(reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch),
                        width);

    // Cheapest split of the first `to` rows into bands: best[to], and the band ending there.
    std::vector<double> best(height + 1, std::numeric_limits<double>::infinity());
    std::vector<Band> last(height + 1);
    best[0] = 0;
    for (int to = 1; to <= height; ++to) {
        Band band{to, to, width, 0, 0, width};
        // The band grows upwards a row at a time, so its ink widens and its core narrows without
        // rescanning the rows below. best[from] is already final, since from is less than to.
        for (int from = to - 1; from >= std::max(0, to - kTallestBand); --from) {
            const Row& row = rows[from];
            band.from = from;
            band.left = std::min(band.left, row.inkFrom);
            band.right = std::max(band.right, row.inkTo);
            band.coreLeft = std::max(band.coreLeft, row.coreFrom);
            band.coreRight = std::min(band.coreRight, row.coreTo);
            double cost = best[from] + band.cost();
            if (cost < best[to]) best[to] = cost, last[to] = band;
        }
    }
    std::vector<CopyRun> runs;
    // Walks the chosen bands from the bottom up. It ends because last[to].from is below to for
    // each filled entry; blank bands add no run.
    for (int to = height; to > 0; to = last[to].from) addBand(last[to], runs);
    std::reverse(runs.begin(), runs.end());
    return runs;
}

PictureRuns PictureRuns::make(SDL_Renderer* sdl, SDL_Surface* surface) {
    PictureRuns made;
    made.w = surface->w;
    made.h = surface->h;
    made.runs = copyRuns(surface);
    bool anyOpaque = false;
    for (const CopyRun& run : made.runs) {
        if (run.opaque && !anyOpaque) made.plainBox = run.part;
        if (run.opaque) SDL_UnionRect(&made.plainBox, &run.part, &made.plainBox);
        anyOpaque |= run.opaque;
    }
    made.blended = SDL_CreateTextureFromSurface(sdl, surface);
    if (made.blended) SDL_SetTextureBlendMode(made.blended, SDL_BLENDMODE_BLEND);
    if (anyOpaque && made.blended) {
        SDL_Surface* box = SDL_CreateRGBSurfaceWithFormat(0, made.plainBox.w, made.plainBox.h, 32, surface->format->format);
        if (box) {
            const SDL_Rect& b = made.plainBox;
            // Copied row by row because the two surfaces may have different pitches. The offset
            // b.x * 4 relies on four bytes a pixel.
            for (int y = 0; y < b.h; ++y)
                std::memcpy(static_cast<Uint8*>(box->pixels) + y * box->pitch,
                            static_cast<const Uint8*>(surface->pixels) + (b.y + y) * surface->pitch + b.x * 4,
                            std::size_t(b.w) * 4);
            made.plain = SDL_CreateTextureFromSurface(sdl, box);
            SDL_FreeSurface(box);
        }
        if (made.plain) SDL_SetTextureBlendMode(made.plain, SDL_BLENDMODE_NONE);
        // Without it, every run is blended: the same pixels, only slower.
        if (!made.plain)
            for (CopyRun& run : made.runs) run.opaque = false;
    }
    return made;
}

void PictureRuns::copy(SDL_Renderer* sdl, int x, int y) const {
    SDL_SetTextureAlphaMod(blended, 255);
    for (const CopyRun& run : runs) {
        SDL_Rect to{x + run.part.x, y + run.part.y, run.part.w, run.part.h};
        if (run.opaque) {
            // The plain texture holds only plainBox, so the run's place in the picture is shifted
            // by the box's corner.
            SDL_Rect from{run.part.x - plainBox.x, run.part.y - plainBox.y, run.part.w, run.part.h};
            SDL_RenderCopy(sdl, plain, &from, &to);
        } else {
            SDL_RenderCopy(sdl, blended, &run.part, &to);
        }
    }
}

void PictureRuns::release() {
    if (blended) SDL_DestroyTexture(blended);
    if (plain) SDL_DestroyTexture(plain);
    *this = {};
}

std::size_t PictureRuns::bytes() const {
    auto size = [](SDL_Texture* texture) {
        int w = 0, h = 0;
        if (texture) SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
        return std::size_t(w) * h * 4;
    };
    return size(blended) + size(plain);
}

}  // namespace engine
