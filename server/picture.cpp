/*
 * Draws a simple head and shoulders on a coloured ground and encodes it as a PNG with zlib. The
 * user id only picks the colour, by hash modulo 8. profilePicturePng fills the raw rows,
 * compresses them and wraps them in chunks; PictureCache::png keeps the results by user and size
 * under a mutex, up to a byte limit.
 */
#include "server/picture.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

namespace glimmerly::server {

namespace {

struct Rgb {
    std::uint8_t r, g, b;
};

constexpr std::array<Rgb, 8> kBackgrounds = {{{0x3d, 0x7e, 0xc9}, {0x4c, 0xaf, 0x7a}, {0x8e, 0x5c, 0xc4}, {0xd9, 0x5b, 0x5b},
                                             {0xe0, 0xa8, 0x2e}, {0x2f, 0x9c, 0xa8}, {0xc9, 0x6b, 0x9e}, {0x6b, 0x7f, 0x99}}};
constexpr Rgb kFigure = {0xf4, 0xf1, 0xea};

void appendBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xff));
}

void appendChunk(std::string& png, const char* type, const std::string& data) {
    // The length counts the data alone while the checksum covers type and data, as PNG requires;
    // the empty IEND has length 0 but still a checksum.
    appendBigEndian(png, static_cast<std::uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    png += body;
    appendBigEndian(png, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
}

// How much of the pixel at (x, y) in a unit square the figure covers, from 0 to 1:
// a head and the round top of the shoulders, edges smoothed over one pixel.
double figureCoverage(double x, double y, double pixel) {
    // The distance is negative inside the shape: half a pixel in gives 1, the edge 0.5, half a
    // pixel out 0.
    auto inside = [pixel](double distance) { return std::clamp(0.5 - distance / pixel, 0.0, 1.0); };
    const double head = std::hypot(x - 0.5, y - 0.40) - 0.19;
    // Dividing x by 1.45 widens the circle; its centre lies below the picture, so only the top
    // from y = 0.66 down shows.
    const double shoulders = std::hypot((x - 0.5) / 1.45, y - 1.02) - 0.36;
    return std::max(inside(head), inside(shoulders));
}

}  // namespace

std::string profilePicturePng(const std::string& userId, int width, int height) {
    const Rgb background = kBackgrounds[std::hash<std::string>{}(userId) % kBackgrounds.size()];
    const double pixel = 1.0 / std::min(width, height);
    std::string raw;
    raw.reserve(static_cast<std::size_t>(height) * (width * 3 + 1));
    for (int row = 0; row < height; ++row) {
        raw.push_back(0);  // no filter
        for (int column = 0; column < width; ++column) {
            const double a = figureCoverage((column + 0.5) / width, (row + 0.5) / height, pixel);
            for (auto [fore, back] : {std::pair{kFigure.r, background.r}, {kFigure.g, background.g}, {kFigure.b, background.b}}) {
                // With a = 0.5, red 0xf4 over 0x3d gives 152.5, rounded to 153.
                raw.push_back(static_cast<char>(std::lround(fore * a + back * (1 - a))));
            }
        }
    }
    // Room for the worst case; compress2 then stores the true length in size, which the resize
    // below uses.
    uLongf size = compressBound(raw.size());
    std::string compressed(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(compressed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()), raw.size(),
                  Z_BEST_SPEED) != Z_OK) {
        throw std::runtime_error("picture compression failed");
    }
    compressed.resize(size);

    std::string header;
    appendBigEndian(header, static_cast<std::uint32_t>(width));
    appendBigEndian(header, static_cast<std::uint32_t>(height));
    // The explicit 5 keeps the zero bytes, at which a plain C string would end.
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter, no interlace
    std::string png = "\x89PNG\r\n\x1a\n";
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", compressed);
    appendChunk(png, "IEND", "");
    return png;
}

}  // namespace glimmerly::server

namespace glimmerly::server {

std::shared_ptr<const std::string> PictureCache::png(const std::string& userId, int width, int height) {
    const auto key = std::make_tuple(userId, width, height);
    {
        std::lock_guard lock(mutex_);
        if (auto it = drawn_.find(key); it != drawn_.end()) return it->second;
    }
    // Drawn without the lock so that other lookups need not wait. Two threads may draw the same
    // picture; emplace then keeps the first and its bytes are counted once.
    auto picture = std::make_shared<const std::string>(profilePicturePng(userId, width, height));
    std::lock_guard lock(mutex_);
    // Full: start again rather than track ages; the pictures asked for most come back first.
    if (bytes_ + picture->size() > kMaxBytes) {
        // Callers still holding a cleared picture keep it alive through their shared_ptr.
        drawn_.clear();
        bytes_ = 0;
    }
    if (drawn_.emplace(key, picture).second) bytes_ += picture->size();
    return picture;
}

}  // namespace glimmerly::server
