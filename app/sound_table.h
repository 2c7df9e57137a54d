#pragma once

// The game's own effects and music, filled into the sounds module when it loads.

namespace glimmerly {

class Sounds;

void makeAppSpecificSounds(Sounds& sounds);
void makeBgMusic(Sounds& sounds);

}  // namespace glimmerly
