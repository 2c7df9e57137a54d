/*
 * Maps a dot's colour id to its picture; the default case means no id yields an empty path.
 */
#include "lib/dot_pictures.h"

namespace glimmerly {

std::string dotImageFile(int id) {
    switch (id) {
        case 1: return "images/dot_blue.png";
        case 2: return "images/dot_green.png";
        case 3: return "images/dot_purple.png";
        case 4: return "images/dot_red.png";
        default: return "images/dot_yellow.png";
    }
}

}  // namespace glimmerly
