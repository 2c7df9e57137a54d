#pragma once

// JSON parsing that never throws and refuses documents beyond a size and a depth.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace glimmerly {

// Every JSON document read (saves, catalogues, server answers, driver commands, tool
// input) passes these limits before it is parsed. No document of the game comes near
// them, and copying or writing a deeper value would recurse until the stack overflows.
inline constexpr std::size_t kMaxJsonBytes = 8 * 1024 * 1024;
inline constexpr int kMaxJsonDepth = 64;

// Nothing on any error; for a document beyond the limits, also why in `refusal` when
// given. Never throws.
std::optional<nlohmann::json> parseJson(std::string_view text, std::string* refusal = nullptr);

}  // namespace glimmerly
