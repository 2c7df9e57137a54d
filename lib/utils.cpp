/*
 * Animates display objects, types text out character by character, wraps text into lines and fits
 * pictures to a size. Endless animations are chains in which the completion of one leg starts the
 * next; each registers in endless_ with a start and a stop function, which lets calmMotion() halt
 * them and start them again. Per-object settings and handles live in fields_, keyed by address,
 * with a weak pointer to tell a live object from a reused address. Callbacks hold display objects
 * weakly but capture this, so the destructor cancels the timers and transitions it has handles
 * for.
 */
#include "lib/utils.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "engine/assets.h"
#include "engine/runtime.h"
#include "engine/util.h"
#include "lib/fonts.h"
#include "lib/lib_context.h"
#include "lib/sounds.h"

namespace glimmerly {

namespace {

constexpr float kPulseScaleBigger = 1.2f, kPulseScaleSmaller = 0.95f;
constexpr double kPulseTimeBigger = 300, kPulseTimeSmaller = 500;
constexpr double kPulseMoveTime = 250;
constexpr double kShakeStepTime = 50;
constexpr float kClickVolume = 0.1f;

// Byte offsets where each UTF-8 character ends, so a type-out never splits one.
std::vector<std::size_t> characterEnds(const std::string& text) {
    // A byte of the form 10xxxxxx continues a character, and any other byte marks the end of the
    // one before it. For "aé", three bytes, the ends are 1 and 3; empty text has none.
    std::vector<std::size_t> ends;
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool continuation = (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
        if (!continuation && i > 0) ends.push_back(i);
    }
    if (!text.empty()) ends.push_back(text.size());
    return ends;
}

// Scales only the duration typeOutTextObject() returns, not the typing itself. The cases match
// exact values, so 31 gets the general 1.2.
double typeOutFactor(double perChar) {
    if (perChar == 25) return 1.3;
    if (perChar == 30) return 1.15;
    if (perChar == 33) return 1.5;
    return 1.2;
}

// Runs of whitespace, line breaks included, only separate words, so newTextWithWrap() does not
// keep the breaks of its input.
std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            if (!word.empty()) words.push_back(std::move(word));
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

}  // namespace

struct Utils::TypeOut {
    std::weak_ptr<engine::Text> text;
    std::string fullText;
    std::vector<std::size_t> ends;
    std::size_t shown = 0;
    double perChar = 0;
    bool clicky = false;
    std::function<void()> onDone;
    engine::TimerHandle timer;
};

// WrappedText ------------------------------------------------------------------

std::shared_ptr<WrappedText> WrappedText::create(engine::Group* parent) {
    std::shared_ptr<WrappedText> group(new WrappedText());
    engine::parentOrStage(parent).insert(group);
    return group;
}

void WrappedText::setTextColor(engine::Color color) {
    for (const auto& line : lines_) line->setFillColor(color);
}

// Utils ------------------------------------------------------------------------

Utils::Utils(LibContext& app) : app_(app) {}

Utils::~Utils() {
    cancelAllTimersAndTransitions();
    for (auto& [object, typeOut] : typeOuts_) typeOut->timer.cancel();
    for (auto& [object, entry] : fields_) {
        entry.second.pulse.cancel();
        entry.second.pulseMove.cancel();
    }
}

// Reaches only the two stashes; type-outs and the pulses in fields_ go on, and the destructor
// cancels those itself.
void Utils::cancelAllTimersAndTransitions() {
    for (auto& [key, timer] : timerStash) timer.cancel();
    for (auto& [key, transition] : transitionStash) transition.cancel();
    timerStash.clear();
    transitionStash.clear();
}

std::string Utils::stashKey(const engine::DisplayObject& object, const std::string& purpose) {
    char identity[32];
    std::snprintf(identity, sizeof identity, "%p", static_cast<const void*>(&object));
    return identity + purpose;
}

AnimationFields& Utils::fields(const engine::DisplayPtr& object) {
    auto it = fields_.find(object.get());
    // The address alone is not enough: a new object may be given the address of one that has gone,
    // and would inherit its settings. When the weak pointer does not match, expired entries are
    // dropped and this one starts from defaults.
    if (it != fields_.end() && it->second.first.lock() == object) return it->second.second;
    std::erase_if(fields_, [](const auto& entry) { return entry.second.first.expired(); });
    auto& entry = fields_[object.get()];
    entry = {object, AnimationFields{}};
    return entry.second;
}

void Utils::pop(const engine::DisplayPtr& object, double time, float scale) {
    if (!object) return;
    engine::TransitionOptions bigger;
    bigger.xScale = bigger.yScale = scale;
    bigger.time = time;
    transitionStash[stashKey(*object, "popbigger")] = engine::transition::to(object, bigger);
    engine::TransitionOptions back;
    back.xScale = back.yScale = 1;
    back.time = time;
    // The way back waits until the way out has ended, so a pop with time 100 takes 200 ms. It ends
    // at scale 1 whatever the scale was before.
    back.delay = time;
    transitionStash[stashKey(*object, "popsmaller")] = engine::transition::to(object, back);
}

// The completion of one leg of an endless animation: starts the next leg while the object lives.
std::function<void()> Utils::nextLeg(const engine::DisplayPtr& object, Leg leg) {
    std::weak_ptr<engine::DisplayObject> weak = object;
    return [this, weak, leg] {
        if (auto alive = weak.lock()) (this->*leg)(alive);
    };
}

// Registers the animation even in calm mode, so calmMotion(false) can start one that was asked for
// meanwhile. The result says whether the caller may run it now. An object has one entry per kind,
// and a repeated call replaces it.
bool Utils::endless(const engine::DisplayPtr& object, Endless kind,
                    std::function<void(const engine::DisplayPtr&)> start,
                    std::function<void(const engine::DisplayPtr&)> stop) {
    // Forget the animations of objects gone since.
    for (auto it = endless_.begin(); it != endless_.end();)
        it = it->second.object.expired() ? endless_.erase(it) : std::next(it);
    endless_[{object.get(), kind}] = {object, std::move(start), std::move(stop)};
    return !calm_;
}

void Utils::calmMotion(bool calm) {
    if (calm == calm_) return;
    calm_ = calm;
    // A copy: starting an animation remembers it again.
    auto animations = endless_;
    for (auto& [key, animation] : animations)
        if (auto object = animation.object.lock()) (calm ? animation.stop : animation.start)(object);
}

void Utils::pulseToBigger(const engine::DisplayPtr& object) {
    if (!object) return;
    const bool runs = endless(
        object, Endless::pulse, [this](const engine::DisplayPtr& o) { pulseToBigger(o); },
        [this](const engine::DisplayPtr& o) {
            fields(o).pulse.cancel();
            o->xScale = o->yScale = 1;
        });
    if (!runs) return;
    AnimationFields& f = fields(object);
    engine::TransitionOptions options;
    options.xScale = options.yScale = f.scaleBigger.value_or(kPulseScaleBigger);
    options.alpha = f.alphaBigger;
    options.time = f.pulseTimeBigger.value_or(kPulseTimeBigger);
    options.delay = f.delayBigger.value_or(0);
    options.onComplete = nextLeg(object, &Utils::pulseToSmaller);
    f.pulse = engine::transition::to(object, options);
}

// The second half of the pulse, reached from the completion of pulseToBigger(). With the defaults
// a round takes 300 + 500 = 800 ms. It registers nothing, so it tests calm_ itself, and a
// completion arriving after calm mode began ends the chain.
void Utils::pulseToSmaller(const engine::DisplayPtr& object) {
    if (!object || calm_) return;
    AnimationFields& f = fields(object);
    engine::TransitionOptions options;
    options.xScale = options.yScale = f.scaleSmaller.value_or(kPulseScaleSmaller);
    options.alpha = f.alphaSmaller;
    options.time = f.pulseTimeSmaller.value_or(kPulseTimeSmaller);
    options.delay = f.delaySmaller.value_or(0);
    options.onComplete = nextLeg(object, &Utils::pulseToBigger);
    f.pulse = engine::transition::to(object, options);
}

void Utils::pulseMove1(const engine::DisplayPtr& object) {
    if (!object) return;
    const bool runs = endless(
        object, Endless::drift, [this](const engine::DisplayPtr& o) { pulseMove1(o); },
        [this](const engine::DisplayPtr& o) { fields(o).pulseMove.cancel(); });
    if (!runs) return;
    AnimationFields& f = fields(object);
    engine::TransitionOptions options;
    // Targets are measured from origX and origY when set, else from where this leg starts. With
    // xDiff1 5 and xDiff2 -5, x swings between 105 and 95 around an origX of 100; unset and
    // starting at 100, it goes between 105 and 100.
    options.x = f.origX.value_or(object->x) + f.xDiff1;
    options.y = f.origY.value_or(object->y) + f.yDiff1;
    options.time = f.pulseTime1.value_or(kPulseMoveTime);
    options.delay = f.delay1.value_or(0);
    options.onComplete = nextLeg(object, &Utils::pulseMove2);
    f.pulseMove = engine::transition::to(object, options);
}

void Utils::pulseMove2(const engine::DisplayPtr& object) {
    if (!object || calm_) return;
    AnimationFields& f = fields(object);
    engine::TransitionOptions options;
    options.x = f.origX.value_or(object->x) + f.xDiff2;
    options.y = f.origY.value_or(object->y) + f.yDiff2;
    options.time = f.pulseTime2.value_or(kPulseMoveTime);
    options.delay = f.delay2.value_or(0);
    options.onComplete = nextLeg(object, &Utils::pulseMove1);
    f.pulseMove = engine::transition::to(object, options);
}

void Utils::shakeGroup(const engine::DisplayPtr& group, float amount) {
    if (!group) return;
    AnimationFields& f = fields(group);
    // The rest position is taken once and kept, so a shake begun during another does not mistake a
    // displaced spot for it. pulseMove1() and pulseMove2() read the same two fields.
    if (!f.origX) f.origX = group->x;
    if (!f.origY) f.origY = group->y;
    const float x = *f.origX, y = *f.origY;
    auto move = [&](float toX, float toY, double delay) {
        engine::TransitionOptions options;
        options.x = toX;
        options.y = toY;
        options.time = kShakeStepTime;
        options.delay = delay;
        engine::transition::to(group, options);
    };
    move(x + amount, y + amount, 0);
    move(x - amount, y - amount, kShakeStepTime);
    // The steps start at 0, 50 and 101 ms; the extra millisecond lets the second end at 100 before
    // the return begins.
    move(x, y, 2 * kShakeStepTime + 1);
}

void Utils::repeatLegs(const engine::DisplayPtr& object, std::vector<engine::TransitionOptions> legs,
                       const std::string& stashKey) {
    if (!object || legs.empty()) return;
    // The start function copies legs here, before they are moved into the cycle below, so
    // calmMotion() can begin again from the first leg.
    const bool runs = endless(
        object, Endless::legs, [this, legs, stashKey](const engine::DisplayPtr& o) { repeatLegs(o, legs, stashKey); },
        [this, stashKey](const engine::DisplayPtr&) { transitionStash[stashKey].cancel(); });
    if (!runs) return;
    struct Cycle {
        std::vector<engine::TransitionOptions> legs;
        std::string key;
        std::size_t next = 0;
    };
    auto cycle = std::make_shared<Cycle>(Cycle{std::move(legs), stashKey});
    std::weak_ptr<engine::DisplayObject> weak = object;
    auto run = std::make_shared<std::function<void()>>();
    // The completion refers to the runner weakly, so a stopped cycle frees itself.
    std::weak_ptr<std::function<void()>> weakRun = run;
    *run = [this, weak, cycle, weakRun] {
        auto alive = weak.lock();
        auto self = weakRun.lock();
        if (!alive || !self || calm_) return;
        engine::TransitionOptions leg = cycle->legs[cycle->next];
        // Wraps to the first leg: three legs run 0, 1, 2, 0. The empty list refused at the top
        // would make this a division by zero.
        cycle->next = (cycle->next + 1) % cycle->legs.size();
        // This strong reference is what keeps the runner alive between legs, since run itself goes
        // when repeatLegs() returns.
        leg.onComplete = [self] { (*self)(); };
        transitionStash[cycle->key] = engine::transition::to(alive, leg);
    };
    (*run)();
}

double Utils::typeOutTextObject(const std::shared_ptr<engine::Text>& text, double startDelay, double perChar,
                                bool clicky, std::function<void()> onDone) {
    if (!text) return 0;
    std::string fullText = text->text();
    if (auto running = typeOuts_.find(text.get()); running != typeOuts_.end()) {
        // Unless the caller put a new text in, the text holds only what the running
        // type-out has revealed so far: start again from its whole text.
        const TypeOut& old = *running->second;
        // With "hello" and two characters shown this compares with "he". Before the first
        // character the text is empty, hence the case for 0, which also avoids indexing ends below
        // its start.
        if (fullText == old.fullText.substr(0, old.shown == 0 ? 0 : old.ends[old.shown - 1])) {
            fullText = old.fullText;
        }
        running->second->timer.cancel();
        typeOuts_.erase(running);
    }
    auto typeOut = std::make_shared<TypeOut>();
    typeOut->text = text;
    typeOut->fullText = std::move(fullText);
    typeOut->ends = characterEnds(typeOut->fullText);
    typeOut->perChar = perChar;
    typeOut->clicky = clicky;
    typeOut->onDone = std::move(onDone);
    typeOuts_[text.get()] = typeOut;

    // Centred text would shift sideways as it grows, so its left edge is fixed first: x 100 with
    // width 60 and scale 1 becomes x 70 with anchor 0. The width has to be read before setText("")
    // empties the text.
    if (text->anchorX == 0.5f) {
        text->x -= text->width() * text->xScale / 2;
        text->anchorX = 0;
    }
    text->setText("");
    text->isVisible = false;

    typeOut->timer = engine::timer::performWithDelay(
        startDelay,
        [this, typeOut](int) {
            if (auto shown = typeOut->text.lock()) shown->isVisible = true;
            typeNextCharacter(typeOut);
        },
        1, text);
    // An estimate without startDelay: ten characters at 30 ms give 30 * 10 * 1.15 = 345.
    return perChar * static_cast<double>(typeOut->ends.size()) * typeOutFactor(perChar);
}

void Utils::typeNextCharacter(const std::shared_ptr<TypeOut>& typeOut) {
    auto text = typeOut->text.lock();
    if (!text) return;
    if (typeOut->shown == typeOut->ends.size()) {
        // Erased before onDone runs, so that onDone may start a new type-out on the same text.
        // Empty text comes straight here after the start delay.
        typeOuts_.erase(text.get());
        if (typeOut->onDone) typeOut->onDone();
        return;
    }
    typeOut->timer = engine::timer::performWithDelay(
        typeOut->perChar,
        [this, typeOut](int) {
            auto shown = typeOut->text.lock();
            if (!shown) return;
            ++typeOut->shown;
            shown->setText(typeOut->fullText.substr(0, typeOut->ends[typeOut->shown - 1]));
            // At 30 ms a character this asks for a click about every 60 ms; force is not set, so
            // the repeat guard in Sounds drops those within 100 ms of the last one played.
            if (typeOut->clicky && typeOut->shown % 2 == 0) clickForTyping();
            typeNextCharacter(typeOut);
        },
        1, text);
}

void Utils::clickForTyping() {
    if (!app_.sounds) return;
    if (app_.device.platform.android) {
        app_.sounds->playFast("click2_fast");
    } else {
        app_.sounds->play("click2", kClickVolume);
    }
}

std::shared_ptr<WrappedText> Utils::newTextWithWrap(engine::Group* parent, const std::string& text, float maxWidth,
                                                    int fontSlot, float fontSize, float lineHeight,
                                                    engine::Color color, bool embossed, float anchorX) {
    auto group = WrappedText::create(parent);
    const std::string& font = app_.fonts->ttfFont(fontSlot);
    const float offset = app_.fonts->ttfFontOffset(fontSlot) * fontSize;
    auto words = wordsOf(text);

    std::size_t next = 0;
    for (int lineNumber = 0; next < words.size(); ++lineNumber) {
        // The first word is taken unmeasured, so a word wider than maxWidth gets a line of its own
        // and the loop moves on. Text without words gives a group with no lines.
        std::string line = words[next++];
        while (next < words.size()) {
            std::string longer = line + " " + words[next];
            if (engine::measureText(font, fontSize, longer).x > maxWidth) break;
            line = std::move(longer);
            ++next;
        }
        engine::TextOptions options;
        options.text = line;
        options.font = font;
        options.fontSize = fontSize;
        options.color = color;
        options.y = lineNumber * lineHeight + offset;
        std::shared_ptr<engine::Text> lineText;
        if (embossed) {
            auto emboss = engine::EmbossedText::create(group.get(), options);
            emboss->setEmbossColor(engine::Color{0, 0, 0, 200 / 255.0f}, engine::Color{0, 0, 0, 0});
            lineText = emboss;
        } else {
            lineText = engine::Text::create(group.get(), options);
        }
        lineText->anchorX = anchorX;
        group->lines_.push_back(lineText);
    }
    return group;
}

// Takes the last child each time, since the count shrinks as children go.
void Utils::removeAllDisplayObjects(engine::Group& group) {
    while (group.numChildren() > 0) group.remove(group.child(group.numChildren() - 1).get());
}

std::shared_ptr<engine::Image> Utils::newImageMakeSquare(engine::Group* parent, const std::string& fileName,
                                                         float size) {
    auto natural = engine::imageSize(fileName, engine::BaseDir::documents);
    if (!natural || natural->x <= 0 || natural->y <= 0) return nullptr;
    // The longer side becomes size and the proportions stay: a 200 x 100 picture at size 50 gets
    // scale 0.25 and is 50 x 25. The check above keeps zero out of the division.
    const float scale = size / std::max(natural->x, natural->y);
    engine::ImageOptions options;
    options.file = fileName;
    options.baseDir = engine::BaseDir::documents;
    options.width = natural->x * scale;
    options.height = natural->y * scale;
    return engine::Image::create(parent, options);
}

float Utils::distance(float x1, float y1, float x2, float y2) { return std::hypot(x2 - x1, y2 - y1); }

}  // namespace glimmerly
