/*
 * Turns touches into a scroll position and draws rows as they come near the window. A touch goes
 * through startTracking() and dragTo() to release(), which lets the list rest, springs it back
 * past an end or starts a momentum glide. Drags, glides and jumps all end in setScroll(), the one
 * place that changes scrollY_, moves the content and draws missing rows. A new touch or a new
 * glide cancels the glide that is running.
 */
#include "engine/table_view.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime.h"

namespace engine {

namespace {

constexpr float kStillVelocity = 0.05f;  // content units per ms below which a release does not coast
// Content units from its target at which a glide snaps into place.
constexpr float kSettledDistance = 0.25f;

}  // namespace

std::shared_ptr<TableView> TableView::create(Group* parent, TableViewOptions options) {
    // A plain new, as the constructor is private. build() draws the first rows, so onRowRender can
    // already run inside create(), before the caller holds the view.
    std::shared_ptr<TableView> view(new TableView(std::move(options)));
    parentOrStage(parent).insert(view);
    view->build();
    return view;
}

TableView::TableView(TableViewOptions options) : options_(std::move(options)) {
    // A negative count would turn into a huge size when build() converts it for resize().
    options_.numRows = std::max(0, options_.numRows);
}

void TableView::build() {
    const float w = options_.width, h = options_.height;
    // The options give the window's centre, the group's origin is its corner: centre 150 and width
    // 300 give x = 0.
    x = options_.x - w / 2;
    y = options_.y - h / 2;
    clip = Bounds{0, 0, w, h};
    // Catches touches on the whole window, also below the last row.
    auto catcher = Rect::create(this, w / 2, h / 2, w, h);
    catcher->setFillColor({0, 0, 0, 0});
    content_ = Group::create(this);
    // Both lists get their full length once and stay indexed by row - 1; null marks a row not
    // drawn yet.
    rows_.resize(static_cast<std::size_t>(options_.numRows));
    rowBackgrounds_.resize(rows_.size());
    setTouchListener([this](const TouchEvent& event) { return onTouch(event); });
    renderRowsNearWindow();
}

float TableView::maxScrollY() const {
    // 20 rows of 40 in a window of 300 scroll up to 500. 5 such rows would give -100, so the floor
    // of 0 keeps a short list in place.
    return std::max(0.0f, options_.numRows * options_.rowHeight - windowLength());
}

void TableView::scrollToY(float target, double time) {
    target = std::clamp(target, 0.0f, maxScrollY());
    glide_.cancel();
    if (time <= 0) {
        setScroll(target);
    } else {
        glide(target, time, Easing::outQuad);
    }
}

Group* TableView::row(int index) const {
    if (index < 1 || index > options_.numRows) return nullptr;
    return rows_[static_cast<std::size_t>(index - 1)].get();
}

bool TableView::onTouch(const TouchEvent& event) {
    switch (event.phase) {
        case TouchPhase::began: {
            glide_.cancel();
            startTracking(along(event.x, event.y), event.time, event.id);
            Point local = content_->contentToLocal(event.x, event.y);
            // floor, not a plain cast: at 85 with rows of 40 it gives 2, so row 3, while -5 gives
            // -1, so index 0 and no press. A cast would round -5 / 40 to 0 and press row 1.
            int index = static_cast<int>(std::floor(along(local.x, local.y) / options_.rowHeight)) + 1;
            if (index >= 1 && index <= options_.numRows) press(index);
            return true;
        }
        case TouchPhase::moved:
            if (!tracking_) {
                // A touch that began on a control in a row, which has let it go: the list
                // takes it over from where the finger went down.
                auto window = contentClip();
                if (!window || !window->contains(event.xStart, event.yStart)) return false;
                glide_.cancel();
                // Starting from where the finger went down lets the way already covered count
                // towards the drag threshold. No row is pressed on this path.
                startTracking(along(event.xStart, event.yStart), event.time, event.id);
            }
            dragTo(along(event.x, event.y), event.time);
            return true;
        case TouchPhase::ended:
        case TouchPhase::cancelled:
            if (!tracking_) return false;
            release(event.time);
            return true;
    }
    return false;
}

void TableView::startTracking(float finger, double time, int fingerId) {
    tracking_ = true;
    dragging_ = false;
    startY_ = finger;
    // Kept with startY_ so each move is worked out from the start of the drag and rounding does
    // not add up.
    startScroll_ = scrollY_;
    samples_ = {{time, finger}};
    Runtime::current().setFocus(this, fingerId);
}

void TableView::dragTo(float finger, double time) {
    if (!dragging_ && std::abs(finger - startY_) > kDragThreshold) {
        dragging_ = true;
        unpress();
    }
    samples_.push_back({time, finger});
    std::erase_if(samples_, [&](const Sample& s) { return s.time < time - kVelocityWindowMs; });
    if (!dragging_) return;
    // From scroll 100, a finger moving from 200 to 150 gives 150: the content follows the finger.
    // The distance spent on the threshold is included.
    float wanted = startScroll_ + (startY_ - finger);
    const float max = maxScrollY();
    // Past an end half the pull counts: -40 becomes -20, and with a limit of 500, 540 becomes 520.
    if (wanted < 0) wanted *= kEdgeResistance;
    if (wanted > max) wanted = max + (wanted - max) * kEdgeResistance;
    setScroll(wanted);
}

// Samples are filtered again against the release time, because a resting finger sends no moves:
// after a pause longer than the window fewer than two remain and the speed is 0. A finger going
// from 300 to 250 in 50 ms gives +1, which scrolls forward.
float TableView::releaseVelocity(double time) const {
    std::vector<Sample> recent;
    for (const Sample& s : samples_) {
        if (s.time >= time - kVelocityWindowMs) recent.push_back(s);
    }
    if (recent.size() < 2) return 0;
    double span = recent.back().time - recent.front().time;
    if (span <= 0) return 0;
    return static_cast<float>((recent.front().y - recent.back().y) / span);
}

void TableView::release(double time) {
    tracking_ = false;
    unpress();
    if (!dragging_) return;
    dragging_ = false;
    const float max = maxScrollY();
    // An overpulled list springs back whatever the speed of the finger.
    if (scrollY_ < 0 || scrollY_ > max) {
        glide(std::clamp(scrollY_, 0.0f, max), kSpringBackMs, Easing::outQuad);
        return;
    }
    float velocity = releaseVelocity(time);
    if (std::abs(velocity) < kStillVelocity) return;
    // At speed 1 from position 100 the target is 425. Clamping at an end shortens the way but not
    // the time, so the glide then starts slower than the finger.
    float target = std::clamp(scrollY_ + velocity * static_cast<float>(kMomentumTimeConstantMs), 0.0f, max);
    glide(target, kMomentumMs, Easing::outExpo);
}

void TableView::glide(float target, double time, Easing easing) {
    glide_.cancel();
    const float from = scrollY_;
    const double start = Runtime::current().now();
    glide_ = timer::performWithDelay(
        kFrameMs,
        [this, from, target, start, time, easing](int) {
            // Progress comes from the clock, not from counting frames, so late frames do not
            // lengthen the glide. time must be above 0; scrollToY() handles 0 itself.
            double t = (Runtime::current().now() - start) / time;
            float eased = from + (target - from) * ease(easing, static_cast<float>(std::min(t, 1.0)));
            // Ends the repeating timer, exactly on the target. The distance test cuts off the long
            // tail of outExpo, where steps are too small to see.
            if (t >= 1 || std::abs(target - eased) < kSettledDistance) {
                setScroll(target);
                glide_.cancel();
            } else {
                setScroll(eased);
            }
        },
        0, weak());
}

void TableView::setScroll(float value) {
    scrollY_ = value;
    (options_.horizontal ? content_->x : content_->y) = -value;
    renderRowsNearWindow();
}

// Rows within one row of the window are drawn; a drawn row stays as it is.
void TableView::renderRowsNearWindow() {
    const float rh = options_.rowHeight;
    if (rh <= 0 || options_.numRows == 0) return;
    // At scroll 100 with rows of 40 and a window of 300, first is floor(60 / 40) + 1 = 2 and last
    // is ceil(440 / 40) = 11, one row beyond the visible 3 to 10 on each side.
    int first = std::max(1, static_cast<int>(std::floor((scrollY_ - rh) / rh)) + 1);
    int last = std::min(options_.numRows, static_cast<int>(std::ceil((scrollY_ + windowLength() + rh) / rh)));
    const float w = options_.horizontal ? rh : options_.width, h = options_.horizontal ? options_.height : rh;
    for (int index = first; index <= last; ++index) {
        auto& slot = rows_[static_cast<std::size_t>(index - 1)];
        if (slot) continue;
        slot = Group::create(content_.get());
        (options_.horizontal ? slot->x : slot->y) = (index - 1) * rh;
        auto background = Rect::create(slot.get(), w / 2, h / 2, w, h);
        background->setFillColor(rowColor(index, false));
        // Kept so press() and unpress() can recolour the row without drawing it again.
        rowBackgrounds_[static_cast<std::size_t>(index - 1)] = background;
        if (options_.onRowRender) options_.onRowRender(*slot, index, w, h);
    }
}

void TableView::press(int index) {
    unpress();
    pressed_ = index;
    // The slot is null when the row has not been drawn; the press is still recorded.
    if (auto& background = rowBackgrounds_[static_cast<std::size_t>(index - 1)])
        background->setFillColor(rowColor(index, true));
}

void TableView::unpress() {
    if (pressed_ == 0) return;
    if (auto& background = rowBackgrounds_[static_cast<std::size_t>(pressed_ - 1)])
        background->setFillColor(rowColor(pressed_, false));
    pressed_ = 0;
}

Color TableView::rowColor(int index, bool pressed) const {
    if (pressed && options_.rowColorOver) return *options_.rowColorOver;
    // Also guards the remainder below against an empty list. With three colours, row 4 gives 3 % 3
    // = 0, the first again.
    if (options_.rowColors.empty()) return {0, 0, 0, 0};
    return options_.rowColors[static_cast<std::size_t>(index - 1) % options_.rowColors.size()];
}

}  // namespace engine
