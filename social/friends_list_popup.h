#pragma once

// What the two friends' popups (the inbox of requests, the chooser of friends to ask)
// are built on: a popup over the group they were opened from, a dialog panel, a
// scrolling list of rows in the skin's colours with the close picture at its top right
// corner, and both forgotten as soon as the popup leaves the stack (by its close picture
// or by the back key).

#include <functional>
#include <memory>
#include <string>

#include "engine/table_view.h"
#include "lib/popup_parts.h"
#include "lib/popups.h"

namespace glimmerly {

struct SocialContext;

struct FriendsListLook {
    const char* module = "";
    std::string title;
    float panelWidth = 0, panelHeight = 0;
    float listSize = 0;  // the list is square
    float listY = 0;     // its centre on the body
    float rowHeight = 0;
    int rows = 0;  // rows with an entry; empty rows fill the rest of the list's height
};

class FriendsListPopup {
public:
    // Opens over parent while it stands, else over the stage, and returns the parts for
    // the caller's own pieces; the caller grows it in.
    PopupParts open(SocialContext& app, const std::weak_ptr<engine::DisplayObject>& parent, const FriendsListLook& look,
                    std::function<void(engine::Group& row, int n, float w, float h)> drawRow);

    bool isOpen() const { return static_cast<bool>(popup_); }
    const PopupPtr& popup() const { return popup_; }
    engine::TableView* list() const { return list_.get(); }

private:
    PopupPtr popup_;
    engine::TableViewPtr list_;
    std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace glimmerly
