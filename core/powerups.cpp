/*
 * Keeps the names in one switch; the reverse lookup tries ids 1 to 3 against it.
 */
#include "core/powerups.h"

namespace glimmerly {

std::string_view powerupName(int type) {
    switch (type) {
        case kPowerupReshuffler: return "reshuffler";
        case kPowerupPopper: return "popper";
        case kPowerupYinYang: return "yinyang";
        default: return "";
    }
}

std::optional<int> powerupType(std::string_view name) {
    for (int type = kPowerupReshuffler; type <= kPowerupYinYang; ++type)
        if (powerupName(type) == name) return type;
    // An empty name ends here too, as no tried id has it.
    return std::nullopt;
}

}  // namespace glimmerly
