#pragma once

// The language record ("language.txt": the language at install and at last run)
// and the translation table "language.jsp": the package's copy, then the one on
// the device, then a fresh one from the web host.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace glimmerly {

struct LibContext;

class Language {
public:
    static constexpr const char* kTable = "language.jsp";
    static constexpr std::int64_t kTableTtl = 7200;

    explicit Language(LibContext& app);

    // The table's entry for key in that language (default the locale's), else its
    // "en" entry, else the key itself.
    std::string get(const std::string& key, const std::optional<std::string>& language = std::nullopt) const;

    const std::string& languageWhenInstalled() const { return languageWhenInstalled_; }
    const std::string& lastLanguage() const { return lastLanguage_; }

private:
    // The text as a table: a JSON object, else nothing.
    static std::optional<nlohmann::json> asTable(std::string_view text);
    // Takes text as the table when it is one.
    bool takeTable(const std::optional<std::string>& text);

    LibContext& app_;
    std::string languageWhenInstalled_, lastLanguage_;
    nlohmann::json table_ = nlohmann::json::object();
};

}  // namespace glimmerly
