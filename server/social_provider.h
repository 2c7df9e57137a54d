#pragma once

// The simulated social provider: the desktop stand-in for Facebook's Graph, with users,
// friendships, profile pictures, app requests and the access tokens it issues and checks.
// Paths and answers follow the Graph's shape under "/graph" (docs/SERVER.md). It runs in demo
// mode only, and its login answers loopback clients only: logging in as anyone by id is
// what it is for.

#include <string>

#include "server/commands.h"
#include "server/picture.h"
#include "server/rate_limit.h"
#include "server/store.h"
#include "server/tokens.h"

namespace glimmerly::server {

namespace http {
class Server;
}

class SocialProvider {
public:
    SocialProvider(Store& store, Tokens& tokens, RateLimiter& limiter, AppCredentials app, Clock clock);

    void install(http::Server& http);

private:
    Store& store_;
    Tokens& tokens_;
    RateLimiter& limiter_;
    PictureCache pictures_;
    AppCredentials app_;
    Clock clock_;
};

}  // namespace glimmerly::server
