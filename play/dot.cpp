/*
 * Turns touches on dots into a chain and shows that chain on the board. A touch reaches
 * Dot::touch, which adds the dot to the shared Chain, steps back along it or fires the Popper.
 * Each change of the chain goes through DotModule::showChain, which sets the glows and announces a
 * newly closed loop. Dots stand in the module's registry by cell. Leaving the board takes a dot
 * out of the registry first and animates it afterwards, so the cell is free while the old dot is
 * still fading.
 */
#include "play/dot.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "engine/runtime.h"
#include "lib/accessibility.h"
#include "lib/analytics.h"
#include "lib/colors.h"
#include "lib/dot_pictures.h"
#include "lib/sounds.h"
#include "lib/utils.h"
#include "meta/powerup_button.h"
#include "meta/progress.h"
#include "play/board.h"
#include "play/board_piece.h"
#include "play/chain.h"
#include "play/gameplay_utils.h"
#include "play/piece_module.h"
#include "play/line.h"
#include "play/play_context.h"

namespace glimmerly {

namespace {

constexpr int kBeeps = 12;
constexpr float kPopperAlpha = 0.5f;
// A burst grows to five times the dot, or, with calm motion, a little past it.
constexpr float kBurstScale = 5.0f, kCalmBurstScale = 1.3f;

constexpr const char* kGlowImage = "images/chain_glow.png";
constexpr const char* kBurstImage = "images/burst_ring.png";
constexpr const char* kSparkImage = "images/spark.png";
constexpr float kChainGlowSize = 1.0f, kLoopGlowSize = 1.12f;  // of the cell
constexpr float kChainGlowAlpha = 0.9f;
constexpr double kGlowInMs = 90;
constexpr float kLoopGlowBigger = 1.12f, kLoopGlowSmaller = 0.94f;
constexpr float kLoopGlowBright = 0.7f, kLoopGlowDim = 0.3f;
constexpr double kLoopPulseMs = 320;
constexpr int kSparks = 5;
constexpr float kSparkSize = 0.3f, kSparkReachMin = 0.9f, kSparkReachMax = 1.6f;  // of the dot
constexpr double kSparkMs = 380;
constexpr float kFlashWidth = 7, kFlashAlpha = 0.9f;
constexpr double kFlashMs = 320;
constexpr float kLoopRingVolume = 2;

// True for dots one step apart along a row or column. Diagonal neighbours fail, because both their
// column and their row differ.
bool orthogonalNeighbours(const Dot& a, const Dot& b) {
    return (a.column == b.column && std::abs(a.row - b.row) == 1) ||
           (a.row == b.row && std::abs(a.column - b.column) == 1);
}

}  // namespace

// The dot ---------------------------------------------------------------------------

Dot::Dot(PlayContext& app, int colour) : color(colour), app_(app) {}

// Works only once a shared_ptr owns the dot, so it must not be called from the constructor.
std::shared_ptr<Dot> Dot::self() { return std::static_pointer_cast<Dot>(shared_from_this()); }

void Dot::setXandY(int cell) {
    auto& utils = *app_.gameplayUtils;
    oldIndex = index;
    oldColumn = column;
    oldRow = row;
    oldX = x;
    oldY = y;
    index = cell;
    auto [c, r] = utils.getMatrixColumnRow(cell);
    column = c;
    row = r;
    auto centre = utils.cellCentre(column, row);
    x = centre.x;
    y = centre.y;
    auto& dots = app_.dot->dots;
    // Takes the new cell before giving up the old one, which is cleared only if this dot still
    // stands there. When A on 5 and B on 6 swap, A takes 6 and clears 5; B then takes 5, and its
    // eraseIf on 6 finds A and leaves it alone.
    dots.set(index, self());
    if (oldIndex > 0 && oldIndex != index) dots.eraseIf(oldIndex, this);
}

engine::Point Dot::getStageCoords() const { return localToContent(0, 0); }

void Dot::dropFromTop(double delayPerRow, double time) {
    float screenTop = app_.runtime.metrics().screenOriginY;
    // The top of the screen, expressed in the coordinates of the dot's parent, because y is
    // measured there.
    float topInBoard = parent() ? parent()->contentToLocal(0, screenTop).y : screenTop;
    move_.cancel();
    engine::TransitionOptions fall;
    fall.y = topInBoard;
    fall.time = time;
    // Higher row numbers start earlier. With 7 rows and 50 ms per row, row 7 falls at once and row
    // 1 waits 300 ms.
    fall.delay = (app_.gameplayUtils->rows() - row) * delayPerRow;
    fall.easing = engine::Easing::outBack;
    // The fall ends at the y the dot has now, so setXandY must have put it on its cell beforehand.
    move_ = engine::transition::from(ptr(), fall);
}

void Dot::moveFrom(double delay, double time, float fromX, float fromY) {
    move_.cancel();
    move_ = moveFromPoint(*this, delay, time, fromX, fromY, engine::Easing::outBack);
}

void Dot::growAndShrink() {
    engine::TransitionOptions grow;
    grow.xScale = grow.yScale = 1.5f;
    grow.time = 150;
    engine::transition::to(ptr(), grow);
    engine::TransitionOptions shrink;
    shrink.xScale = shrink.yScale = 1.0f;
    shrink.time = 150;
    // Starts 1 ms after the growing ends, so the two transitions never set the scale at the same
    // time.
    shrink.delay = 151;
    engine::transition::to(ptr(), shrink);
}

void Dot::beep() {
    int n = static_cast<int>(app_.chain->dots.size());
    // Long chains beep more softly: the volume is 4 for one dot, 3 for two or three, 2 for four or
    // five, and 1 from six on. The beep entry rises with the length and stays at the twelfth from
    // there on.
    float volume = std::max(1.0f, std::ceil(4.0f - n / 2.0f));
    app_.sounds->playEntry("dotBeeps", std::clamp(n, 1, kBeeps), volume);
    // Lets onMoved ignore further moves over this dot until another dot has beeped.
    app_.dot->lastBeepIndex = index;
    growAndShrink();
}

void Dot::addToSequenceAndBeep() {
    auto& chain = app_.chain->dots;
    auto me = self();
    // A dot already in the chain closes a loop, so the other chained dots pulse too; this one
    // pulses through beep().
    if (app_.chain->contains(*this))
        for (const auto& other : chain)
            if (other != me) other->growAndShrink();
    auto lines = app_.dot->disgroupLines.lock();
    if (!chain.empty() && lines) {
        auto last = chain.back();
        LineOptions connector;
        connector.startDot = last;
        connector.endDot = me;
        // The connector is kept by the dot it starts from. When the chain steps back to that dot,
        // backtrackTo finds there the line to remove.
        last->line = app_.line->create(*lines, connector);
    }
    // The dot has to be in the chain before showChain looks for a loop and before beep() counts
    // the length.
    chain.push_back(me);
    app_.dot->showChain(*app_.chain);
    beep();
}

bool Dot::touch(const engine::TouchEvent& event) {
    // The result is false on every path, whether or not the dot made use of the touch.
    if (!app_.inPlay || removing || !app_.chain->takesTouch(event)) return false;
    // Handling the touch can pop this very dot, and this reference keeps the object valid until
    // the method returns.
    auto keepAlive = self();
    switch (event.phase) {
        case engine::TouchPhase::began:
            if (!app_.inPopperMode) {
                addToSequenceAndBeep();
                // Changes nothing in a fresh chain. If an old chain A, B was not yet consumed when
                // C is touched, A, B, C becomes C, B, C, and that repeat is what Chain::isMixedUp
                // looks for.
                app_.chain->dots.front() = keepAlive;
            }
            // Keeps the start of the touch before this one, which onEnded needs to recognise a
            // double tap.
            previousTouchBegan = lastTouchBegan;
            lastTouchBegan = app_.runtime.now();
            beganX = event.x;
            beganY = event.y;
            break;
        case engine::TouchPhase::moved:
            if (!app_.inPopperMode) onMoved();
            break;
        case engine::TouchPhase::ended:
            onEnded(event);
            break;
        case engine::TouchPhase::cancelled:
            break;
    }
    return false;
}

void Dot::onMoved() {
    auto& chain = app_.chain->dots;
    // The finger can come down beside the dots; the first dot it then moves over starts the chain.
    if (chain.empty()) {
        addToSequenceAndBeep();
        return;
    }
    if (app_.dot->lastBeepIndex == index) return;
    auto last = chain.back();
    if (last->color == color && orthogonalNeighbours(*last, *this)) {
        // A step along a line already drawn adds nothing. In the chain A, B a move back to A
        // undoes B. In A, B, C, D, A a move to B is ignored, since the second to last dot is D.
        if (!app_.line->isLineAlreadyInSequence(last->index, index)) addToSequenceAndBeep();
        else if (chain.size() >= 2 && chain[chain.size() - 2].get() == this) backtrackTo();
        return;
    }
    // A fast finger can skip a dot between two touch events, so the skipped one is joined first.
    if (auto middle = bridgeableDotInMiddle(*last)) {
        middle->addToSequenceAndBeep();
        addToSequenceAndBeep();
    }
}

// Undoes the last step: this dot is second to last, joined to the last by its line.
void Dot::backtrackTo() {
    app_.chain->dots.pop_back();
    // With the last dot popped, this dot ends the chain, and its own connector leads to the dot
    // just dropped.
    if (auto connector = line.lock()) connector->remove();
    line.reset();
    app_.dot->showChain(*app_.chain);
    // Comes after the pop, so the sound matches the shortened chain.
    beep();
}

std::shared_ptr<Dot> Dot::bridgeableDotInMiddle(const Dot& last) const {
    if (last.color != color) return nullptr;
    const auto& module = *app_.dot;
    auto qualifies = [&](int c, int r) -> std::shared_ptr<Dot> {
        auto candidate = module.getDot(c, r);
        if (!candidate || candidate->color != last.color) return nullptr;
        if (app_.line->isLineAlreadyInSequence(last.index, candidate->index)) return nullptr;
        return candidate;
    };
    int dc = column - last.column, dr = row - last.row;
    // Two cells apart in a line, the dot between them is the bridge: from column 2 to column 4 it
    // is the one in column 3.
    if (dr == 0 && std::abs(dc) == 2) return qualifies(last.column + dc / 2, row);
    if (dc == 0 && std::abs(dr) == 2) return qualifies(column, last.row + dr / 2);
    if (std::abs(dc) == 1 && std::abs(dr) == 1) {
        // A diagonal step has two possible corners. From column 2, row 3 to column 3, row 4 they
        // are (2, 4) and (3, 3). The bridge is taken only when exactly one of them fits, since
        // with two the path would be a guess.
        auto first = qualifies(last.column, row);
        auto second = qualifies(column, last.row);
        if (first && !second) return first;
        if (second && !first) return second;
    }
    return nullptr;
}

void Dot::onEnded(const engine::TouchEvent& event) {
    float movement = GameplayUtils::distance(beganX, beganY, event.x, event.y);
    auto keepAlive = self();
    if (app_.inPopperMode) {
        app_.board->popDot(index);
        app_.progress->setPowerupPopCount(app_.progress->getPowerupPopCount() - 1,
                                          app_.dot->disobjPowerupPop.lock().get());
        app_.dot->exitPopperMode();
        app_.analytics->logEvent("Used Popper slow method");
    } else {
        // The time runs from the start of the first tap to the lift of the second. Both taps must
        // have stayed within kTapSlop, and the chain may hold no more than one dot, so a drawn
        // chain does not set off the Popper.
        bool doubleTap = previousTouchBegan > 0 && app_.runtime.now() - previousTouchBegan < kDoubleTapMs &&
                         app_.chain->dots.size() <= 1 &&
                         app_.gameplayUtils->isPowerupAllowed(GameplayUtils::kPowerupTypePopper) &&
                         previousTouchSequenceMovement <= kTapSlop && movement <= kTapSlop;
        if (doubleTap) firePopperByDoubleTap();
    }
    // Stored last, because the double-tap test above still needs the movement of the touch before
    // this one.
    previousTouchSequenceMovement = movement;
}

void Dot::firePopperByDoubleTap() {
    auto button = app_.dot->disobjPowerupPop.lock();
    auto count = app_.progress->getPowerupPopCount();
    // Without a Popper left, nothing is popped or counted down; the sound and the shaken button
    // are the only answer.
    if (count > 0) {
        app_.board->popDot(index);
        app_.progress->setPowerupPopCount(count - 1, button.get());
        app_.analytics->logEvent("Used Popper fast method");
    } else {
        app_.sounds->play("clang", 3);
        if (button) app_.utils->shakeGroup(button, 3);
    }
}

// A dot on its way out ignores touches (`removing`) and leaves the registry at once.
// True when it is still on screen, to be animated away.
bool Dot::leaveBoard(double time) {
    removing = true;
    line.reset();
    // A dot that has already left is no longer in its cell, so a second removal ends here and
    // starts no second animation.
    if (app_.dot->dots.peek(index) != this) return false;
    app_.dot->dots.eraseIf(index, this);
    if (time > 0) return true;
    removeSelf();
    return false;
}

void Dot::leaveScreenWith(engine::TransitionOptions options) {
    // A pulse or fall still running would fight the way out.
    engine::transition::cancelAll(this);
    // The options are moved in, as they are not needed again; the dot leaves its group when the
    // transition ends.
    engine::transition::toThenRemove(ptr(), std::move(options));
}

void Dot::remove(double time, float rotation) {
    if (!leaveBoard(time)) return;
    engine::TransitionOptions shrink;
    shrink.xScale = shrink.yScale = 0.1f;
    shrink.rotation = this->rotation + rotation;
    shrink.time = time;
    leaveScreenWith(shrink);
}

void Dot::popAndRemove(double time, bool withSound) {
    // Played before the dot leaves, so it is heard even for a time of 0, when the dot disappears
    // without a burst.
    if (withSound) app_.sounds->play("pop", 1);
    if (!leaveBoard(time)) return;
    // Swaps the picture first, so that the growing and fading below act on the wave, a child of
    // the dot.
    burstLook();
    engine::TransitionOptions burst;
    burst.xScale = burst.yScale = app_.utils->motionIsCalm() ? kCalmBurstScale : kBurstScale;
    burst.alpha = 0.0f;
    burst.time = time;
    burst.easing = engine::Easing::linear;
    leaveScreenWith(burst);
}

// The wave replaces the solid dot, over the board's edge where it must, and the sparks
// fly off from where it was.
void Dot::burstLook() {
    const float size = app_.gameplayUtils->dotSize();
    // Read before the dot changes its parent, because its x and y mean a different place in the
    // effects layer.
    const auto at = getStageCoords();
    if (auto layer = app_.dot->effects.lock()) {
        layer->insert(ptr());
        const auto local = layer->contentToLocal(at.x, at.y);
        x = local.x;
        y = local.y;
        // The sparks belong to the layer, not to the dot, so the burst's growth does not enlarge
        // them.
        if (!app_.utils->motionIsCalm()) sparks(*layer, local);
    }
    showChainLook(false, false);
    image_->isVisible = false;
    if (symbol_) symbol_->isVisible = false;
    auto wave = engine::Image::create(this, {kBurstImage, engine::BaseDir::resources, size, size});
    wave->setFillColor(GameplayUtils::getDotColor(color));
}

void Dot::sparks(engine::Group& layer, engine::Point at) {
    const float size = app_.gameplayUtils->dotSize();
    auto& random = app_.cosmeticRandom;
    std::uniform_real_distribution<float> turn(0, 2 * std::numbers::pi_v<float>), reach(kSparkReachMin, kSparkReachMax);
    // A random first angle turns the whole star; the five sparks then lie 72 degrees apart. For a
    // dot of size 100 each flies between 90 and 160 units.
    const float first = turn(random);
    for (int i = 0; i < kSparks; ++i) {
        const float angle = first + 2 * std::numbers::pi_v<float> * static_cast<float>(i) / kSparks;
        const float distance = size * reach(random);
        auto spark = engine::Image::create(
            &layer, {kSparkImage, engine::BaseDir::resources, size * kSparkSize, size * kSparkSize});
        spark->x = at.x;
        spark->y = at.y;
        spark->setFillColor(GameplayUtils::getDotColor(color));
        engine::TransitionOptions fly;
        fly.x = at.x + std::cos(angle) * distance;
        fly.y = at.y + std::sin(angle) * distance;
        fly.alpha = 0;
        fly.xScale = fly.yScale = 0.5f;
        fly.time = kSparkMs;
        fly.easing = engine::Easing::outQuad;
        engine::transition::toThenRemove(spark, fly);
    }
}

void Dot::showChainLook(bool chained, bool lit) {
    const float size = app_.gameplayUtils->dotSize();
    // Returns true only when it has just made the picture. The set-up below therefore runs once
    // per glow, and repeated calls for an unchanged chain do not restart the pulse or the fade-in.
    auto glow = [&](std::shared_ptr<engine::Image>& picture, bool wanted, float scale) {
        if (!wanted) {
            if (picture) picture->removeSelf();
            picture.reset();
            return false;
        }
        if (picture) return false;
        picture = engine::Image::create(this, {kGlowImage, engine::BaseDir::resources, size * scale, size * scale});
        picture->setFillColor(GameplayUtils::getDotColor(color));
        return true;
    };
    // Both under the dot, the loop's wider glow the lowest.
    if (glow(loopGlow_, lit, kLoopGlowSize)) {
        insert(0, loopGlow_);
        loopGlow_->alpha = kLoopGlowBright;
        auto& fields = app_.utils->fields(loopGlow_);
        fields.scaleBigger = kLoopGlowBigger;
        fields.scaleSmaller = kLoopGlowSmaller;
        fields.alphaBigger = kLoopGlowBright;
        fields.alphaSmaller = kLoopGlowDim;
        // Each half of the pulse takes 320 ms, growing brighter and then shrinking dimmer.
        fields.pulseTimeBigger = fields.pulseTimeSmaller = kLoopPulseMs;
        app_.utils->pulseToBigger(loopGlow_);
    }
    if (glow(chainGlow_, chained, kChainGlowSize)) {
        // Position 1 lies just above the loop's glow at 0; without that glow, 0 is already the
        // lowest place.
        insert(loopGlow_ ? 1 : 0, chainGlow_);
        chainGlow_->alpha = 0;
        engine::TransitionOptions in;
        in.alpha = kChainGlowAlpha;
        // With calm motion the glow appears at once.
        in.time = app_.utils->motionIsCalm() ? 0 : kGlowInMs;
        engine::transition::to(chainGlow_, in);
    }
}

// The module --------------------------------------------------------------------------

DotModule::DotModule(PlayContext& app) : app_(app) {}

DotPtr DotModule::getDot(int column, int row) const { return dots.get(cellAt(app_, column, row)); }

DotPtr DotModule::create(engine::Group& group, int cell, int colour) {
    DotPtr dot(new Dot(app_, colour));
    group.insert(dot);
    const float size = app_.gameplayUtils->dotSize();
    dot->image_ = engine::Image::create(dot.get(), {dotImageFile(colour), engine::BaseDir::resources,
                                                    size, size});
    if (app_.accessibility->colorBlind())
        dot->symbol_ = engine::Image::create(
            dot.get(), {Accessibility::symbolImageFile(colour), engine::BaseDir::resources, size, size});
    // Needs the dot to be in its group and owned by a shared_ptr, since it also enters the dot in
    // the registry through self().
    dot->setXandY(cell);
    Dot* raw = dot.get();
    // The dot holds this listener, so capturing a shared_ptr here would make the dot keep itself
    // alive.
    dot->setTouchListener([raw](const engine::TouchEvent& event) { return raw->touch(event); });
    return dot;
}

void DotModule::removeAll(double time) {
    // Walks a copy, because each removal changes the registry. Dots on even and odd cells spin in
    // opposite directions.
    for (const auto& dot : dots.inIndexOrder()) dot->remove(time, dot->index % 2 == 0 ? -360.0f : 360.0f);
    dots.clear();
    // No cell has the index -1, so the next dot touched is not mistaken for one that has just
    // beeped.
    lastBeepIndex = -1;
}

void DotModule::showChain(const Chain& chain) {
    const bool loop = chain.closesLoop();
    const int loopColour = loop ? chain.dots.front()->color : 0;
    // A closed loop lights up all dots of its colour in the registry, not just the chained ones.
    for (const auto& dot : dots.inIndexOrder())
        dot->showChainLook(chain.contains(*dot), loop && dot->color == loopColour);
    // loopShown_ limits the ring and flash to the moment the loop closes. Later calls with the
    // loop still closed stay silent; stepping back out of it clears the flag, so closing it again
    // rings again.
    if (loop && !loopShown_) {
        app_.sounds->play("loop_ring", kLoopRingVolume, true);
        if (!app_.utils->motionIsCalm()) flashAlong(chain);
    }
    loopShown_ = loop;
}

// A bright stroke along the loop's path that fades at once: the loop is closed.
void DotModule::flashAlong(const Chain& chain) {
    auto lines = disgroupLines.lock();
    if (!lines) return;
    std::vector<engine::Point> path;
    // The chain lists the dot that closed the loop twice, so the stroke runs back to it without an
    // extra point.
    for (const auto& dot : chain.dots) {
        const auto at = dot->getStageCoords();
        path.push_back(lines->contentToLocal(at.x, at.y));
    }
    auto flash = engine::Line::create(lines.get(), std::move(path), kFlashWidth, colors::white);
    flash->alpha = kFlashAlpha;
    engine::TransitionOptions fade;
    fade.alpha = 0;
    fade.time = kFlashMs;
    fade.easing = engine::Easing::outQuad;
    engine::transition::toThenRemove(flash, fade);
}

void DotModule::setAlphaOfAllDots(float alpha) {
    for (const auto& dot : dots.inIndexOrder()) dot->alpha = alpha;
}

bool DotModule::enterPopperMode() {
    // While this is set, touches draw no chain, and lifting the finger pops the dot and ends the
    // mode.
    app_.inPopperMode = true;
    setAlphaOfAllDots(kPopperAlpha);
    return true;
}

bool DotModule::exitPopperMode() {
    app_.inPopperMode = false;
    // Brings back full opacity for the dots still in the registry; those already on their way out
    // keep their own fade.
    setAlphaOfAllDots(1);
    return true;
}

}  // namespace glimmerly
