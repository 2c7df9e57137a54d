/*
 * Builds the shared frame of the friends' popups: open places a popup over the parent, draws the
 * panel, title, list and close picture into its body, and hands the parts back. This object keeps
 * the popup and the list only until the popup is popped, when both are dropped together, so isOpen
 * and list change at the same moment.
 */
#include "social/friends_list_popup.h"

#include <algorithm>
#include <cmath>

#include "social/social_context.h"
#include "lib/colors.h"
#include "lib/fonts.h"
#include "lib/string_extensions.h"

namespace glimmerly {

namespace {

constexpr float kCloseInset = 9, kCloseDrop = 1;
// The panel of the game's other popups, with a band above the list for the title.
constexpr float kPanelRadius = 5, kPanelOutline = 3;
constexpr float kTitleBand = 38, kTitleSize = 22, kTitleRoom = 220;
constexpr engine::Color kTitleHighlight = colors::rgba255(0, 0, 0, 200);

}  // namespace

PopupParts FriendsListPopup::open(SocialContext& app, const std::weak_ptr<engine::DisplayObject>& parent,
                                  const FriendsListLook& look,
                                  std::function<void(engine::Group& row, int n, float w, float h)> drawRow) {
    const Globals& skin = app.globals;
    // An expired parent, a removed one and one that is no Group all end as null here.
    auto over = std::dynamic_pointer_cast<engine::Group>(parent.lock());
    auto parts = popup_parts::open(app, look.module, over && !over->removed() ? over.get() : nullptr);
    popup_ = parts.popup;
    // The callback holds a bare this and may run after this object is gone; the weak token then
    // fails to lock and the members are left alone.
    popup_parts::runWhenPopped(*popup_, [this, alive = std::weak_ptr<char>(alive_)] {
        if (!alive.lock()) return;
        popup_.reset();
        list_.reset();
    });
    // The panel grows upwards by the title's band and the whole stays centred.
    parts.body->y += kTitleBand / 2;
    auto frame = engine::Group::create(parts.body.get());
    frame->y = -kTitleBand / 2;
    const float height = look.panelHeight + kTitleBand;
    popup_parts::panel(*frame, look.panelWidth, height, colors::paleyellow, colors::orange, kPanelOutline, kPanelRadius);
    popup_parts::meadow(*frame, look.panelWidth, height, kPanelOutline);
    // The middle of the title's band, half a band above the list's top edge: with listY 10 and
    // listSize 300 that is 10 - 150 - 19 = -159.
    const float titleY = look.listY - look.listSize / 2 - kTitleBand / 2;
    const auto size = getFontSizeThatFit(look.title, static_cast<int>(kTitleSize), kTitleRoom,
                                         app.fonts->ttfFont(skin.defaultFont));
    popup_parts::embossedText(app, *parts.body, look.title, static_cast<float>(size), colors::pleasantblue,
                              kTitleHighlight, 0, titleY);

    engine::TableViewOptions list;
    list.x = 0;
    list.y = look.listY;
    list.width = list.height = look.listSize;
    list.rowHeight = look.rowHeight;
    // Short lists are padded to fill the height: listSize 300 and rowHeight 70 need 5 rows, so 2
    // entries still give 5, and drawRow must cope with rows that have no entry. rowHeight must be
    // above zero, as it divides.
    list.numRows = std::max(look.rows, static_cast<int>(std::ceil(look.listSize / look.rowHeight)));
    list.rowColors = {skin.rowColors.at(0), skin.rowColors.at(1)};
    list.rowColorOver = skin.rowColors.at(2);
    list.onRowRender = std::move(drawRow);
    list_ = engine::TableView::create(parts.body.get(), std::move(list));
    popup_parts::closeButton(app, *parts.body, look.listSize / 2 - kCloseInset, titleY + kCloseDrop,
                             popup_parts::closing(popup_));
    return parts;
}

}  // namespace glimmerly
