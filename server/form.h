#pragma once

// Form fields ("a=1&b=x+y%21") as the game sends them in a query or a POST body, read
// strictly: a malformed escape, a NUL, an overlong key or value, or more fields than any
// request of the game carries is refused as a whole. The typed readers throw BadField
// with a text that says which field is wrong and why.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace glimmerly::server {

struct BadField : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Form {
public:
    static constexpr std::size_t kMaxFields = 4096;
    static constexpr std::size_t kMaxKeyBytes = 64;
    static constexpr std::size_t kMaxValueBytes = 64 * 1024;

    // Throws BadField when the text is not a well-formed form.
    static Form parse(std::string_view encoded);

    const std::vector<std::pair<std::string, std::string>>& fields() const { return fields_; }

    // The field's one value; nothing when absent. A field sent twice is refused: which
    // one counts would be a guess.
    std::optional<std::string> optionalText(const std::string& key, std::size_t maxBytes = kMaxValueBytes) const;
    std::string text(const std::string& key, std::size_t maxBytes = kMaxValueBytes) const;
    std::optional<std::int64_t> optionalWhole(const std::string& key, std::int64_t min, std::int64_t max) const;
    std::int64_t whole(const std::string& key, std::int64_t min, std::int64_t max) const;
    // "true" or "false"; the fallback when absent.
    bool flag(const std::string& key, bool fallback) const;

    // A whole number in decimal digits with an optional minus, within [min, max].
    static std::int64_t parseWhole(const std::string& key, const std::string& value, std::int64_t min, std::int64_t max);

private:
    std::vector<std::pair<std::string, std::string>> fields_;
};

// "L_" and a level index from 1 to 99999; throws BadField otherwise.
int parseLevelId(const std::string& key, const std::string& value);
// A user id of the social graph: 1 to 32 decimal digits; throws BadField otherwise.
void checkUserId(const std::string& key, const std::string& value);

}  // namespace glimmerly::server
