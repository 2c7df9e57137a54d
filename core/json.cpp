#include "core/json.h"

namespace glimmerly {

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

std::optional<nlohmann::json> parseJson(std::string_view text, std::string* refusal) {
    if (text.size() > kMaxJsonBytes) {
        if (refusal)
            *refusal = "refused a document of " + std::to_string(text.size()) + " bytes; the most is " +
                       std::to_string(kMaxJsonBytes);
        return std::nullopt;
    }
    // The reader takes a NUL byte for the end of the input, and no JSON text holds one.
    if (text.find('\0') != std::string_view::npos) {
        if (refusal) *refusal = "refused a document holding a NUL byte";
        return std::nullopt;
    }
    json value;
    DepthLimitedBuilder builder(value);
    if (json::sax_parse(text.begin(), text.end(), &builder)) return value;
    if (builder.tooDeep() && refusal) *refusal = "refused a document nested deeper than " + std::to_string(kMaxJsonDepth);
    return std::nullopt;
}

}  // namespace glimmerly
