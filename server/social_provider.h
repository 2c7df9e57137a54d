#pragma once

// The simulated social provider: the desktop stand-in for Facebook's Graph, with users,
// friendships, profile pictures, app requests and the access tokens it issues and checks.
// Paths and answers follow the Graph's shape under "/graph" (docs/SERVER.md).

#include <string>

#include "server/commands.h"
#include "server/store.h"
#include "server/tokens.h"

namespace httplib {
class Server;
}

namespace glimmerly::server {

struct AppCredentials {
    std::string appId, appSecret;
};

class SocialProvider {
public:
    SocialProvider(Store& store, Tokens& tokens, AppCredentials app, Clock clock);

    void install(httplib::Server& http);

private:
    Store& store_;
    Tokens& tokens_;
    AppCredentials app_;
    Clock clock_;
};

}  // namespace glimmerly::server
