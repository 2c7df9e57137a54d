// The browser's start: a page has one thread, so there is no window opening to read ahead
// beside; pictures and sounds load when the first screen asks for them, and no record of
// them is kept.

#include "engine/warm_start.h"

namespace engine {

void WarmStart::begin() {}

void WarmStart::finish() {}

void WarmStart::firstFramePresented(FileWriter&, float) {}

}  // namespace engine
