#pragma once

// Where each level sits on the map and how it looks. The map is a row of pages, one
// stage of 15 levels each; on a page the levels stand on a grid of 3 columns by 5 rows,
// joined in play order by path segments into one winding trail that leaves the page to
// the right after level 15 and enters the next page from the left. A level that can be
// played is a full circle reached by a solid segment, one that cannot an empty circle
// behind a dashed segment.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/geometry.h"

namespace glimmerly {

struct MetaContext;

// A level's circle on the map, grouped with whatever the map puts on it (its number).
class MapCircle : public engine::Group {
public:
    static std::shared_ptr<MapCircle> create(engine::Group* parent);

    int mapNumber = 0;    // the stage
    int levelNumber = 0;  // 1 to 15 on its page
    int levelIndex = 0;   // catalogue index
    bool isUnlocked = false;
    std::shared_ptr<engine::Image> image;

private:
    MapCircle() = default;
};

class MapData {
public:
    static constexpr int kLinePositionNone = 0;
    static constexpr int kLinePositionLeft = 1;
    static constexpr int kLinePositionRight = 2;
    static constexpr int kLinePositionBelow = 3;
    static constexpr int kLinePositionTop = 4;

    static constexpr int kLevelsPerPage = 15;
    static constexpr int kNumLayouts = 18;
    static constexpr int kNumLineStyles = 5;
    static constexpr int kOutgoingLineStyle = 4;
    static constexpr float kLineLength = 64, kLineThickness = 25;
    // A press on a circle that slides further sideways than this becomes a drag of the map.
    static constexpr float kChoiceSlop = 12;

    struct Place {
        int column = 0;     // 1 to 3, left to right
        int row = 0;        // 1 to 5, top to bottom
        int lineStyle = 0;  // 1 to 5, of the segment that leads into the level
    };
    using Layout = std::array<Place, kLevelsPerPage>;

    // The 18 page layouts, numbered from 1; stage s uses layout s mod 18 (0 meaning 18).
    static const Layout& layout(int number);
    static int layoutNumberOfStage(int stage);

    explicit MapData(MetaContext& app);

    // Grid measures of this screen, worked out once.
    float circleSpacingX = 0;
    float circleSpacingY = 0;
    float circleSize = 0;

    // One circle picture per page layout (all the same), one path picture per line style.
    std::vector<std::string> circlesFull, circlesEmpty;
    std::vector<std::string> horizontalLinesFull, horizontalLinesDashed;
    std::vector<std::string> verticalLinesFull, verticalLinesDashed;

    static int getLevelIndex(int stage, int n) { return (stage - 1) * kLevelsPerPage + n; }
    // Within the levels finished + 1, within the catalogue, and on an open stage.
    bool isUnlocked(int stage, int n) const;
    // The level's centre within its page.
    engine::Point getScreenCoords(int stage, int n) const;
    static int getIncomingLinePosition(int stage, int n);
    static int getOutgoingLinePosition(int stage, int n);

    // A new circle in the group at the level's place; an unlocked one calls
    // onChosen(levelIndex) when a press on it is released without sliding away.
    std::shared_ptr<MapCircle> getCircleDisplayObject(engine::Group* group, int stage, int n,
                                                      std::function<void(int levelIndex)> onChosen) const;
    // The segment into the level (none for level 1 of stage 1), and the one leaving level
    // 15 to the right (none for other levels).
    std::shared_ptr<engine::Image> getIncomingLineDisplayObject(engine::Group* group, int stage, int n) const;
    std::shared_ptr<engine::Image> getOutgoingLineDisplayObject(engine::Group* group, int stage, int n) const;

private:
    std::shared_ptr<engine::Image> lineDisplayObject(engine::Group* group, int stage, int n, int position,
                                                     int style, bool reached) const;
    void attachChoice(const std::shared_ptr<MapCircle>& circle, std::function<void(int)> onChosen) const;

    MetaContext& app_;
};

}  // namespace glimmerly
