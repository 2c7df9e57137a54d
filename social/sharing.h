#pragma once

// The game's invitation text, which the Facebook app-request dialog uses when its
// caller gives no message.

#include <string>

#include "lib/globals.h"

namespace glimmerly::sharing {

inline const std::string message = std::string("Come play ") + Globals::kAppName + " with me!";

}  // namespace glimmerly::sharing
