#include "engine/display.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "engine/assets.h"
#include "engine/runtime.h"
#include "engine/util.h"

namespace engine {

namespace {

constexpr float kPlaceholderSize = 32;

Bounds unite(const Bounds& a, const Bounds& b) {
    return {std::min(a.xMin, b.xMin), std::min(a.yMin, b.yMin), std::max(a.xMax, b.xMax),
            std::max(a.yMax, b.yMax)};
}

// Axis-aligned box around a local box carried through a transform.
Bounds transformBox(const Affine& m, const Bounds& box) {
    Point corners[] = {m.apply(box.xMin, box.yMin), m.apply(box.xMax, box.yMin),
                       m.apply(box.xMin, box.yMax), m.apply(box.xMax, box.yMax)};
    Bounds out{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const auto& p : corners) out = unite(out, {p.x, p.y, p.x, p.y});
    return out;
}

// The box of an object placed by `world`; a group's is the union of its visible
// children (within its clip), or its origin point when it shows none.
Bounds boundsUnder(const DisplayObject& object, const Affine& world) {
    if (!object.isGroup()) return transformBox(world, object.localBounds());
    const auto& group = static_cast<const Group&>(object);
    std::optional<Bounds> box;
    for (const auto& child : group.children()) {
        if (!child->isVisible) continue;
        Bounds b = boundsUnder(*child, world * child->localTransform());
        box = box ? unite(*box, b) : b;
    }
    if (!box) {
        Point origin = world.apply(0, 0);
        box = Bounds{origin.x, origin.y, origin.x, origin.y};
    }
    return group.clip ? box->intersection(transformBox(world, *group.clip)) : *box;
}

template <class T>
std::shared_ptr<T> attach(Group* parent, std::shared_ptr<T> object) {
    parentOrStage(parent).insert(object);
    return object;
}

double clockNow() { return Runtime::current().now(); }

}  // namespace

// DisplayObject ----------------------------------------------------------------

DisplayObject::~DisplayObject() = default;

void DisplayObject::removeSelf() {
    if (parent_) {
        parent_->remove(this);
    } else {
        markRemoved();
    }
}

void DisplayObject::markRemoved() {
    removed_ = true;
    touchListener_ = nullptr;
    if (!isGroup()) return;
    for (const auto& child : static_cast<Group*>(this)->children()) child->markRemoved();
}

void DisplayObject::toFront() {
    if (parent_) parent_->moveToFront(this);
}

void DisplayObject::toBack() {
    if (parent_) parent_->moveToBack(this);
}

Affine DisplayObject::localTransform() const { return Affine::make(x, y, rotation, xScale, yScale); }

Affine DisplayObject::contentTransform() const {
    return parent_ ? parent_->contentTransform() * localTransform() : localTransform();
}

Bounds DisplayObject::localBounds() const {
    float w = width(), h = height();
    return {-anchorX * w, -anchorY * h, (1 - anchorX) * w, (1 - anchorY) * h};
}

Bounds DisplayObject::contentBounds() const { return boundsUnder(*this, contentTransform()); }

Point DisplayObject::localToContent(float lx, float ly) const { return contentTransform().apply(lx, ly); }

Point DisplayObject::contentToLocal(float cx, float cy) const {
    return contentTransform().inverse().apply(cx, cy);
}

bool DisplayObject::hitTestUnder(const Affine& world, float cx, float cy) const {
    return boundsUnder(*this, world).contains(cx, cy);
}

bool DisplayObject::isShown() const {
    for (const DisplayObject* o = this; o; o = o->parent_) {
        if (!o->isVisible || o->removed_) return false;
    }
    return true;
}

// Group ------------------------------------------------------------------------

Group& parentOrStage(Group* parent) { return parent ? *parent : Runtime::current().stage(); }

std::shared_ptr<Group> Group::create(Group* parent) { return attach(parent, std::shared_ptr<Group>(new Group())); }

Group::~Group() {
    for (const auto& child : children_) {
        child->parent_ = nullptr;
        child->markRemoved();
    }
}

void Group::insert(const DisplayPtr& child) { insert(std::numeric_limits<std::size_t>::max(), child); }

void Group::insert(std::size_t position, const DisplayPtr& child) {
    if (!child) return;
    for (const DisplayObject* g = this; g; g = g->parent_) {
        if (g == child.get()) {
            consoleLog("group insert: an object cannot go inside itself");
            return;
        }
    }
    DisplayPtr keep = child;
    if (child->parent_) child->parent_->detach(child.get());
    position = std::min(position, children_.size());
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(position), child);
    child->parent_ = this;
}

void Group::remove(DisplayObject* child) {
    if (DisplayPtr gone = detach(child)) gone->markRemoved();
}

DisplayPtr Group::detach(DisplayObject* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const DisplayPtr& c) { return c.get() == child; });
    if (it == children_.end()) return nullptr;
    DisplayPtr detached = std::move(*it);
    children_.erase(it);
    detached->parent_ = nullptr;
    return detached;
}

void Group::moveToFront(DisplayObject* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const DisplayPtr& c) { return c.get() == child; });
    if (it != children_.end()) std::rotate(it, it + 1, children_.end());
}

void Group::moveToBack(DisplayObject* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const DisplayPtr& c) { return c.get() == child; });
    if (it != children_.end()) std::rotate(children_.begin(), it, it + 1);
}

Bounds Group::localBounds() const { return boundsUnder(*this, Affine{}); }

std::optional<Bounds> Group::contentClip() const { return clipUnder(contentTransform()); }

std::optional<Bounds> Group::clipUnder(const Affine& world) const {
    if (!clip) return std::nullopt;
    return transformBox(world, *clip);
}

// A group is hit where one of its children is, not across the gaps between them.
bool Group::hitTestUnder(const Affine& world, float cx, float cy) const {
    if (auto window = clipUnder(world); window && !window->contains(cx, cy)) return false;
    return std::any_of(children_.begin(), children_.end(), [&](const DisplayPtr& child) {
        bool catches = (child->isVisible && child->alpha > 0) || child->isHitTestable;
        return catches && child->hitTestUnder(world * child->localTransform(), cx, cy);
    });
}

// Shapes -----------------------------------------------------------------------

std::shared_ptr<Rect> Rect::create(Group* parent, float x, float y, float w, float h) {
    std::shared_ptr<Rect> rect(new Rect());
    rect->x = x;
    rect->y = y;
    rect->w = w;
    rect->h = h;
    return attach(parent, rect);
}

std::shared_ptr<RoundedRect> RoundedRect::create(Group* parent, float x, float y, float w, float h,
                                                 float cornerRadius) {
    std::shared_ptr<RoundedRect> rect(new RoundedRect());
    rect->x = x;
    rect->y = y;
    rect->w = w;
    rect->h = h;
    rect->cornerRadius = cornerRadius;
    return attach(parent, rect);
}

std::shared_ptr<Circle> Circle::create(Group* parent, float x, float y, float radius) {
    std::shared_ptr<Circle> circle(new Circle());
    circle->x = x;
    circle->y = y;
    circle->radius = radius;
    return attach(parent, circle);
}

std::shared_ptr<Line> Line::create(Group* parent, std::vector<Point> points, float strokeWidth, Color color) {
    std::shared_ptr<Line> line(new Line());
    line->points = std::move(points);
    line->strokeWidth = strokeWidth;
    line->strokeColor = color;
    return attach(parent, line);
}

Bounds Line::localBounds() const {
    if (points.empty()) return {};
    Bounds box{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const auto& p : points) box = unite(box, {p.x, p.y, p.x, p.y});
    return box;
}

// Images -----------------------------------------------------------------------

std::shared_ptr<Image> Image::create(Group* parent, const ImageOptions& options) {
    std::shared_ptr<Image> image(new Image());
    image->file_ = options.file;
    image->baseDir_ = options.baseDir;
    auto natural = imageSize(options.file, options.baseDir);
    image->loaded_ = natural.has_value();
    Point size = natural.value_or(Point{kPlaceholderSize, kPlaceholderSize});
    image->w = options.width > 0 ? options.width : size.x;
    image->h = options.height > 0 ? options.height : size.y;
    return attach(parent, image);
}

namespace {

double frameMs(const SpriteSequence& sequence) {
    return sequence.time > 0 ? sequence.time / sequence.count : 1000.0 / 60.0;
}

bool ranItsCourse(const SpriteSequence& sequence, double elapsed) {
    return sequence.loopCount > 0 && elapsed >= frameMs(sequence) * sequence.count * sequence.loopCount;
}

int frameAt(const SpriteSequence& sequence, double elapsed) {
    if (ranItsCourse(sequence, elapsed)) return sequence.start + sequence.count - 1;
    auto index = static_cast<long long>(std::floor(std::max(elapsed, 0.0) / frameMs(sequence)));
    return sequence.start + static_cast<int>(index % sequence.count);
}

}  // namespace

std::shared_ptr<Sprite> Sprite::create(Group* parent, const ImageSheet& sheet,
                                       std::vector<SpriteSequence> sequences) {
    std::shared_ptr<Sprite> sprite(new Sprite());
    sprite->sheet_ = sheet;
    sprite->sheet_.numFrames = std::max(sheet.numFrames, 1);
    // Decoded now rather than in the middle of the frame that first shows it (a window's;
    // headless nothing is drawn).
    if (Runtime::current().renderer()) loadImage(sheet.file, BaseDir::resources, Runtime::current().metrics().scale);
    sprite->w = static_cast<float>(sheet.frameWidth);
    sprite->h = static_cast<float>(sheet.frameHeight);
    if (sequences.empty()) sequences.push_back({"", 1, sprite->sheet_.numFrames, 0, 0});
    for (auto& sequence : sequences) sequence.count = std::max(sequence.count, 1);
    sprite->sequences_ = std::move(sequences);
    sprite->sequence_ = 0;
    sprite->frame_ = sprite->sequences_[0].start;
    sprite->startedAt_ = sprite->pausedAt_ = clockNow();
    return attach(parent, sprite);
}

void Sprite::setFrame(int frame) {
    const auto& sequence = sequences_[sequence_];
    frame_ = std::clamp(frame, 1, sheet_.numFrames);
    playing_ = false;
    // Playing again carries on from this frame.
    int offset = std::clamp(frame_ - sequence.start, 0, sequence.count - 1);
    pausedAt_ = clockNow();
    startedAt_ = pausedAt_ - offset * frameMs(sequence);
}

void Sprite::setSequence(const std::string& name) {
    auto it = std::find_if(sequences_.begin(), sequences_.end(),
                           [&](const SpriteSequence& s) { return s.name == name; });
    if (it == sequences_.end()) {
        consoleLog("sprite: no sequence \"" + name + "\"");
        return;
    }
    sequence_ = static_cast<int>(it - sequences_.begin());
    frame_ = it->start;
    playing_ = false;
    startedAt_ = pausedAt_ = clockNow();
}

void Sprite::play() {
    double now = clockNow();
    if (!playing_) {
        startedAt_ += now - pausedAt_;
        playing_ = true;
    }
    if (!isPlaying()) startedAt_ = now;  // it had run its course: start over
}

void Sprite::pause() {
    if (!playing_) return;
    frame_ = frame();
    pausedAt_ = clockNow();
    playing_ = false;
}

bool Sprite::isPlaying() const {
    return playing_ && !ranItsCourse(sequences_[sequence_], clockNow() - startedAt_);
}

int Sprite::frame() const {
    if (!playing_) return frame_;
    return frameAt(sequences_[sequence_], clockNow() - startedAt_);
}

// Text -------------------------------------------------------------------------

void Text::init(const TextOptions& options) {
    text_ = options.text;
    font_ = options.font;
    fontSize_ = options.fontSize;
    x = options.x;
    y = options.y;
    fillColor = options.color;
    measure();
}

std::shared_ptr<Text> Text::create(Group* parent, const TextOptions& options) {
    std::shared_ptr<Text> text(new Text());
    text->init(options);
    return attach(parent, text);
}

void Text::setText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    measure();
}

float Text::width() const { return measuredW_; }

float Text::height() const { return measuredH_; }

void Text::measure() {
    Point size = measureText(font_, fontSize_, text_);
    measuredW_ = size.x;
    measuredH_ = size.y;
    ++version_;
}

std::shared_ptr<EmbossedText> EmbossedText::create(Group* parent, const TextOptions& options) {
    std::shared_ptr<EmbossedText> text(new EmbossedText());
    text->init(options);
    return attach(parent, text);
}

}  // namespace engine
