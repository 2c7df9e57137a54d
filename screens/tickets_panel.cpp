/*
 * Builds the pieces of a stage-tickets popup on one body group whose origin is the panel's centre,
 * so x runs from -140 to 140 and y from -165 at the top to 165. The open function comes first,
 * because it creates the popup and the body that the others draw into; the ticket row, the text
 * and the close button can then be added as needed. Nothing is kept here between calls: the caller
 * holds the returned parts and passes them on.
 */
#include "screens/tickets_panel.h"

#include <algorithm>

#include "lib/colors.h"
#include "lib/fonts.h"
#include "lib/string_extensions.h"
#include "lib/utils.h"
#include "screens/screens_context.h"

namespace glimmerly::tickets_panel {

namespace {

constexpr float kCloseInset = 2;
constexpr float kTitleGap = 4;  // between the title and the close picture
constexpr engine::Color kTitleHighlight = colors::rgba255(0, 0, 0, 200);

}  // namespace

PopupParts open(ScreensContext& app, const std::string& module, engine::Group* parent, const std::string& title,
                std::function<void()> onClosed) {
    auto parts = popup_parts::open(app, module, parent);
    popup_parts::runWhenPopped(*parts.popup, std::move(onClosed));
    popup_parts::panel(*parts.body, kWidth, kHeight, colors::paleyellow, colors::orange, kOutline, kRadius);
    popup_parts::meadow(*parts.body, kWidth, kHeight, kOutline);
    // Centred, and clear of the close picture at the corner: a long title in the game's
    // wide face takes a smaller size.
    const float room = 2 * (kWidth / 2 - kCloseInset - app.globals.closeDialogButton.width - kTitleGap);
    // The title is centred, so the space taken by the close picture counts on both sides: with a
    // picture 30 wide, room is 2 * (140 - 2 - 30 - 4) = 208.
    const auto size = getFontSizeThatFit(title, static_cast<int>(kTitleSize), room, app.fonts->ttfFont(app.globals.defaultFont));
    popup_parts::embossedText(app, *parts.body, title, static_cast<float>(size), colors::pleasantblue, kTitleHighlight,
                              0, kTitleY);
    return parts;
}

void addTicketSlots(engine::Group& body, int held) {
    // A count out of range still draws a proper row: -1 gives three empty places and 5 gives three
    // tickets.
    held = std::clamp(held, 0, 3);
    for (int place = 0; place < 3; ++place) {
        const bool ticket = place < held;
        engine::ImageOptions look;
        look.file = ticket ? kTicketImage : kEmptySlotImage;
        look.width = ticket ? kTicketWidth : kEmptySlotSize;
        look.height = ticket ? kTicketHeight : kEmptySlotSize;
        auto image = engine::Image::create(&body, look);
        // The middle place sits at x = 0, so the three land at -85, 0 and 85.
        image->x = (place - 1) * kSlotSpacing;
        image->y = kSlotsY;
        if (ticket) image->rotation = kTicketRotation;
    }
}

void addText(ScreensContext& app, engine::Group& body, const std::string& text, engine::Color color) {
    auto wrapped = app.utils->newTextWithWrap(&body, text, kTextWidth, app.globals.defaultFont, kTextSize,
                                              kTextLineHeight, color, false);
    wrapped->y = kTextY;
}

ButtonPtr addCloseButton(ScreensContext& app, const PopupParts& parts) {
    const ImageSize& picture = app.globals.closeDialogButton;
    // The button is placed by its centre, hence the half sizes: a picture 30 wide lands at x = 140
    // - 2 - 15 = 123.
    return popup_parts::closeButton(app, *parts.body, kWidth / 2 - kCloseInset - picture.width / 2,
                                    -kHeight / 2 + kCloseInset + picture.height / 2,
                                    popup_parts::closing(parts.popup));
}

}  // namespace glimmerly::tickets_panel
