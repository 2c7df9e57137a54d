// The readers of the server's answers that stand alone, on one game started once: the
// first byte picks the reader, the rest is the answer's body. Quick enough to run
// millions of inputs; the answers read inside a request's handling go through
// fuzz_answers.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/json.h"
#include "lib/server.h"
#include "social/fb_friends.h"
#include "social/fb_leaderboard.h"
#include "support/test_app.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const auto answer = glimmerly::parseJson(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    if (!answer) return 0;
    auto& app = *testing_support::startedForTheProcess().app;
    glimmerly::Server::statusOf(*answer);
    using nlohmann::json;
    if (data[0] % 2 == 0) {
        // Games_GetFriends: the friends who play, then the others.
        json list = json::array();
        for (const char* key : {"friends", "invitable_friends"})
            if (auto part = answer->is_object() ? answer->value(key, json()) : json(); part.is_array())
                for (const auto& entry : part) list.push_back(entry);
        app.fbFriends->saveAllFriends(answer->is_array() ? *answer : list);
        app.fbFriends->getFriendsWhoHaveInstalled();
    } else {
        // Games_GetLeaderboard's two lists.
        for (const char* key : {"global", "friends"})
            glimmerly::FbLeaderboard::readEntries(answer->is_object() ? answer->value(key, json()) : *answer, key);
    }
    return 0;
}
