/*
 * Shows each objective of a round as a box with an icon, rule chips and a count. The Round does
 * the counting; a box copies the total of its slot after an event and redraws only when it
 * changed. Objective builds the boxes, lays out the visible ones and holds them in a list, while
 * the display group holds them on screen. Removal empties the list slot first and destroys the box
 * at once or after a fade.
 */
#include "play/objective.h"

#include <algorithm>
#include <cmath>

#include "core/count_text.h"
#include "core/objectives.h"
#include "engine/transition.h"
#include "lib/accessibility.h"
#include "lib/colors.h"
#include "lib/dot_pictures.h"
#include "lib/fonts.h"
#include "lib/screen.h"
#include "lib/sounds.h"
#include "lib/utils.h"
#include "play/capture_obj.h"
#include "play/drop_obj.h"
#include "play/gameplay_utils.h"
#include "play/play_context.h"

namespace glimmerly {

namespace {

constexpr float kCornerRadius = 8;
constexpr float kIconOffsetX = -32;
// The shortest chain that counts sits on a chip at the icon's lower corner, clear of the
// chain it speaks of; "exactly" and "at most" are chips on the box's top-right corner.
constexpr float kMinLengthChipX = -21, kMinLengthChipY = 7, kChipHeight = 11, kChipTextSize = 9;
// The rule chip's centre lies 9 units in from the box's right edge: 47.5 - 9 = 38.5, so with its
// width of 15 it ends at 46, just inside.
constexpr float kRuleChipInset = 9, kRuleChipWidth = 15;
constexpr float kChipCorner = 4;
constexpr engine::Color kChipWood = colors::rgba255(0x5E, 0x3B, 0x1C);
constexpr engine::Color kChipGold = colors::rgba255(0xFF, 0xC6, 0x29);
constexpr engine::Color kChipInk = colors::rgba255(0x4A, 0x2E, 0x14);
constexpr float kCountX = 13;
constexpr float kPopScale = 1.3f;
constexpr double kPopTime = 150;
constexpr float kSymbolBadgeSize = 17, kSymbolBadgeX = 10, kSymbolBadgeY = 5;

// Piece types count from 1, so type 3 takes images[2]. A missing or out-of-range type falls back
// to the first picture, and an empty list gives an empty name.
std::string pieceImage(const std::vector<std::string>& images, std::optional<int> type) {
    if (!type || *type < 1 || *type > static_cast<int>(images.size())) return images.empty() ? "" : images.front();
    return images[static_cast<std::size_t>(*type - 1)];
}

}  // namespace

// ObjectiveBox --------------------------------------------------------------------------

void ObjectiveBox::build() {
    // A hidden objective gets no children and so no count_, but create still lists it and has it
    // listen, so its count stays current for the snapshot.
    if (!spec.visible) {
        isVisible = false;
        return;
    }
    auto frame = engine::RoundedRect::create(this, 0, 0, Objective::kWidth, Objective::kHeight, kCornerRadius);
    frame->setFillColor(colors::lumoBrown);
    frame->setStrokeColor(colors::lightgray);
    frame->strokeWidth = Objective::kStrokeWidth;

    auto icon = Objective::iconFor(spec);
    engine::ImageOptions iconOptions;
    iconOptions.file = icon.file;
    iconOptions.width = Objective::kIconSize;
    iconOptions.height = Objective::kIconSize;
    auto image = engine::Image::create(this, iconOptions);
    image->x = kIconOffsetX;
    if (icon.tinted) image->setFillColor(GameplayUtils::getDotColor(spec.color));
    if (objectiveHasColor(spec) && app_.accessibility->colorBlind()) addSymbol(*image);

    if (spec.type == ObjectiveSpec::kTypeChains && spec.minChainLength) {
        auto color = objectiveHasColor(spec) ? GameplayUtils::getDotColor(spec.color) : colors::white;
        // The chip widens with its text: two characters give 11 + 2 * 2 = 15 units, three give 17.
        const std::string text = formatCount(*spec.minChainLength) + "+";
        chip(text, kMinLengthChipX, kMinLengthChipY, kChipHeight + 2 * static_cast<float>(text.size()), kChipWood,
             color, colors::lightgray);
    }
    if (spec.targetValue && spec.targetValueType == ObjectiveSpec::kTargetValueExact)
        chip("=", Objective::kWidth / 2 - kRuleChipInset, -Objective::kHeight / 2, kRuleChipWidth, kChipGold, kChipInk,
             kChipWood);
    if (spec.targetValue && spec.targetValueType == ObjectiveSpec::kTargetValueMax)
        chip("\u2264", Objective::kWidth / 2 - kRuleChipInset, -Objective::kHeight / 2, kRuleChipWidth, kChipGold,
             kChipInk, kChipWood);
    // Created empty and last, so it lies above the frame; updateGauge fills it in and would return
    // early without it.
    count_ = engine::Text::create(this, defaultFontText(app_, "", 13, colors::white, kCountX, 1));
    updateGauge();
}

void ObjectiveBox::chip(const std::string& text, float x, float y, float width, engine::Color fill,
                        engine::Color ink, engine::Color outline) {
    auto back = engine::RoundedRect::create(this, x, y, width, kChipHeight, kChipCorner);
    back->setFillColor(fill);
    back->setStrokeColor(outline);
    back->strokeWidth = 1;
    engine::Text::create(this, defaultFontText(app_, text, kChipTextSize, ink, x, y));
}

// The colour's symbol: over a dot icon as on the board's dots; on a chain or loop icon,
// on a small dot of the colour at its corner.
void ObjectiveBox::addSymbol(const engine::Image& icon) {
    // On a dot icon the symbol takes the icon's own size and place. On the others it is 17 units
    // wide, shifted right and down by 10 and 5, and the badge goes in first so that the symbol
    // lies on top.
    const bool onADot = spec.type == ObjectiveSpec::kTypeDots;
    const float size = onADot ? Objective::kIconSize : kSymbolBadgeSize;
    const float x = icon.x + (onADot ? 0 : kSymbolBadgeX), y = icon.y + (onADot ? 0 : kSymbolBadgeY);
    if (!onADot) {
        auto badge = engine::Image::create(this, {dotImageFile(spec.color), engine::BaseDir::resources,
                                                  size, size});
        badge->x = x;
        badge->y = y;
    }
    auto symbol = engine::Image::create(this, {Accessibility::symbolImageFile(spec.color), engine::BaseDir::resources,
                                               size, size});
    symbol->x = x;
    symbol->y = y;
    symbol_ = symbol;
}

void ObjectiveBox::gameEvent(const GameEvent&) {
    // An event the round did not count for it leaves everything as it was.
    const double counted = round_.objectives()[slot_].currentValue;
    if (counted == spec.currentValue) return;
    spec.currentValue = counted;
    if (spec.playSound) app_.sounds->play("objectiveIncrement", 2, true);
    updateGauge();
    // While the box fades out its count and sound still follow the round, but a pop would start a
    // second animation on a box that is leaving.
    if (!removing) pop();
}

void ObjectiveBox::pop() { app_.utils->pop(ptr(), kPopTime, kPopScale); }

void ObjectiveBox::updateGauge() {
    if (!spec.visible || removing || !count_) return;
    const double current = spec.currentValue;
    // An objective without a target shows 0 in its place and keeps its colour, as there is nothing
    // to compare with.
    count_->setText(formatCount(current) + " / " + formatCount(spec.targetValue.value_or(0)));
    if (!spec.targetValue) return;
    const double target = *spec.targetValue;
    const int kind = spec.targetValueType;
    // With a target of 5, a minimum turns green from 5 on, an exact one at 5 only, and a maximum
    // is green from 0 to 5. Below a minimum or exact target the colour is left as it is.
    if ((kind == ObjectiveSpec::kTargetValueMin && current >= target) ||
        (kind == ObjectiveSpec::kTargetValueExact && current == target) ||
        (kind == ObjectiveSpec::kTargetValueMax && current <= target)) {
        count_->setFillColor(colors::green);
    }
    // Going past the target turns exact and maximum counts red: 6 against 5. A minimum has no
    // upper limit and stays green.
    if ((kind == ObjectiveSpec::kTargetValueExact || kind == ObjectiveSpec::kTargetValueMax) && current > target) {
        count_->setFillColor(colors::red);
    }
}

// The qualified name reaches the free function; unqualified, the member of the same name would
// hide it.
bool ObjectiveBox::isObjectiveCompleted() const { return glimmerly::isObjectiveCompleted(spec); }

bool ObjectiveBox::hasObjectiveFailedPermanently() const { return glimmerly::hasObjectiveFailedPermanently(spec); }

void ObjectiveBox::remove(double time) {
    removing = true;
    auto& list = app_.objective->objectives;
    auto slot = std::find_if(list.begin(), list.end(), [this](const ObjectiveBoxPtr& o) { return o.get() == this; });
    // A second removal finds no slot, as the first one emptied it, and ends here without starting
    // another fade.
    if (slot == list.end()) return;
    // Holds the box while its slot is emptied, since that may be the last other reference. The
    // slot itself stays in the list, so the places and numbers of the other boxes don't shift.
    auto self = *slot;
    slot->reset();
    if (time <= 0) {
        destroy();
        return;
    }
    engine::TransitionOptions fade;
    fade.alpha = 0;
    fade.time = time;
    // The transition's callback holds the box weakly, so it does not keep it alive, and does
    // nothing if the box is gone by then.
    std::weak_ptr<ObjectiveBox> weakSelf = self;
    fade.onComplete = [weakSelf] {
        if (auto box = weakSelf.lock()) box->destroy();
    };
    engine::transition::to(self, fade);
}

void ObjectiveBox::destroy() {
    // Ends the subscription first, so no further event reaches the box. The box refers to the
    // round without owning it, so this has to happen before the round goes away.
    listening_.reset();
    count_.reset();
    removeSelf();
}

const std::string& ObjectiveBox::countText() const {
    // The function returns a reference, so the empty text for a box without a count needs an
    // object that outlives the call.
    static const std::string none;
    return count_ ? count_->text() : none;
}

engine::Color ObjectiveBox::countColor() const { return count_ ? count_->fillColor : colors::white; }

// Objective ------------------------------------------------------------------------------

Objective::Objective(PlayContext& app) : app_(app) {}

// Display groups may still hold the boxes after the list is gone, so each is destroyed explicitly
// to stop its listening and take it off the screen.
Objective::~Objective() {
    for (auto& box : objectives)
        if (box) box->destroy();
}

// Only coloured chains and loops are tinted, as they share one picture for all colours; a coloured
// dot has a picture of its own. An unknown type shows the any-colour dot.
Objective::Icon Objective::iconFor(const ObjectiveSpec& spec) {
    const bool colored = objectiveHasColor(spec);
    switch (spec.type) {
        case ObjectiveSpec::kTypeDots:
            return colored ? Icon{dotImageFile(spec.color), false}
                           : Icon{"images/objective_dot_any.png", false};
        case ObjectiveSpec::kTypeChains:
            return colored ? Icon{"images/objective_chain.png", true} : Icon{"images/objective_chain_any.png", false};
        case ObjectiveSpec::kTypeLoops:
            return colored ? Icon{"images/objective_loop.png", true} : Icon{"images/objective_loop_any.png", false};
        case ObjectiveSpec::kTypeDeadlock: return {"images/objective_deadlock.png", false};
        case ObjectiveSpec::kTypeBonustime: return {"images/objective_bonustime.png", false};
        case ObjectiveSpec::kTypeCaptures: return {pieceImage(CaptureObjModule::imageSets(), spec.captureObj), false};
        case ObjectiveSpec::kTypeBubble: return {"images/objective_bubble.png", false};
        case ObjectiveSpec::kTypeDrops: return {pieceImage(DropObjModule::imageSets(), spec.dropObj), false};
        default: return {"images/objective_dot_any.png", false};
    }
}

ObjectiveBoxPtr Objective::create(engine::Group& parent, const Round& round, std::size_t slot) {
    // The constructor is private and open to Objective as a friend, which std::make_shared could
    // not use.
    ObjectiveBoxPtr box(new ObjectiveBox(app_, round, slot));
    // The spec has to be in place before build, which reads it to choose the icon, chips and
    // count.
    box->spec = round.objectives()[slot];
    box->index = static_cast<int>(objectives.size()) + 1;
    parent.insert(box);
    box->build();
    objectives.push_back(box);
    // The box owns the subscription, so a strong reference in the callback could keep the box
    // alive through its own listener.
    std::weak_ptr<ObjectiveBox> weakBox = box;
    box->listening_ = app_.gameEvents->listen([weakBox](const GameEvent& event) {
        if (auto target = weakBox.lock()) target->gameEvent(event);
    });
    return box;
}

void Objective::createObjectivesFromLevelData(engine::Group& parent, float topY, const Round& round) {
    maxY = topY;
    auto group = engine::Group::create(&parent);
    int visible = 0;
    for (std::size_t slot = 0; slot < round.objectives().size(); ++slot) {
        auto box = create(*group, round, slot);
        if (!box->spec.visible) continue;
        const int k = ++visible;
        // Three boxes to a row: the fifth visible one gets row 1, column 1, so x = 105 + 47.5 =
        // 152.5 and y = 32. Hidden ones take no place and leave no gap.
        const int row = (k - 1) / 3, column = (k - 1) % 3;
        box->x = column * (kWidth + kColumnGap) + kWidth / 2;
        box->y = row * kRowPitch;
    }
    // With nothing visible maxY stays at topY, so the boxes take up no height.
    if (visible == 0) return;
    const int columns = std::min(visible, 3);
    // Rounds up to whole rows: 5 boxes give 7 / 3 = 2 rows, a width of 3 * 95 + 2 * 10 = 305 and a
    // height of 32 + 28 = 60.
    const int rows = (visible + 2) / 3;
    const float width = columns * kWidth + (columns - 1) * kColumnGap;
    const float height = (rows - 1) * kRowPitch + kHeight;
    group->x = app_.screen->centerX - width / 2;
    // Boxes are placed by their centres, so the group starts half a box below topY to put the
    // first row's top edge on it.
    group->y = topY + kHeight / 2;
    maxY = topY + height;
}

void Objective::removeAll(double time) {
    // A copy: each removal clears its own slot in the list.
    auto live = objectives;
    for (auto& box : live)
        if (box) box->remove(time);
    // Fading boxes no longer need the list: their slots are already empty, and the end of a fade
    // calls destroy, which doesn't touch it.
    objectives.clear();
    maxY = -1;
}

// Emptied slots are skipped, so an entry's position may differ from its box's index. A missing
// target is written as null.
nlohmann::json Objective::snapshot() const {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& box : objectives) {
        if (!box) continue;
        const auto& s = box->spec;
        list.push_back({{"type", s.type},
                        {"color", s.color},
                        {"targetValue", s.targetValue ? nlohmann::json(*s.targetValue) : nlohmann::json()},
                        {"targetValueType", s.targetValueType},
                        {"currentValue", s.currentValue},
                        {"visible", s.visible},
                        {"completed", box->isObjectiveCompleted()},
                        {"failedPermanently", box->hasObjectiveFailedPermanently()}});
    }
    return list;
}

}  // namespace glimmerly
