#include "app/sound_table.h"

#include "lib/sounds.h"

#include <string>
#include <vector>

namespace glimmerly {

void makeAppSpecificSounds(Sounds& sounds) {
    sounds.addSample("click2", "click2.wav");
    sounds.addFast("click2_fast", "click2.wav");
    std::vector<std::string> beeps;
    for (int i = 1; i <= 12; ++i) beeps.push_back("beep_" + std::to_string(i) + ".wav");
    sounds.addSampleList("dotBeeps", beeps);
    for (const char* key : {"loop", "loop_ring", "pop", "clang", "reshuffle", "yinyang", "tick",
                            "objectiveIncrement", "block_break", "dingding", "reveal", "fail"}) {
        sounds.addSample(key, std::string(key) + ".wav");
    }
    sounds.addSampleList("successSounds", {"success_1.wav", "success_2.wav", "success_3.wav"});
}

void makeBgMusic(Sounds& sounds) { sounds.addBgMusic("music_meadow.wav"); }

}  // namespace glimmerly
