#pragma once

// The dots' pictures by colour id, for the board and for every screen that shows a dot.

#include <string>

namespace glimmerly {

// "images/dot_blue.png" and so on; any id other than 1 to 4 is yellow.
std::string dotImageFile(int id);

}  // namespace glimmerly
