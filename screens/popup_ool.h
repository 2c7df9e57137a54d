#pragma once

// The out-of-lives popup: the player's lives with the time to the next one, and a way to
// ask friends for a life. With no lives left it also fetches what friends have sent.

#include "lib/popups.h"
#include "meta/play_popups.h"

namespace engine {
class Group;
}

namespace glimmerly {

struct ScreensContext;

class PopupOol final : public OutOfLivesPopup {
public:
    static constexpr const char* kModule = "popup_ool";

    explicit PopupOol(ScreensContext& app) : app_(app) {}

    // Opens the popup over parent (the stage when null) and returns it.
    PopupPtr show(engine::Group* parent) override;

private:
    void askFriends(engine::Group* parent);

    ScreensContext& app_;
};

}  // namespace glimmerly
