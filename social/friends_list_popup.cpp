#include "social/friends_list_popup.h"

#include <algorithm>
#include <cmath>

#include "social/social_context.h"

namespace glimmerly {

namespace {

constexpr float kCloseInset = 9, kCloseDrop = 1;
constexpr float kPanelRadius = 5;

}  // namespace

PopupParts FriendsListPopup::open(SocialContext& app, const std::weak_ptr<engine::DisplayObject>& parent,
                                  const FriendsListLook& look,
                                  std::function<void(engine::Group& row, int n, float w, float h)> drawRow) {
    const Globals& skin = app.globals;
    auto over = std::dynamic_pointer_cast<engine::Group>(parent.lock());
    auto parts = popup_parts::open(app, look.module, over && !over->removed() ? over.get() : nullptr);
    popup_ = parts.popup;
    popup_parts::runWhenPopped(*popup_, [this, alive = std::weak_ptr<char>(alive_)] {
        if (!alive.lock()) return;
        popup_.reset();
        list_.reset();
    });
    popup_parts::panel(*parts.body, look.panelWidth, look.panelHeight, skin.dialogFillColor, skin.dialogStrokeColor,
                       skin.dialogStrokeWidth, kPanelRadius);

    engine::TableViewOptions list;
    list.x = 0;
    list.y = look.listY;
    list.width = list.height = look.listSize;
    list.rowHeight = look.rowHeight;
    list.numRows = std::max(look.rows, static_cast<int>(std::ceil(look.listSize / look.rowHeight)));
    list.rowColors = {skin.rowColors.at(0), skin.rowColors.at(1)};
    list.rowColorOver = skin.rowColors.at(2);
    list.onRowRender = std::move(drawRow);
    list_ = engine::TableView::create(parts.body.get(), std::move(list));
    popup_parts::closeButton(app, *parts.body, look.listSize / 2 - kCloseInset, look.listY - look.listSize / 2 + kCloseDrop,
                             popup_parts::closing(popup_));
    return parts;
}

}  // namespace glimmerly
