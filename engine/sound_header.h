#pragma once

// The length of a sound read from its file's header, without decoding it: plain PCM WAV
// and Ogg Vorbis.

#include <optional>
#include <string>

namespace engine {

// Milliseconds; nothing for a file that is neither, or whose header is cut off or damaged.
std::optional<double> soundFileLengthMs(const std::string& path);

}  // namespace engine
