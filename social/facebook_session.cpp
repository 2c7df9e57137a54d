/*
 * Stands in for a Facebook session when there is none: a picture request yields a placeholder
 * image, framed if a colour is given, and a login only writes a log line.
 */
#include "social/facebook_session.h"

#include "app/app.h"
#include "lib/log.h"

namespace glimmerly {

std::shared_ptr<engine::Group> NoFacebookSession::getFacebookPicAsDisplayObject(engine::Group* parent,
                                                                                const std::string& idOrAddress,
                                                                                std::optional<engine::Color> frameColour,
                                                                                float width, float height) {
    // The id or address is not used, so every friend gets the same picture. The frame is created
    // after it and therefore lies on top.
    auto group = engine::Group::create(parent);
    engine::Image::create(group.get(), {"images/friend_placeholder.png", engine::BaseDir::resources, width, height});
    if (frameColour) {
        // The frame picture is white: its tint gives the colour.
        auto frame = engine::Image::create(group.get(), {"images/friend_frame.png", engine::BaseDir::resources, width, height});
        frame->setFillColor(*frameColour);
    }
    return group;
}

void NoFacebookSession::LoginOnly() { app_.log->print("Facebook: no Facebook provider in this build, not logging in"); }

}  // namespace glimmerly
