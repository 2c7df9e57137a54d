#pragma once

// Profile pictures of the simulated social provider: a PNG of the asked size, a head and
// shoulders on a colour of the user's own, so friends can be told apart at a glance.

#include <string>

namespace glimmerly::server {

std::string profilePicturePng(const std::string& userId, int width, int height);

}  // namespace glimmerly::server
