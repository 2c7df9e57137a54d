/*
 * Shows the animals of the board, one pulsing picture for each type, and fades them out when they
 * are removed.
 */
#include "play/capture_obj.h"

#include "play/play_context.h"

namespace glimmerly {

void CaptureObj::remove(double time) {
    if (leaveRegistry()) fadeOutAndRemove(time, 0);
}

const std::vector<std::string>& CaptureObjModule::imageSets() {
    // The order must match the kType constants, as type 1 picks the first picture.
    static const std::vector<std::string> images{"images/animal_monkey.png", "images/animal_panda.png",
                                                 "images/animal_pig.png", "images/animal_sheep.png"};
    return images;
}

CaptureObjPtr CaptureObjModule::create(engine::Group& boardGroup, const PieceEntry& spec) {
    auto animal = place(boardGroup, spec.index);
    animal->type = spec.type;
    addPulsingPicture(app_, *animal, imageSets(), spec.type);
    return animal;
}

void CaptureObjModule::removed(int cell, double time) {
    // A cell without an animal is passed over.
    if (auto animal = pieces.get(cell)) animal->remove(time);
}

}  // namespace glimmerly
