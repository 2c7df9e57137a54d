#include "play/capture_obj.h"

#include <random>

#include "app/app.h"
#include "play/dot.h"
#include "play/gameplay_utils.h"

namespace glimmerly {

void CaptureObj::remove(double time) {
    if (module_.capture_objs.peek(index) != this) return;
    module_.capture_objs.set(index, nullptr);
    --module_.numberOnScreen;
    fadeOutAndRemove(time, 0);
}

const std::vector<std::string>& CaptureObjModule::imageSets() {
    static const std::vector<std::string> images{"images/animal_monkey.png", "images/animal_panda.png",
                                                 "images/animal_pig.png", "images/animal_sheep.png"};
    return images;
}

CaptureObjModule::CaptureObjModule(App& app) : app_(app) {}

CaptureObjPtr CaptureObjModule::createNewFromLevelSpec(engine::Group& boardGroup) {
    const PieceEntry* entry = nextPieceEntry(app_, app_.currentLevel->captures, numberCreated);
    return entry ? create(boardGroup, *entry) : nullptr;
}

// Not on the border, a dot on each of the eight neighbours, no animal on it.
std::optional<int> CaptureObjModule::chooseCell() const {
    const auto& utils = *app_.gameplayUtils;
    std::vector<int> acceptable;
    for (int row = 2; row < utils.rows(); ++row) {
        for (int column = 2; column < utils.columns(); ++column) {
            int index = utils.getMatrixIndex(column, row);
            if (capture_objs.has(index)) continue;
            bool surrounded = true;
            for (int dr = -1; dr <= 1 && surrounded; ++dr)
                for (int dc = -1; dc <= 1 && surrounded; ++dc)
                    if ((dc != 0 || dr != 0) && !app_.dot->getDot(column + dc, row + dr)) surrounded = false;
            if (surrounded) acceptable.push_back(index);
        }
    }
    if (acceptable.empty()) return std::nullopt;
    return acceptable[std::uniform_int_distribution<std::size_t>(0, acceptable.size() - 1)(app_.random)];
}

CaptureObjPtr CaptureObjModule::create(engine::Group& boardGroup, const PieceEntry& spec) {
    std::optional<int> cell = spec.index != 0 ? std::optional<int>(spec.index) : chooseCell();
    if (!cell) return nullptr;
    if (auto dot = app_.dot->dots.get(*cell)) dot->remove(0);

    auto animal = makePiece<CaptureObj>(boardGroup, *this);
    animal->type = spec.type;
    animal->placeOn(app_, *cell);
    addPulsingPicture(app_, *animal, imageSets(), spec.type);
    capture_objs.set(*cell, animal);
    ++numberOnScreen;
    ++numberCreated;
    return animal;
}

std::vector<CaptureObjPtr> CaptureObjModule::getAllInsideCurrentLoop() const {
    std::vector<CaptureObjPtr> inside;
    for (const auto& animal : capture_objs.inIndexOrder())
        if (app_.dot->isIndexInsideOfLoop(animal->index)) inside.push_back(animal);
    return inside;
}

void CaptureObjModule::remove_all(double time) {
    capture_objs.removeAll(time);
    numberOnScreen = 0;
    numberCreated = 0;
}

}  // namespace glimmerly
