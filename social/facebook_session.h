#pragma once

// What the screens need of the player's Facebook session: whether the player is logged
// in, a login on request, and friends' pictures in a frame. The social features bring
// the session itself; until then the game runs as a player who never connected.

#include <memory>
#include <optional>
#include <string>

#include "engine/display.h"

namespace glimmerly {

class App;

class FacebookSession {
public:
    static constexpr float kPictureSize = 50;

    virtual ~FacebookSession() = default;

    virtual bool IsLoggedIn() const = 0;
    // Logs in with the full permissions, with no command pending.
    virtual void LoginOnly() = 0;
    // A group centred on its origin showing the friend's picture, with a frame of the
    // given colour on top.
    virtual std::shared_ptr<engine::Group> getFacebookPicAsDisplayObject(engine::Group* parent,
                                                                         const std::string& idOrAddress,
                                                                         std::optional<engine::Color> frameColour,
                                                                         float width = kPictureSize,
                                                                         float height = kPictureSize) = 0;
};

// No Facebook on this build: never logged in, a login ends at once with nothing, and a
// friend's picture stays the gray placeholder a picture shows until it has loaded, in
// its frame.
class NoFacebookSession final : public FacebookSession {
public:
    explicit NoFacebookSession(App& app) : app_(app) {}
    bool IsLoggedIn() const override { return false; }
    void LoginOnly() override;
    std::shared_ptr<engine::Group> getFacebookPicAsDisplayObject(engine::Group* parent, const std::string& idOrAddress,
                                                                 std::optional<engine::Color> frameColour, float width,
                                                                 float height) override;

private:
    App& app_;
};

}  // namespace glimmerly
