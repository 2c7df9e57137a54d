/*
 * Turns bytes into text forms (an MD5 digest in hex, percent-escapes), passes JSON text to the
 * core parser, and writes log lines to standard error; the functions keep no state of their own,
 * and parseJson reports refusals through consoleLog.
 */
#include "engine/util.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "core/json.h"
#include "engine/runtime.h"

namespace engine {

std::string md5Hex(std::string_view data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // A failed digest gives an empty string, so callers can tell it from a real one, which is 32
    // characters long.
    if (EVP_Digest(data.data(), data.size(), digest, &length, EVP_md5(), nullptr) != 1) return {};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 0x0f];
    }
    return hex;
}

std::string percentEncode(std::string_view text, std::string_view keep) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        // Works byte by byte, so a space becomes %20 and a two-byte UTF-8 letter such as C3 A9
        // becomes %C3%A9. The unsigned type keeps isalnum and the shift below within range for
        // bytes over 127.
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' ||
            keep.find(static_cast<char>(c)) != std::string_view::npos) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0f];
        }
    }
    return out;
}

std::optional<nlohmann::json> parseJson(std::string_view text) {
    std::string refusal;
    auto value = glimmerly::parseJson(text, &refusal);
    if (!refusal.empty()) consoleLog("json: " + refusal);
    return value;
}

void consoleLog(std::string_view line) {
    std::string out;
    // The engine time is the main thread's; the file writer's lines go without it.
    if (Runtime::exists() && Runtime::current().onItsThread()) {
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "[%9.0f ms] ", Runtime::current().now());
        out = stamp;
    }
    out.append(line);
    // One call, one line: line breaks or control characters in a message would garble the log.
    std::replace_if(out.begin(), out.end(), [](unsigned char c) { return c < 0x20; }, ' ');
    // Added after the replacement above, which would turn this line break into a space too.
    out += '\n';
    std::fwrite(out.data(), 1, out.size(), stderr);
}

}  // namespace engine
