#pragma once

// Values read from saved records, in the ranges the game can use. A value beyond its
// range reads as missing, so no reader converts it unchecked and no sum or step made
// with it overflows; a time beyond its range is unknown. Times are wall-clock seconds
// since the epoch, 0 meaning not set.

#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

namespace engine {
class Runtime;
}

namespace glimmerly::records {

// Counts and scores: no player comes near a billion of anything.
constexpr std::int64_t kMaxCount = 1'000'000'000;
// Times from 2000 to 2200: a device clock outside them is broken, not early or late.
constexpr std::int64_t kEarliestTime = 946'684'800;  // 2000-01-01
constexpr std::int64_t kLatestTime = 7'258'118'400;  // 2200-01-01

// A number as a whole number: nothing when it is not a number or lies beyond what a
// whole number holds.
std::optional<std::int64_t> wholeNumber(const nlohmann::json& value);
// A whole number from low to high (a count by default); nothing otherwise.
std::optional<std::int64_t> count(const nlohmann::json& value, std::int64_t low = -kMaxCount,
                                  std::int64_t high = kMaxCount);
// A time, or 0 (not set); nothing for anything else.
std::optional<std::int64_t> time(const nlohmann::json& value);
bool isTime(std::int64_t seconds);

// A count the game stores, held within the range a later read accepts.
std::int64_t clampCount(std::int64_t n);

// The wall clock as a time; nothing while it reads outside the range of times.
std::optional<std::int64_t> now(const engine::Runtime& runtime);
// The same, or 0 (not set) while the clock reads no real time.
std::int64_t nowOrNotSet(const engine::Runtime& runtime);

}  // namespace glimmerly::records
