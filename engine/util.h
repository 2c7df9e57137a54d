#pragma once

// Small engine utilities: MD5, JSON parsing that never throws, the console.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// Lower-case hexadecimal MD5 of the bytes (OpenSSL EVP).
std::string md5Hex(std::string_view data);

// Every byte but the unreserved characters (letters, digits, "-._~") and those in keep
// becomes %XX, so a value cannot add fields to an address or a form.
std::string percentEncode(std::string_view text, std::string_view keep = "");

// Every JSON document read (saves, catalogues, server answers, driver commands, tool
// input) passes these limits before it is parsed. No document of the game comes near
// them, and copying or writing a deeper value would recurse until the stack overflows.
constexpr std::size_t kMaxJsonBytes = 8 * 1024 * 1024;
constexpr int kMaxJsonDepth = 64;

// Parses JSON; nothing on any error, or (with a log line) for a document beyond the
// limits above. Never throws.
std::optional<nlohmann::json> parseJson(std::string_view text);

// One line to the console (standard error), with the engine time in front.
void consoleLog(std::string_view line);

}  // namespace engine
