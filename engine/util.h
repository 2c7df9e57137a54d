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

// Parses JSON within the limits of glimmerly::parseJson; nothing on any error, or (with
// a log line) for a document beyond them. Never throws.
std::optional<nlohmann::json> parseJson(std::string_view text);

// One line to the console (standard error), with the engine time in front.
void consoleLog(std::string_view line);

}  // namespace engine
