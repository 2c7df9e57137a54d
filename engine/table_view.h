#pragma once

// The scrolling list control: a window of fixed size onto a column of equal rows (or,
// horizontal, a strip of equal rows side by side, scrolled sideways).
// Rows are drawn by the owner's onRowRender when they first come near the window,
// so a long list costs only what is seen. A drag scrolls it (a drag that begins on
// a control inside a row too, once that control lets the touch go); a flick carries
// on with momentum that dies away; pulled past an end it gives, and springs back on
// release. Everything outside the window is clipped away, for drawing and touches.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/display.h"
#include "engine/timer.h"
#include "engine/transition.h"

namespace engine {

struct TableViewOptions {
    float x = 0, y = 0;                 // the window's centre
    float width = 300, height = 300;
    float rowHeight = 40;               // along the list: a row's width when horizontal
    int numRows = 0;
    bool horizontal = false;
    std::vector<Color> rowColors;       // cycled: row 1 the first, row 2 the second, ...
    std::optional<Color> rowColorOver;  // a row's colour while pressed
    // Draws row `index` (from 1) into its group; the row's box is (0, 0) to (width, rowHeight),
    // or (rowHeight, height) when horizontal.
    std::function<void(Group& row, int index, float width, float height)> onRowRender;
};

class TableView : public Group {
public:
    static constexpr float kDragThreshold = 6;     // content units a finger moves before it scrolls
    static constexpr double kMomentumTimeConstantMs = 325;
    static constexpr double kVelocityWindowMs = 100;
    static constexpr double kSpringBackMs = 300;
    // outExpo over this long starts at the flick's speed and dies away with the time constant.
    static constexpr double kMomentumMs = kMomentumTimeConstantMs * 6.931471805599453;
    static constexpr double kFrameMs = 1000.0 / 60;
    static constexpr float kEdgeResistance = 0.5f;  // share of a drag that moves the list past an end

    static std::shared_ptr<TableView> create(Group* parent, TableViewOptions options);

    // How far the rows are scrolled: 0 shows row 1 at the top (at the left when horizontal).
    float scrollY() const { return scrollY_; }
    float maxScrollY() const;
    // Jumps (time 0) or slides to a position within the limits.
    void scrollToY(float y, double time = 0);
    bool moving() const { return glide_.active(); }

    int numRows() const { return options_.numRows; }
    // The group of a row drawn so far (index from 1), or null.
    Group* row(int index) const;
    int pressedRow() const { return pressed_; }

private:
    explicit TableView(TableViewOptions options);
    void build();
    bool onTouch(const TouchEvent& event);
    // Positions along the list: y, or x when horizontal.
    float along(float x, float y) const { return options_.horizontal ? x : y; }
    float windowLength() const { return options_.horizontal ? options_.width : options_.height; }
    void startTracking(float position, double time, int finger);
    void dragTo(float position, double time);
    void release(double time);
    void setScroll(float y);
    void renderRowsNearWindow();
    void press(int index);
    void unpress();
    Color rowColor(int index, bool pressed) const;
    // Moves to y over time along the easing, a frame at a time.
    void glide(float y, double time, Easing easing);
    float releaseVelocity(double time) const;  // content units per ms, positive downwards

    struct Sample {
        double time;
        float y;
    };

    TableViewOptions options_;
    std::shared_ptr<Group> content_;
    std::vector<std::shared_ptr<Group>> rows_;  // index - 1; null until drawn
    std::vector<std::shared_ptr<Rect>> rowBackgrounds_;
    float scrollY_ = 0;
    bool tracking_ = false;
    bool dragging_ = false;
    float startY_ = 0, startScroll_ = 0;
    std::vector<Sample> samples_;
    int pressed_ = 0;
    TimerHandle glide_;
};

using TableViewPtr = std::shared_ptr<TableView>;

}  // namespace engine
