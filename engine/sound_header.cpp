#include "engine/sound_header.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace engine {
namespace {

double framesToMs(std::uint64_t frames, std::uint32_t frequency) {
    return frequency > 0 ? double(frames) * 1000.0 / frequency : 0;
}

// Walks the chunks to "fmt " and "data"; a cut-off file holds fewer samples than its header says.
std::optional<double> wavLengthMs(SDL_RWops* file) {
    Uint16 encoding = 0, channels = 0, bits = 0;
    Uint32 frequency = 0;
    for (Uint8 header[8]; SDL_RWread(file, header, sizeof header, 1) == 1;) {
        Uint32 size = 0;
        SDL_memcpy(&size, header + 4, sizeof size);
        size = SDL_SwapLE32(size);
        const Sint64 start = SDL_RWtell(file), next = start + size + (size & 1);
        if (SDL_memcmp(header, "fmt ", 4) == 0 && size >= 16) {
            encoding = SDL_ReadLE16(file);
            channels = SDL_ReadLE16(file);
            frequency = SDL_ReadLE32(file);
            SDL_ReadLE32(file);  // bytes a second
            SDL_ReadLE16(file);  // bytes a frame
            bits = SDL_ReadLE16(file);
        } else if (SDL_memcmp(header, "data", 4) == 0) {
            const bool pcm = encoding == 1 && channels > 0 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
            if (!pcm) return std::nullopt;
            const Sint64 held = std::clamp<Sint64>(SDL_RWsize(file) - start, 0, size);
            return framesToMs(std::uint64_t(held) / (bits / 8 * channels), frequency);
        }
        if (SDL_RWseek(file, next, RW_SEEK_SET) < 0) break;
    }
    return std::nullopt;
}

std::uint64_t littleEndian(const Uint8* bytes, int count) {
    std::uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[i];
    return value;
}

// The first page holds the identification header (its rate); the last page's granule
// position counts every sample of the stream.
std::optional<double> oggVorbisLengthMs(SDL_RWops* file) {
    std::array<Uint8, 58> first{};  // page header of one segment, then "\x01vorbis" and the rate
    if (SDL_RWseek(file, 0, RW_SEEK_SET) < 0 || SDL_RWread(file, first.data(), first.size(), 1) != 1) return std::nullopt;
    if (first[26] != 1 || SDL_memcmp(first.data() + 28, "\x01vorbis", 7) != 0) return std::nullopt;
    const auto rate = std::uint32_t(littleEndian(first.data() + 28 + 12, 4));
    if (rate == 0) return std::nullopt;
    // A page is at most 65,307 bytes, so the last one starts within that of the end.
    const Sint64 size = SDL_RWsize(file);
    const Sint64 from = std::max<Sint64>(0, size - 65536);
    std::vector<Uint8> tail(std::size_t(size - from));
    if (tail.size() < 27 || SDL_RWseek(file, from, RW_SEEK_SET) < 0 || SDL_RWread(file, tail.data(), tail.size(), 1) != 1)
        return std::nullopt;
    for (std::size_t at = tail.size() - 27 + 1; at-- > 0;) {
        if (SDL_memcmp(tail.data() + at, "OggS", 4) != 0 || tail[at + 4] != 0) continue;
        const std::uint64_t granule = littleEndian(tail.data() + at + 6, 8);
        if (granule == ~std::uint64_t(0)) continue;  // a page on which no packet ends
        return framesToMs(granule, rate);
    }
    return std::nullopt;
}

}  // namespace

std::optional<double> soundFileLengthMs(const std::string& path) {
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (!file) return std::nullopt;
    std::optional<double> length;
    Uint8 magic[12];
    if (SDL_RWread(file, magic, sizeof magic, 1) == 1) {
        if (SDL_memcmp(magic, "RIFF", 4) == 0 && SDL_memcmp(magic + 8, "WAVE", 4) == 0) length = wavLengthMs(file);
        else if (SDL_memcmp(magic, "OggS", 4) == 0) length = oggVorbisLengthMs(file);
    }
    SDL_RWclose(file);
    return length;
}

}  // namespace engine
