#pragma once

#include <filesystem>

namespace glimmerly {

// --level-file FILE --level N: open level N of a catalogue document straight into play.
struct DirectLevel {
    std::filesystem::path catalogueFile;
    int index = 1;
};

}  // namespace glimmerly
