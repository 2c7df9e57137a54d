#include "engine/util.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "engine/runtime.h"

namespace engine {

std::string md5Hex(std::string_view data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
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

namespace {

// How deep arrays and objects nest, brackets inside strings left out; the scan stops
// as soon as the limit is passed.
int nestingDepth(std::string_view text) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            if (deepest > kMaxJsonDepth) break;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

}  // namespace

std::optional<nlohmann::json> parseJson(std::string_view text) {
    if (text.size() > kMaxJsonBytes) {
        consoleLog("json: refused a document of " + std::to_string(text.size()) + " bytes; the most is " +
                   std::to_string(kMaxJsonBytes));
        return std::nullopt;
    }
    if (nestingDepth(text) > kMaxJsonDepth) {
        consoleLog("json: refused a document nested deeper than " + std::to_string(kMaxJsonDepth));
        return std::nullopt;
    }
    auto value = nlohmann::json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

void consoleLog(std::string_view line) {
    std::string out;
    if (Runtime::exists()) {
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "[%9.0f ms] ", Runtime::current().now());
        out = stamp;
    }
    out.append(line);
    // One call, one line: line breaks or control characters in a message would garble the log.
    std::replace_if(out.begin(), out.end(), [](unsigned char c) { return c < 0x20; }, ' ');
    out += '\n';
    std::fwrite(out.data(), 1, out.size(), stderr);
}

}  // namespace engine
