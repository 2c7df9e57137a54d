/*
 * Holds two flags in memory and keeps them in step with a saved JSON record. Construction loads
 * the record and passes the motion flag to the utils, so the saver must already exist by then. A
 * setter changes its flag, writes both flags back and then logs the change.
 */
#include "lib/accessibility.h"

#include <utility>

#include "lib/analytics.h"
#include "lib/lib_context.h"
#include "lib/saver.h"
#include "lib/utils.h"

namespace glimmerly {

namespace {
constexpr const char* kSaveFile = "accessibility.txt";
}  // namespace

// Numbers outside 1 to 4, such as 5 but also 0, get the yellow picture.
std::string Accessibility::symbolImageFile(int color) {
    switch (color) {
        case 1: return "images/symbol_blue.png";
        case 2: return "images/symbol_green.png";
        case 3: return "images/symbol_purple.png";
        case 4: return "images/symbol_red.png";
        default: return "images/symbol_yellow.png";
    }
}

Accessibility::Accessibility(LibContext& app) : app_(app) {
    load();
    if (app_.utils) app_.utils->calmMotion(reducedMotion_);
}

void Accessibility::setColorBlind(bool on) {
    colorBlind_ = on;
    save();
    if (app_.analytics) app_.analytics->logEvent(std::string("Toggled colour-blind symbols to ") + (on ? "true" : "false"));
}

void Accessibility::setReducedMotion(bool on) {
    reducedMotion_ = on;
    save();
    if (app_.utils) app_.utils->calmMotion(on);
    if (app_.analytics) app_.analytics->logEvent(std::string("Toggled calm motion to ") + (on ? "true" : "false"));
}

void Accessibility::load() {
    auto saved = app_.saver->load(kSaveFile);
    if (!saved) return;
    // The flags keep their false defaults and the file stays until a setter saves.
    if (!saved->is_object()) return app_.saver->keepDamagedCopy(kSaveFile, "not an object, the options start off");
    bool refused = false;
    for (auto [key, field] : {std::pair{"colorBlind", &colorBlind_}, std::pair{"reducedMotion", &reducedMotion_}}) {
        auto it = saved->find(key);
        if (it == saved->end()) continue;
        // With colorBlind true and reducedMotion 1, the first is taken; the second is a number, so
        // it stays false and a copy is kept.
        if (it->is_boolean()) *field = *it;
        else refused = true;
    }
    if (refused) app_.saver->keepDamagedCopy(kSaveFile, "options that are no flags taken as off");
}

void Accessibility::save() const {
    app_.saver->save({{"colorBlind", colorBlind_}, {"reducedMotion", reducedMotion_}}, kSaveFile);
}

}  // namespace glimmerly
