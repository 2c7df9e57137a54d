#pragma once

// Numbers as the play screen shows them.

#include <string>

namespace glimmerly {

// A count as players read it: whole numbers without decimals.
std::string formatCount(double value);

}  // namespace glimmerly
