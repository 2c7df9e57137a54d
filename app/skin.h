#pragma once

// The game's look for the library's lists, dialogs, checkboxes and toasts.

namespace glimmerly {

struct Globals;

namespace skin {
void apply(Globals& globals);
}

}  // namespace glimmerly
