/*
 * Stateless string work: prefix and substring tests, splitting, form encoding, font fitting,
 * hashing and UTF-8 counting. Each function works from its arguments; only the font fitting goes
 * to the engine, to measure text.
 */
#include "lib/string_extensions.h"

#include <algorithm>

#include <cmath>
#include <cstdio>

#include "engine/assets.h"

namespace glimmerly {

bool startsWith(std::string_view s, std::string_view prefix) { return s.starts_with(prefix); }

bool contains(std::string_view s, std::string_view piece) { return s.find(piece) != std::string_view::npos; }

std::vector<std::string> split(std::string_view s, std::string_view separator) {
    std::vector<std::string> pieces;
    // An empty separator would match at every position without moving start forward, so the whole
    // text comes back as one piece, or none when it is empty.
    if (separator.empty()) {
        if (!s.empty()) pieces.emplace_back(s);
        return pieces;
    }
    std::size_t start = 0;
    for (std::size_t at = s.find(separator); at != std::string_view::npos; at = s.find(separator, start)) {
        // Splitting ",a,,b," by "," gives "a", "" and "b": the separator at 0 adds nothing, the
        // doubled one yields an empty piece, and the trailing one leaves no remainder.
        if (at != 0) pieces.emplace_back(s.substr(start, at - start));
        start = at + separator.size();
    }
    if (start < s.size()) pieces.emplace_back(s.substr(start));
    return pieces;
}

namespace {

// Not std::isalnum: the locale must not change what goes over the wire.
bool isAsciiAlnum(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

std::string urlEncode(std::string_view s) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(s.size() * 3);
    auto encodeByte = [&](unsigned char c) {
        out += '%';
        out += kHex[c >> 4];
        out += kHex[c & 15];
    };
    for (unsigned char c : s) {
        if (c == '\n') {
            encodeByte('\r');
            encodeByte('\n');
        } else if (c == ' ') {
            out += '+';
        } else if (isAsciiAlnum(c)) {
            out += static_cast<char>(c);
        } else {
            encodeByte(c);
        }
    }
    return out;
}

int getFontSizeThatFit(std::string_view s, int startSize, float maxWidth, const std::string& font) {
    std::string text(s);
    int size = startSize;
    while (size > 1 && engine::measureText(font, static_cast<float>(size), text).x > maxWidth) --size;
    return size;
}

double getTambloHash(std::string_view s) {
    double sum = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // The position weight makes order count, so "ab" and "ba" differ. The byte goes in
        // unsigned, so values from 128 up add to the sum instead of lowering it.
        sum += static_cast<unsigned char>(s[i]) * std::pow(static_cast<double>(i + 1), 1.1);
    }
    return sum;
}

std::string getTambloHashText(std::string_view s) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.14g", getTambloHash(s));
    return buffer;
}

std::size_t characterCount(std::string_view s) {
    // Bytes of the form 10xxxxxx continue a character, so only the others count: "é" is two bytes
    // but one character.
    return static_cast<std::size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace glimmerly
