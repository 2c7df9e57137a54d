/*
 * Keeps the saved language record and looks up translated texts. The constructor first repairs and
 * saves the record, then takes the table from the local sources, then asks the server for a newer
 * one. Every table passes asTable before it replaces the current one, so a bad source leaves the
 * last good table in use.
 */
#include "lib/language.h"

#include "engine/runtime.h"
#include "engine/util.h"
#include "lib/lib_context.h"
#include "lib/log.h"
#include "lib/saver.h"
#include "lib/smart_file_loader.h"

namespace glimmerly {

namespace {

constexpr const char* kFile = "language.txt";

}  // namespace

Language::Language(LibContext& app) : app_(app) {
    auto record = app_.saver->load(kFile).value_or(nlohmann::json::object());
    if (!record.is_object()) {
        app_.saver->keepDamagedCopy(kFile, "not an object, starting a new record");
        record = nlohmann::json::object();
    }
    bool refused = false;
    // A text already saved is kept even if the device's language has changed since; a missing or
    // unusable one takes the current language.
    for (const char* key : {"languageWhenInstalled", "lastLanguage"}) {
        if (record.contains(key) && record[key].is_string()) continue;
        // Only a value that is present with the wrong type counts as damage, so a first launch
        // with no record keeps no damaged copy.
        refused = refused || record.contains(key);
        record[key] = app_.device.language;
    }
    // Has to run before the save below writes the repaired record under the same name.
    if (refused) app_.saver->keepDamagedCopy(kFile, "values that are no text taken as missing");
    languageWhenInstalled_ = record["languageWhenInstalled"].get<std::string>();
    lastLanguage_ = record["lastLanguage"].get<std::string>();
    app_.saver->save(record, kFile);

    auto& loader = *app_.smartFileLoader;
    takeTable(loader.loadFileLocal(kTable));
    // Read second, so it wins over the table above when both are valid.
    takeTable(app_.runtime.files().readDocument(kTable));
    // A fetched table that is no table (an error page, a cut-off file) never replaces the
    // copy on the device.
    auto usable = [this](const std::string& text) {
        if (asTable(text)) return true;
        if (app_.log) {
            LogOptions options;
            options.time = 20000;
            options.fontSize = 11;
            app_.log->show("language.jsp from server is broken", options);
        }
        return false;
    };
    // The callbacks hold this object's address, so it must stay alive and in place while the
    // loader may still call them.
    loader.loadFromServer(
        kTable, kTableTtl, std::nullopt, [this](const std::optional<std::string>& text, int) { takeTable(text); },
        usable);
}

std::optional<nlohmann::json> Language::asTable(std::string_view text) {
    auto table = engine::parseJson(text);
    if (!table || !table->is_object()) return std::nullopt;
    return table;
}

bool Language::takeTable(const std::optional<std::string>& text) {
    auto table = text ? asTable(*text) : std::nullopt;
    if (!table) return false;
    // Replaces the whole table; keys found only in the old one are gone.
    table_ = std::move(*table);
    return true;
}

// Tries the requested language, or the device's when none is given, then English, then falls back
// to the key. With {"ok": {"en": "OK"}}, asking for "ok" in "fr" gives "OK", and an unknown "bye"
// gives "bye".
std::string Language::get(const std::string& key, const std::optional<std::string>& language) const {
    auto entry = table_.find(key);
    if (entry == table_.end() || !entry->is_object()) return key;
    for (const auto& lang : {language.value_or(app_.device.language), std::string("en")}) {
        if (auto text = entry->find(lang); text != entry->end() && text->is_string()) return text->get<std::string>();
    }
    return key;
}

}  // namespace glimmerly
