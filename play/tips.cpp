/*
 * Puts the current level's advice on screen as one group of embossed lines and takes it away
 * again. drawTips clears the group of an earlier call first, so calling it repeatedly does not
 * pile up text. The parent holds the group; this class keeps only a weak reference, so removeTips
 * and shown both cope when it is already gone.
 */
#include "play/tips.h"

#include <random>

#include "lib/colors.h"
#include "lib/fonts.h"
#include "lib/screen.h"
#include "meta/level.h"
#include "play/play_context.h"

namespace glimmerly {

Tips::Tips(PlayContext& app) : app_(app) {}

void Tips::drawTips(engine::Group& parent, float topY, float bottomY) {
    removeTips();
    if (!app_.currentLevel || app_.currentLevel->tips.empty()) return;
    const auto& all = app_.currentLevel->tips;
    std::vector<std::string> lines;
    if (app_.currentLevel->tipsMode == LevelSpec::kTipsModeShowAll) {
        lines = all;
    } else {
        // Both bounds are inclusive, hence size minus one; the empty check above keeps that from
        // wrapping.
        std::uniform_int_distribution<std::size_t> pick(0, all.size() - 1);
        lines.push_back(all[pick(app_.cosmeticRandom)]);
    }
    auto group = engine::Group::create(&parent);
    group->x = app_.screen->centerX;
    group->y = (topY + bottomY) / 2;
    // Centres the stack on the group: three lines start at -18 and stand at -18, 0 and 18.
    const float firstY = -kLinePitch * static_cast<float>(lines.size() - 1) / 2;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        auto text = engine::EmbossedText::create(
            group.get(), defaultFontText(app_, lines[i], kFontSize, colors::lumoBrown, 0,
                                         firstY + kLinePitch * static_cast<float>(i)));
        text->setEmbossColor(colors::rgba255(255, 255, 255, 200), colors::none);
    }
    group_ = group;
}

void Tips::removeTips() {
    if (auto group = group_.lock()) group->removeSelf();
    group_.reset();
}

std::vector<std::string> Tips::shown() const {
    std::vector<std::string> lines;
    auto group = group_.lock();
    if (!group || group->removed()) return lines;
    for (const auto& child : group->children())
        if (auto text = std::dynamic_pointer_cast<engine::Text>(child)) lines.push_back(text->text());
    return lines;
}

}  // namespace glimmerly
