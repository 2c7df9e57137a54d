/*
 * Whole values below 1e15 in size print as integers; others go through %g, so 2.5 gives "2.5".
 */
#include "core/count_text.h"

#include <cmath>
#include <cstdio>


namespace glimmerly {

std::string formatCount(double value) {
    if (std::floor(value) == value && std::fabs(value) < 1e15) {
        return std::to_string(static_cast<long long>(value));
    }
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

}  // namespace glimmerly
