#pragma once

// The id the runtime gives a listener it registers (touch, key, system, frame), by which
// it is removed.

#include <cstdint>

namespace engine {

using ListenerId = std::uint64_t;

}  // namespace engine
