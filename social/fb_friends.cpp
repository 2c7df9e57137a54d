/*
 * Keeps the friend list in memory and in the save file, and refreshes it from the server when it
 * is old or empty. The constructor loads the saved list; possiblyFetchAndSaveFriends either
 * finishes at once or posts a request, whose answer goes through onAnswer to saveAllFriends and
 * then on to finish. Saved and fetched entries pass through the same friendsIn, so one rule
 * decides what counts as a friend. onDone_ and fetching_ let several calls share one request.
 */
#include "social/fb_friends.h"

#include "engine/runtime.h"
#include "engine/util.h"
#include "lib/record_values.h"
#include "lib/saver.h"
#include "lib/server.h"
#include "social/fb_utils.h"
#include "social/social_context.h"

namespace glimmerly {

namespace {

using json = nlohmann::json;

// A friend entry the game can use: it needs an id to address requests to.
std::optional<FbFriends::Friend> friendOf(const json& entry) {
    if (!entry.is_object()) return std::nullopt;
    auto id = FbUtils::userIdOf(entry.value("id", json()));
    if (!id) return std::nullopt;
    FbFriends::Friend f;
    f.id = *id;
    auto name = entry.find("name");
    // A missing or mistyped name or installed flag does not cost the friend its place: they fall
    // back to an empty name and to false.
    f.name = name != entry.end() && name->is_string() ? name->get<std::string>() : std::string();
    auto installed = entry.find("installed");
    f.installed = installed != entry.end() && installed->is_boolean() && installed->get<bool>();
    f.entry = entry;
    return f;
}

// unusable is added to, not reset, so the caller starts it at 0. Anything but an array gives no
// friends and counts nothing.
std::vector<FbFriends::Friend> friendsIn(const json& list, int& unusable) {
    std::vector<FbFriends::Friend> friends;
    if (!list.is_array()) return friends;
    for (const auto& entry : list) {
        if (auto f = friendOf(entry)) {
            friends.push_back(std::move(*f));
        } else {
            ++unusable;
        }
    }
    return friends;
}

}  // namespace

FbFriends::FbFriends(SocialContext& app) : app_(app) { load(); }

void FbFriends::load() {
    auto record = app_.saver->load(kSaveFile);
    if (!record || !record->is_object()) return;
    int unusable = 0;
    friends_ = friendsIn(record->value("allFriends", json::array()), unusable);
    // Without a readable time the list counts as saved at 0, which makes it stale by any normal
    // clock.
    lastTimeSaved_ = records::time(record->value("lastTimeSaved", json())).value_or(0);
    if (unusable > 0) engine::consoleLog("friends.txt: " + std::to_string(unusable) + " entries without an id left out");
}

void FbFriends::possiblyFetchAndSaveFriends(std::function<void()> onDone) {
    onDone_ = std::move(onDone);
    const auto now = records::nowOrNotSet(app_.runtime);
    // A list saved 43199 seconds ago is still used; at 43200 it is fetched again. An empty list is
    // fetched whatever its age.
    if (now - lastTimeSaved_ < kRefreshSeconds && !friends_.empty()) return finish();
    if (fetching_) return;  // the answer on its way calls the latest onDone
    fetching_ = true;
    Server::Fields fields;
    fields.addPlain("game", kAppId);
    fields.add(app_.fbUtils->fbParams());
    fields.addPlain("getTopFriends", "false");
    fields.addPlain("forceFBV2", "true");
    app_.server->post("Games_GetFriends", fields, [this](const engine::HttpResponse& response) {
        // Cleared before finish, so that a callback which asks for the friends again can start a
        // new request.
        fetching_ = false;
        if (!response.isError) onAnswer(engine::parseJson(response.body));
        finish();
    });
}

// A refused or unreadable answer leaves joined empty and ends in the same branch as one without
// usable friends. Neither the list nor lastTimeSaved_ changes then, so a stale list is asked for
// again at the next call.
void FbFriends::onAnswer(const std::optional<json>& answer) {
    json joined = json::array();
    if (answer && Server::statusOf(*answer) == 0) {
        for (const char* list : {"friends", "invitable_friends"}) {
            auto it = answer->find(list);
            if (it == answer->end() || !it->is_array()) continue;
            for (const auto& entry : *it) joined.push_back(entry);
        }
    }
    int unusable = 0;
    if (friendsIn(joined, unusable).empty()) {
        engine::consoleLog("Games_GetFriends: the answer lists no friend the game can use; the saved list stays");
        return;
    }
    saveAllFriends(joined);
}

void FbFriends::finish() {
    // The slot is emptied before the call, so the callback runs once and may itself register a new
    // onDone.
    if (auto done = std::exchange(onDone_, nullptr)) done();
}

std::vector<FbFriends::Friend> FbFriends::getFriendsWhoHaveInstalled() const {
    std::vector<Friend> playing;
    for (const auto& f : friends_) {
        if (f.installed) playing.push_back(f);
    }
    return playing;
}

void FbFriends::saveAllFriends(const json& list) {
    int unusable = 0;
    auto friends = friendsIn(list, unusable);
    if (unusable > 0) engine::consoleLog("friends list: " + std::to_string(unusable) + " entries without an id left out");
    friends_ = std::move(friends);
    lastTimeSaved_ = records::nowOrNotSet(app_.runtime);
    json all = json::array();
    // Entries are saved as the server sent them, so load reads them by the same rules and their
    // other keys survive.
    for (const auto& f : friends_) all.push_back(f.entry);
    app_.saver->save({{"allFriends", std::move(all)}, {"lastTimeSaved", lastTimeSaved_}}, kSaveFile);
}

json FbFriends::snapshot() const {
    json list = json::array();
    for (const auto& f : friends_) list.push_back({{"id", f.id}, {"name", f.name}, {"installed", f.installed}});
    return list;
}

}  // namespace glimmerly
