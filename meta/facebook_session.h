#pragma once

// The Facebook session as the screens use it: whether a player is logged in, a login to
// start, and a friend's picture. social/fb_utils is the session.

#include <memory>
#include <optional>
#include <string>

#include "engine/display.h"

namespace glimmerly {

class FacebookSession {
public:
    static constexpr float kDefaultPictureSize = 50;

    virtual ~FacebookSession() = default;

    virtual bool isLoggedIn() const = 0;
    virtual void loginOnly() = 0;
    // A group centred on its origin showing the picture (a gray placeholder until it
    // is on disk), with a frame on top when a colour is given.
    virtual std::shared_ptr<engine::Group> getFacebookPicAsDisplayObject(
        engine::Group* parent, const std::string& idOrAddress, std::optional<engine::Color> frameColor = std::nullopt,
        float width = kDefaultPictureSize, float height = kDefaultPictureSize) = 0;
};

}  // namespace glimmerly
