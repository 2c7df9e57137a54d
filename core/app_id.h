#pragma once

// The id the game gives itself: the "game" field of what it sends the server, and where
// the server keeps its pages and files.

namespace glimmerly {

inline constexpr const char* kAppId = "quarn";

}  // namespace glimmerly
