/*
 * Prints each event name with a prefix, then appends it, repeats included.
 */
#include "lib/analytics.h"

#include "engine/util.h"

namespace glimmerly {

Analytics::Analytics(LibContext& app) {}

void Analytics::logEvent(const std::string& name) {
    engine::consoleLog("analytics: " + name);
    logged_.push_back(name);
}

}  // namespace glimmerly
