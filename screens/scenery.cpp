/*
 * Adds backdrop pieces to a group given by the caller, sized and placed from the current screen's
 * measures. The object keeps only references and no record of what it adds, so it may be a
 * short-lived local, while the group and context must live on. Pieces stack in the order of the
 * calls, so the full-screen picture goes first.
 */
#include "screens/scenery.h"

#include <algorithm>

#include "engine/assets.h"
#include "lib/screen.h"
#include "lib/utils.h"
#include "screens/heart_display.h"
#include "screens/popup_ool.h"
#include "screens/screens_context.h"

namespace glimmerly {

// Covers the whole screen, keeping the picture's shape: what lies beyond a narrower or
// shorter screen is cut off evenly on both sides.
std::shared_ptr<engine::Image> Scenery::fillScreen(const std::string& file) {
    const Screen& screen = *app_.screen;
    float width = screen.screenWidth, height = screen.screenHeight;
    // An unknown or zero size skips the scaling, which avoids a division by zero; the picture is
    // then stretched to the screen.
    if (auto natural = engine::imageSize(file, engine::BaseDir::resources); natural && natural->x > 0 && natural->y > 0) {
        // The larger ratio leaves no gap: a 640 x 800 picture on a 320 x 480 screen has ratios 0.5
        // and 0.6, becomes 384 x 480 and loses 32 on each side.
        const float scale = std::max(width / natural->x, height / natural->y);
        width = natural->x * scale;
        height = natural->y * scale;
    }
    auto image = engine::Image::create(&group_, {file, engine::BaseDir::resources, width, height});
    image->x = screen.centerX;
    image->y = screen.centerY;
    return image;
}

std::shared_ptr<engine::Image> Scenery::drift(const Cloud& cloud) {
    const Screen& screen = *app_.screen;
    auto image = engine::Image::create(
        &group_, {"images/cloud.png", engine::BaseDir::resources, cloud.size.width, cloud.size.height});
    const bool fromLeft = cloud.edge == Edge::left;
    image->x = fromLeft ? screen.screenLeft : screen.screenRight;
    image->y = cloud.y;
    // The fields describe the motion and must be filled before pulseMove1 starts it. The distance
    // is signed: a cloud from the right edge gets minus the screen's width.
    AnimationFields& fields = app_.utils->fields(image);
    fields.origX = image->x;
    fields.origY = image->y;
    fields.xDiff1 = fromLeft ? screen.screenWidth : -screen.screenWidth;
    fields.pulseTime1 = fields.pulseTime2 = cloud.legMs;
    app_.utils->pulseMove1(image);
    return image;
}

std::shared_ptr<engine::Image> Scenery::header() {
    const Screen& screen = *app_.screen;
    // On a screen 320 wide this gives 92, with the centre 46 below the top.
    const float height = screen.screenWidth * kHeaderAspect;
    auto image = engine::Image::create(&group_, {"images/header.png", engine::BaseDir::resources, screen.screenWidth, height});
    image->x = screen.centerX;
    image->y = screen.screenTop + height / 2;
    return image;
}

void Scenery::livesDisplay() {
    const Screen& screen = *app_.screen;
    // The touch callback outlives this object, so it captures the context and the group instead of
    // this.
    ScreensContext& app = app_;
    engine::Group* group = &group_;
    auto display = app_.heartDisplay->create(group, [&app, group] { app.popupOol->show(group); });
    display->x = screen.halfWidth + kLivesRightOfCentre;
    display->y = screen.screenTop + kLivesBelowTop;
}

}  // namespace glimmerly
