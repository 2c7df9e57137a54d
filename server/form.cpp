/*
 * Splits an encoded form into decoded name and value pairs, then hands the values out through
 * readers that check them. Form::parse cuts at & and = before decode touches the escapes, so an
 * encoded separator stays part of its value. The pairs keep the order they came in, duplicates
 * included; a repeated name is refused when a reader asks for it, not while parsing. The number
 * and flag readers get their text through optionalText, which checks its length first.
 */
#include "server/form.h"

#include <charconv>

namespace glimmerly::server {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Undoes the encoding in one pass, so output is not decoded again: "%2B" gives a plus sign, not a
// space.
std::string decode(std::string_view text, std::size_t maxBytes) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            c = ' ';
        } else if (c == '%') {
            // For "%21" i + 2 is 2 and the size 3, so both digits are there; "%2" stops here
            // instead of being read past its end.
            if (i + 2 >= text.size()) throw BadField("a form escape is cut short");
            const int h = hexDigit(text[i + 1]), l = hexDigit(text[i + 2]);
            if (h < 0 || l < 0) throw BadField("a form escape is not two hexadecimal digits");
            c = static_cast<char>(h * 16 + l);
            i += 2;
        }
        // Checked after decoding, so a raw NUL and "%00" are both caught.
        if (c == '\0') throw BadField("a form field holds a NUL character");
        out.push_back(c);
        // The limit counts decoded bytes: a key of 64 escapes, 192 characters long, still fits.
        if (out.size() > maxBytes) throw BadField("a form field is too long");
    }
    return out;
}

}  // namespace

Form Form::parse(std::string_view encoded) {
    Form form;
    while (!encoded.empty()) {
        const auto end = encoded.find('&');
        const std::string_view pair = encoded.substr(0, end);
        encoded = end == std::string_view::npos ? std::string_view() : encoded.substr(end + 1);
        if (pair.empty()) continue;
        if (form.fields_.size() == kMaxFields) throw BadField("too many form fields");
        const auto equals = pair.find('=');
        std::string key = decode(pair.substr(0, equals), kMaxKeyBytes);
        if (key.empty()) throw BadField("a form field has no name");
        // The first = splits the pair, so "a=b=c" gives the value "b=c"; a name without = gets an
        // empty value, as "a=" does.
        std::string value = equals == std::string_view::npos ? std::string() : decode(pair.substr(equals + 1), kMaxValueBytes);
        form.fields_.emplace_back(std::move(key), std::move(value));
    }
    return form;
}

std::optional<std::string> Form::optionalText(const std::string& key, std::size_t maxBytes) const {
    const std::string* found = nullptr;
    for (const auto& [k, v] : fields_) {
        if (k != key) continue;
        if (found) throw BadField("\"" + key + "\" is given more than once");
        found = &v;
    }
    if (!found) return std::nullopt;
    if (found->size() > maxBytes) throw BadField("\"" + key + "\" is longer than " + std::to_string(maxBytes) + " bytes");
    return *found;
}

std::string Form::text(const std::string& key, std::size_t maxBytes) const {
    auto value = optionalText(key, maxBytes);
    if (!value) throw BadField("\"" + key + "\" is missing");
    return *value;
}

std::int64_t Form::parseWhole(const std::string& key, const std::string& value, std::int64_t min, std::int64_t max) {
    std::int64_t number = 0;
    const bool digitsOnly = !value.empty() && value.find_first_not_of("-0123456789") == std::string::npos;
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    // from_chars stops at the first character it cannot use: "12-3" leaves end too early, and "-"
    // alone or a number beyond 64 bits sets error.
    if (!digitsOnly || error != std::errc() || end != value.data() + value.size()) {
        throw BadField("\"" + key + "\" is not a whole number");
    }
    if (number < min || number > max) {
        throw BadField("\"" + key + "\" is outside " + std::to_string(min) + " to " + std::to_string(max));
    }
    return number;
}

std::optional<std::int64_t> Form::optionalWhole(const std::string& key, std::int64_t min, std::int64_t max) const {
    auto value = optionalText(key, 32);
    if (!value) return std::nullopt;
    return parseWhole(key, *value, min, max);
}

std::int64_t Form::whole(const std::string& key, std::int64_t min, std::int64_t max) const {
    return parseWhole(key, text(key, 32), min, max);
}

bool Form::flag(const std::string& key, bool fallback) const {
    auto value = optionalText(key, 8);
    if (!value) return fallback;
    if (*value == "true") return true;
    if (*value == "false") return false;
    throw BadField("\"" + key + "\" is neither true nor false");
}

int parseLevelId(const std::string& key, const std::string& value) {
    // "L_12" passes and "L_012" does not, which leaves one spelling per level; five digits at most
    // also keep std::stoi in range.
    const bool shaped = value.size() >= 3 && value.size() <= 7 && value.starts_with("L_") && value[2] != '0' &&
                        value.find_first_not_of("0123456789", 2) == std::string::npos;
    if (!shaped) throw BadField("\"" + key + "\" is not a level id (L_ and a level number)");
    return std::stoi(value.substr(2));
}

// The id stays text because 32 digits do not fit a 64-bit integer.
void checkUserId(const std::string& key, const std::string& value) {
    if (value.empty() || value.size() > 32 || value.find_first_not_of("0123456789") != std::string::npos) {
        throw BadField("\"" + key + "\" is not a user id");
    }
}

}  // namespace glimmerly::server
