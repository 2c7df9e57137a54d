/*
 * Merges and appends JSON in place: a b of the wrong kind leaves a untouched, while an a of the
 * wrong kind becomes an empty container before b's content goes in.
 */
#include "lib/table_extensions.h"

namespace glimmerly {

nlohmann::json& merge(nlohmann::json& a, const nlohmann::json& b) {
    if (!b.is_object()) return a;
    if (!a.is_object()) a = nlohmann::json::object();
    // Shallow: a nested object in b replaces the one in a whole.
    for (const auto& [key, value] : b.items()) a[key] = value;
    return a;
}

nlohmann::json& concatenate(nlohmann::json& a, const nlohmann::json& b) {
    if (!b.is_array()) return a;
    if (!a.is_array()) a = nlohmann::json::array();
    for (const auto& value : b) a.push_back(value);
    return a;
}

}  // namespace glimmerly
