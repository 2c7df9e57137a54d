/*
 * Lets the player pick friends from a checklist and then runs the caller's ask. askForItem logs in
 * if needed and calls askFriends, which stores the callback and options and waits for the friend
 * list; chooseFriends then fills the table, and open builds the popup from it. Rows are drawn from
 * friendsTable_ and friendsTableCheckStatus_, two lists that share one index, and flip changes
 * only the second. The ask button runs the stored callback, which for askForItem reads the ticks
 * through generateToParameter.
 */
#include "social/fb_askfriends_popup.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <set>

#include "engine/runtime.h"
#include "lib/popup_parts.h"
#include "lib/toast.h"
#include "social/app_request.h"
#include "social/fb_utils.h"
#include "social/row_text.h"
#include "social/social_context.h"

namespace glimmerly {

namespace {

constexpr float kListAboveCentre = 25;
constexpr float kCheckboxX = 20, kNameLeft = 50, kNameMargin = 40;
constexpr float kButtonInset = 2;

}  // namespace

void FbAskfriendsPopup::askFriends(engine::Group* parentGroup, std::function<void()> onAsk, AskFriendsOptions options) {
    onAsk_ = std::move(onAsk);
    options_ = std::move(options);
    parent_ = parentGroup ? parentGroup->weak() : std::weak_ptr<engine::DisplayObject>();
    app_.toast->show("Loading friends...");
    // The weak copy of alive_ no longer locks once this object is destroyed, so an answer that
    // arrives later does not touch a dead popup.
    app_.fbFriends->possiblyFetchAndSaveFriends([this, alive = std::weak_ptr<char>(alive_)] {
        if (alive.lock()) chooseFriends();
    });
}

// Friends who play first, in their saved order; the rest drawn at random; all ticked.
void FbAskfriendsPopup::chooseFriends() {
    app_.toast->hide();
    if (isOpen()) return;
    const auto& all = app_.fbFriends->getAllFriends();
    // With 80 friends of whom 12 play, n is 50: the 12 go in first and 38 of the others follow.
    // With 60 who play, the first loop fills all 50 places and the second stops at once. Ids
    // listed twice can leave the table shorter than n.
    const std::size_t n = std::min<std::size_t>(kMaxFriends, all.size());
    friendsTable_.clear();
    std::set<std::string> taken;
    for (const auto& f : app_.fbFriends->getFriendsWhoHaveInstalled()) {
        if (friendsTable_.size() == n) break;
        if (taken.insert(f.id).second) friendsTable_.push_back(f);
    }
    std::vector<FbFriends::Friend> others;
    for (const auto& f : all) {
        if (!taken.contains(f.id)) others.push_back(f);
    }
    std::shuffle(others.begin(), others.end(), app_.cosmeticRandom);
    for (const auto& f : others) {
        if (friendsTable_.size() == n) break;
        // taken was only read while others was filled, so others may hold the same id twice; the
        // insert is tested again here.
        if (taken.insert(f.id).second) friendsTable_.push_back(f);
    }
    friendsTableCheckStatus_.assign(friendsTable_.size(), true);
    open();
}

void FbAskfriendsPopup::open() {
    FriendsListLook look;
    look.module = "fb_askfriends_popup";
    look.title = "Choose friends";
    look.panelWidth = kPanelWidth;
    look.panelHeight = kPanelHeight;
    look.listSize = kListSize;
    look.listY = -kListAboveCentre;
    look.rowHeight = kRowHeight;
    look.rows = static_cast<int>(friendsTable_.size());
    auto parts = shown_.open(app_, parent_, look,
                             [this](engine::Group& row, int n, float w, float h) { drawRow(row, n, w, h); });

    ButtonOptions ask = options_.buttonOptions;
    ask.id = "ask_button";
    ask.group = parts.body.get();
    auto onAsk = popup_parts::closing(shown_.popup(), [this] {
        // onAsk_ is read at the press and copied before the call, so the callback may start
        // another ask, which overwrites onAsk_, without destroying the function that is running.
        if (auto then = onAsk_) then();
    });
    auto askButton = options_.buttonGraphicFile.empty() ? app_.buttons->newPlainText("", onAsk, ask)
                                                         : app_.buttons->newGraphical(options_.buttonGraphicFile, onAsk, ask);
    // Measured from the panel's middle: 355 / 2 - 50 / 2 - 2 = 150.5.
    askButton->y = kPanelHeight / 2 - kButtonRoom / 2 - kButtonInset;
    popup_parts::growIn(parts);
}

void FbAskfriendsPopup::drawRow(engine::Group& row, int n, float w, float h) {
    // Rows count from 1 and the vectors from 0, so row n reads index n - 1.
    if (n > static_cast<int>(friendsTable_.size())) return;
    const Globals& skin = app_.globals;
    const bool ticked = friendsTableCheckStatus_[static_cast<std::size_t>(n - 1)];

    ButtonOptions options;
    options.id = "checkbox_" + std::to_string(n);
    options.fixedWidth = skin.checkbox.width;
    options.fixedHeight = skin.checkbox.height;
    options.alphaWhenEnabled = ticked ? 1 : kUntickedAlpha;
    options.abortIfDragged = true;  // a drag that starts on a checkbox scrolls the list
    options.group = &row;
    // The press handler needs the button, which does not exist until the handler has been passed
    // in. It gets an empty slot that is filled afterwards; the slot is weak so that the button's
    // own handler does not keep it alive.
    auto self = std::make_shared<std::weak_ptr<Button>>();
    auto checkbox = app_.buttons->newGraphical(ticked ? skin.checkbox.checked : skin.checkbox.empty,
                                               [this, n, self] {
                                                   if (auto button = self->lock()) flip(n, *button);
                                               },
                                               options);
    *self = checkbox;
    checkbox->x = kCheckboxX;
    checkbox->y = h / 2;

    const std::string& name = friendsTable_[static_cast<std::size_t>(n - 1)].name;
    newRowName(app_, row, name, kNameLeft, h / 2, w - kNameMargin, skin.rowTextColor);
}

// The tick is kept in the list, not in the button, so a row that is drawn again comes back as the
// player left it. The live button gets its new picture and alpha here, without a redraw of the
// row.
void FbAskfriendsPopup::flip(int n, Button& checkbox) {
    friendsTableCheckStatus_[static_cast<std::size_t>(n - 1)].flip();
    const bool ticked = friendsTableCheckStatus_[static_cast<std::size_t>(n - 1)];
    checkbox.setParam("file", ticked ? app_.globals.checkbox.checked : app_.globals.checkbox.empty);
    checkbox.setParam("alphaWhenEnabled", ticked ? 1.0 : static_cast<double>(kUntickedAlpha));
}

std::string FbAskfriendsPopup::generateToParameter() const {
    std::string to;
    for (std::size_t i = 0; i < friendsTable_.size(); ++i) {
        if (!friendsTableCheckStatus_[i]) continue;
        // Ids 11, 12 and 13 with the middle one unticked give "11,13"; with nothing ticked the
        // result is empty.
        if (!to.empty()) to += ",";
        to += friendsTable_[i].id;
    }
    return to;
}

void FbAskfriendsPopup::askForItem(engine::Group* parentGroup, const FriendAsk& ask, AskFriendsOptions options,
                                   std::function<void(int)> onSent) {
    std::weak_ptr<engine::DisplayObject> parent = parentGroup ? parentGroup->weak() : std::weak_ptr<engine::DisplayObject>();
    // The login may end long after this call, so the flow checks that the object still lives and
    // holds the parent weakly. A parent that is gone or removed is passed on as null.
    auto flow = [this, alive = std::weak_ptr<char>(alive_), parent, ask, options = std::move(options), onSent] {
        if (!alive.lock()) return;
        auto group = std::dynamic_pointer_cast<engine::Group>(parent.lock());
        // generateToParameter runs inside the callback, at the press, so the ticks count as they
        // stand then.
        askFriends(group && !group->removed() ? group.get() : nullptr,
                   [this, ask, onSent] { app_.fbUtils->requestsDialog(askDialogParams(ask, generateToParameter()), onSent); },
                   options);
    };
    if (app_.fbUtils->isLoggedIn()) {
        flow();
    } else {
        app_.fbUtils->loginThenRunFunction(flow);
    }
}

}  // namespace glimmerly
