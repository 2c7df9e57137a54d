#pragma once

// The powerups a level may allow, by id and by the name level files give them.

#include <optional>
#include <string_view>

namespace glimmerly {

inline constexpr int kPowerupReshuffler = 1;
inline constexpr int kPowerupPopper = 2;
inline constexpr int kPowerupYinYang = 3;

// "reshuffler", "popper", "yinyang"; empty for any other id.
std::string_view powerupName(int type);
std::optional<int> powerupType(std::string_view name);

}  // namespace glimmerly
