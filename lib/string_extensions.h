#pragma once

// String helpers used across the game. Separators and pieces are plain text.

#include <string>
#include <string_view>
#include <vector>

namespace glimmerly {

bool startsWith(std::string_view s, std::string_view prefix);
bool contains(std::string_view s, std::string_view piece);
// Pieces between separators; an empty first piece (separator at the very start) is
// dropped, empty pieces further on stay, a non-empty remainder is the last piece.
std::vector<std::string> split(std::string_view s, std::string_view separator);
// Newlines become CR LF, every byte that is not a letter, digit or space becomes %XX,
// then spaces become '+'.
std::string urlEncode(std::string_view s);
// The largest size from startSize down whose one-line text is no wider than maxWidth
// (never below 1). font: a font file under the resources, empty for the system font.
int getFontSizeThatFit(std::string_view s, int startSize, float maxWidth, const std::string& font);
// Characters of UTF-8 text, not its bytes.
std::size_t characterCount(std::string_view s);
// Sum of byte x position^1.1 (positions from 1); names the cached picture files.
double getTambloHash(std::string_view s);
// The same sum as text, printf "%.14g".
std::string getTambloHashText(std::string_view s);

}  // namespace glimmerly
