#pragma once

// Every setting the game knows with the value it has until the server says otherwise:
// the table the companion server serves and the game starts from.

#include <nlohmann/json.hpp>

namespace glimmerly {

const nlohmann::json& settingsDefaults();

}  // namespace glimmerly
