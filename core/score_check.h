#pragma once

// The check fields of a score report (r, spr, str): the game mixes the points and the
// milliseconds with a random number drawn for each report, and the companion server
// mixes them again and drops a report whose fields disagree. Both sides include this
// header, so the arithmetic has one home.

#include <cstdint>

namespace glimmerly {

struct ScoreCheck {
    static constexpr std::int64_t kMinRandom = 1;
    static constexpr std::int64_t kMaxRandom = 999'999'999;
    static constexpr std::uint64_t kModulus = 2'147'483'647;  // 2^31 - 1

    // spr for the points, str for the milliseconds: the same mix with different weights,
    // so swapping the two fields fails the check.
    static constexpr std::int64_t spr(std::int64_t points, std::int64_t r) { return mix(points, r, 48'271, 69'621); }
    static constexpr std::int64_t str(std::int64_t milliseconds, std::int64_t r) {
        return mix(milliseconds, r, 16'807, 39'373);
    }

    static constexpr bool matches(std::int64_t points, std::int64_t milliseconds, std::int64_t r, std::int64_t sprField,
                                  std::int64_t strField) {
        return r >= kMinRandom && r <= kMaxRandom && spr(points, r) == sprField && str(milliseconds, r) == strField;
    }

private:
    // Each step stays below 2^62, so any value the fields can carry mixes without overflow.
    static constexpr std::int64_t mix(std::int64_t value, std::int64_t r, std::uint64_t a, std::uint64_t b) {
        const std::uint64_t v = static_cast<std::uint64_t>(value) % kModulus;
        const std::uint64_t k = static_cast<std::uint64_t>(r) % kModulus;
        const std::uint64_t h = (v * a % kModulus + k * b % kModulus + (v ^ k) % kModulus) % kModulus;
        return static_cast<std::int64_t>(h);
    }
};

}  // namespace glimmerly
