#pragma once

// Small engine utilities: MD5, JSON parsing that never throws, the console.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// Lower-case hexadecimal MD5 of the bytes (OpenSSL EVP).
std::string md5Hex(std::string_view data);

// Parses JSON; nothing on any error (never throws).
std::optional<nlohmann::json> parseJson(std::string_view text);

// One line to the console (standard error), with the engine time in front.
void consoleLog(std::string_view line);

}  // namespace engine
