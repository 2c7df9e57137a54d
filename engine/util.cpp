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

using nlohmann::json;

// Builds the value exactly as nlohmann's own parse() does (with its DOM builder), in
// the same single pass, but stops at the first array or object past the depth limit.
class DepthLimitedBuilder {
public:
    explicit DepthLimitedBuilder(json& result) : dom_(result, /*allow_exceptions=*/false) {}

    bool null() { return dom_.null(); }
    bool boolean(bool value) { return dom_.boolean(value); }
    bool number_integer(json::number_integer_t value) { return dom_.number_integer(value); }
    bool number_unsigned(json::number_unsigned_t value) { return dom_.number_unsigned(value); }
    bool number_float(json::number_float_t value, const json::string_t& text) { return dom_.number_float(value, text); }
    bool string(json::string_t& value) { return dom_.string(value); }
    bool binary(json::binary_t& value) { return dom_.binary(value); }
    bool key(json::string_t& value) { return dom_.key(value); }
    bool start_object(std::size_t size) { return enter() && dom_.start_object(size); }
    bool end_object() { return leave() && dom_.end_object(); }
    bool start_array(std::size_t size) { return enter() && dom_.start_array(size); }
    bool end_array() { return leave() && dom_.end_array(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

    bool tooDeep() const { return tooDeep_; }

private:
    bool enter() {
        tooDeep_ = ++depth_ > kMaxJsonDepth;
        return !tooDeep_;
    }
    bool leave() {
        --depth_;
        return true;
    }

    nlohmann::detail::json_sax_dom_parser<json> dom_;
    int depth_ = 0;
    bool tooDeep_ = false;
};

}  // namespace

std::optional<nlohmann::json> parseJson(std::string_view text) {
    if (text.size() > kMaxJsonBytes) {
        consoleLog("json: refused a document of " + std::to_string(text.size()) + " bytes; the most is " +
                   std::to_string(kMaxJsonBytes));
        return std::nullopt;
    }
    // The reader takes a NUL byte for the end of the input, and no JSON text holds one.
    if (text.find('\0') != std::string_view::npos) {
        consoleLog("json: refused a document holding a NUL byte");
        return std::nullopt;
    }
    json value;
    DepthLimitedBuilder builder(value);
    if (json::sax_parse(text.begin(), text.end(), &builder)) return value;
    if (builder.tooDeep()) consoleLog("json: refused a document nested deeper than " + std::to_string(kMaxJsonDepth));
    return std::nullopt;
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
    out += '\n';
    std::fwrite(out.data(), 1, out.size(), stderr);
}

}  // namespace engine
