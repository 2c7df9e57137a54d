/*
 * Turns JSON numbers and the wall clock into checked whole numbers. The count and time readers
 * both go through wholeNumber first and then apply their own range, giving nothing when a value
 * falls outside it.
 */
#include "lib/record_values.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/runtime.h"

namespace glimmerly::records {

std::optional<std::int64_t> wholeNumber(const nlohmann::json& value) {
    // The JSON library also reports unsigned numbers as integers, so this test must come first, or
    // a value above the signed maximum would wrap to a negative one.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return static_cast<std::int64_t>(number);
    }
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (!value.is_number_float()) return std::nullopt;
    // Below 2^63 in magnitude, so the conversion is defined.
    constexpr double kLimit = 9.2e18;
    const double number = value.get<double>();
    if (!std::isfinite(number) || std::abs(number) >= kLimit) return std::nullopt;
    // The cast drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
    return static_cast<std::int64_t>(number);
}

std::optional<std::int64_t> count(const nlohmann::json& value, std::int64_t low, std::int64_t high) {
    auto number = wholeNumber(value);
    if (!number || *number < low || *number > high) return std::nullopt;
    return number;
}

bool isTime(std::int64_t seconds) { return seconds >= kEarliestTime && seconds <= kLatestTime; }

std::optional<std::int64_t> time(const nlohmann::json& value) {
    auto seconds = wholeNumber(value);
    if (!seconds || (*seconds != 0 && !isTime(*seconds))) return std::nullopt;
    return seconds;
}

std::int64_t clampCount(std::int64_t n) { return std::clamp(n, -kMaxCount, kMaxCount); }

std::optional<std::int64_t> now(const engine::Runtime& runtime) {
    const double wall = std::floor(runtime.wallTime());
    // Written as a negated range test so that NaN, which fails every comparison, also gives
    // nothing.
    if (!(wall >= static_cast<double>(kEarliestTime) && wall <= static_cast<double>(kLatestTime))) return std::nullopt;
    return static_cast<std::int64_t>(wall);
}

std::int64_t nowOrNotSet(const engine::Runtime& runtime) { return now(runtime).value_or(0); }

}  // namespace glimmerly::records
