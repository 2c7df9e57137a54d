/*
 * Builds the popup that presents a new powerup as a timed sequence on the panel shared with the
 * information popup. All of its parts are created at once; delays then make the texts type out,
 * the picture grow and the OK button appear. The times are fixed and do not follow from one
 * another, so a longer text or a slower rate means checking the starts after it.
 */
#include "screens/popup_powerup_unlocked.h"

#include "engine/timer.h"
#include "engine/transition.h"
#include "lib/colors.h"
#include "lib/popup_parts.h"
#include "lib/utils.h"
#include "screens/popup_powerup.h"
#include "screens/screens_context.h"

namespace glimmerly {

namespace {

constexpr float kPanelHeight = 330;
constexpr float kHeadingSize = 16, kNameSize = 28, kLineSize = 15;
constexpr double kHeadingPerChar = 33, kLinePerChar = 22;
constexpr float kPictureY = -5, kPictureFrom = 0.01f;
constexpr double kPictureAt = 3000, kPictureGrowMs = 300;
constexpr float kOkY = 130;

// A text of the popup and when its typing starts.
struct TypedLine {
    float y;
    float size;
    engine::Color color;
    double startsAt;
    double perChar;
};

const PillButton kOkButton{"images/button_ok.png", 71, 43, "OK", "ok_button"};

}  // namespace

PopupPtr PopupPowerupUnlocked::show(engine::Group* parent, int type, std::function<void()> onClosed) {
    auto opened = PopupPowerup::open(app_, kModule, parent, type, kPanelHeight);
    if (!opened) return nullptr;
    const auto& parts = opened->parts;
    const auto& about = opened->about;
    auto& body = *parts.body;

    // A start leaves room for the text before it: the 16 characters of the first heading take 528
    // ms at 33 each and end near 678, before 1000. The 30 of the second end near 1990, before
    // 2300.
    const std::pair<std::string, TypedLine> lines[] = {
        {"Congratulations!", {-143, kHeadingSize, colors::mediumgreen, 150, kHeadingPerChar}},
        {"You've Unlocked a New Powerup!", {-122, kHeadingSize, colors::mediumgreen, 1000, kHeadingPerChar}},
        {about.name, {-85, kNameSize, colors::black, 2300, kHeadingPerChar}},
        {about.firstLine, {60, kLineSize, colors::darkgray, 3300, kLinePerChar}},
        {about.secondLine, {80, kLineSize, colors::darkgray, 4500, kLinePerChar}},
    };
    for (const auto& [words, line] : lines) {
        auto text = popup_parts::text(app_, body, words, line.size, line.color, 0, line.y);
        app_.utils->typeOutTextObject(text, line.startsAt, line.perChar, true);
    }

    auto picture = PopupPowerup::picture(body, type, 0, kPictureY);
    picture->xScale = picture->yScale = kPictureFrom;
    engine::TransitionOptions grow;
    grow.xScale = grow.yScale = 1;
    // The growth runs from 3000 to 3300, just when the first line about the powerup starts typing.
    grow.delay = kPictureAt;
    grow.time = kPictureGrowMs;
    grow.easing = engine::Easing::outBack;
    engine::transition::to(picture, grow);

    auto ok = popup_parts::pillButton(app_, body, kOkButton, 0, kOkY, popup_parts::closing(parts.popup));
    // Hidden until the words are written: the longest second line, 36 characters at 22 ms from
    // 4500, ends near 5292, and the button shows at 5800.
    ok->isVisible = false;
    // The popup may be gone before the timer fires, so the timer must not keep the button alive or
    // count on it.
    std::weak_ptr<engine::DisplayObject> weakOk = ok;
    engine::timer::performWithDelay(
        kOkShowsAt,
        [weakOk](int) {
            if (auto button = weakOk.lock()) button->isVisible = true;
        },
        1, weakOk);

    return PopupPowerup::present(parts, std::move(onClosed));
}

}  // namespace glimmerly
