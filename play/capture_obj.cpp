#include "play/capture_obj.h"

#include "play/play_context.h"

namespace glimmerly {

void CaptureObj::remove(double time) {
    if (module_.capture_objs.peek(index) != this) return;
    module_.capture_objs.set(index, nullptr);
    fadeOutAndRemove(time, 0);
}

const std::vector<std::string>& CaptureObjModule::imageSets() {
    static const std::vector<std::string> images{"images/animal_monkey.png", "images/animal_panda.png",
                                                 "images/animal_pig.png", "images/animal_sheep.png"};
    return images;
}

CaptureObjModule::CaptureObjModule(PlayContext& app) : app_(app) {}

CaptureObjPtr CaptureObjModule::create(engine::Group& boardGroup, const PieceEntry& spec) {
    auto animal = makePiece<CaptureObj>(boardGroup, *this);
    animal->type = spec.type;
    animal->placeOn(app_, spec.index);
    addPulsingPicture(app_, *animal, imageSets(), spec.type);
    capture_objs.set(spec.index, animal);
    return animal;
}

void CaptureObjModule::remove_all(double time) { capture_objs.removeAll(time); }

}  // namespace glimmerly
