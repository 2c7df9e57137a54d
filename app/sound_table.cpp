#include "app/sound_table.h"

#include "lib/sounds.h"

#include <string>
#include <vector>

namespace glimmerly {

void makeAppSpecificSounds(Sounds& sounds) {
    sounds.addSample("click2", "click2.wav");
    sounds.addFast("click2_fast", "click2.wav");
    std::vector<std::string> beeps;
    for (int i = 1; i <= 12; ++i) beeps.push_back("beep_" + std::to_string(i) + ".ogg");
    sounds.addSampleList("dotBeeps", beeps);
    // Effects over a tenth of a second are packaged as Ogg Vorbis, the clicks as plain PCM.
    for (const char* key : {"pop", "tick"}) sounds.addSample(key, std::string(key) + ".wav");
    for (const char* key : {"loop", "loop_ring", "clang", "reshuffle", "yinyang", "objectiveIncrement", "block_break",
                            "dingding",
                            "reveal", "fail"})
        sounds.addSample(key, std::string(key) + ".ogg");
    sounds.addSampleList("successSounds", {"success_1.ogg", "success_2.ogg", "success_3.ogg"});
}

void makeBgMusic(Sounds& sounds) { sounds.addBgMusic("music_meadow.ogg"); }

}  // namespace glimmerly
