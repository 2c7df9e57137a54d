#pragma once

// What a module of screens/ may reach: the layers below, the screens' own popups, the
// Facebook session through its interface, and the start of a level (play's, handed in).

#include <functional>
#include <memory>

#include "meta/meta_context.h"

namespace engine {
class Group;
}

namespace glimmerly {

class FacebookSession;
class HeartDisplay;
class PopupPowerup;
class PopupPowerupUnlocked;
class PopupReady;

struct ScreensContext : MetaContext {
    std::unique_ptr<HeartDisplay>& heartDisplay;
    std::unique_ptr<PopupReady>& popupReady;
    std::unique_ptr<PopupPowerup>& popupPowerup;
    std::unique_ptr<PopupPowerupUnlocked>& popupPowerupUnlocked;
    FacebookSession*& fbUtils;  // social/fb_utils, once it is made
    // Opens level index in play (false when it cannot start), from the popup in parent.
    std::function<bool(int index, engine::Group* parent)> startLevel;
    bool& fbInvitationShown;  // the title's Facebook invitation, once per run
};

}  // namespace glimmerly
