#pragma once

// Merging, appending and searching containers and JSON objects.

#include <algorithm>
#include <concepts>
#include <map>
#include <ranges>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace glimmerly {

// Copies every key of b into a (b wins) and returns a.
template <typename Map>
Map& merge(Map& a, const Map& b) {
    for (const auto& [key, value] : b) a.insert_or_assign(key, value);
    return a;
}
// JSON objects; a b that is not an object changes nothing.
nlohmann::json& merge(nlohmann::json& a, const nlohmann::json& b);

// Appends b's elements to a in order and returns a.
template <typename T>
std::vector<T>& concatenate(std::vector<T>& a, const std::vector<T>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// JSON arrays; nothing when b is absent (null) or not an array.
nlohmann::json& concatenate(nlohmann::json& a, const nlohmann::json& b);

// True when any value of t equals value (for maps: any mapped value).
// Text is not a table here: string contains() is in string_extensions.h.
template <typename Container, typename Value>
    requires std::ranges::range<Container> && (!std::convertible_to<Container, std::string_view>)
bool contains(const Container& t, const Value& value) {
    if constexpr (requires { typename Container::mapped_type; }) {
        return std::any_of(t.begin(), t.end(), [&](const auto& entry) { return entry.second == value; });
    } else {
        return std::find(t.begin(), t.end(), value) != t.end();
    }
}

}  // namespace glimmerly
