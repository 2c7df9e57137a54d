/*
 * Keeps the friends' levels from the last good answer of the game's server and serves them from
 * memory. getFriendsProgress stores the caller's two functions and posts; the answer is checked,
 * turned into entries and kept with its time, and finish then runs one of the two. A failed fetch
 * leaves the earlier list and its time as they were, so getFriendsAtLevel goes on answering from
 * it.
 */
#include "social/friends_progress_from_server.h"

#include "engine/runtime.h"
#include "engine/util.h"
#include "lib/colors.h"
#include "lib/record_values.h"
#include "lib/server.h"
#include "lib/toast.h"
#include "social/fb_utils.h"
#include "social/social_context.h"

namespace glimmerly {

namespace {

using json = nlohmann::json;

constexpr double kFailureToastMs = 2000;

// The list as the server sent it; nothing when it is not one the game can read.
std::optional<std::vector<FriendsProgress::Entry>> entriesOf(const json& answer) {
    // A missing or mistyped list rejects the whole answer, while a bad entry costs only itself. An
    // empty list is valid and replaces the old one.
    auto list = answer.find("friendsProgress");
    if (list == answer.end() || !list->is_array()) return std::nullopt;
    std::vector<FriendsProgress::Entry> entries;
    for (const auto& item : *list) {
        if (!item.is_object()) continue;
        auto id = FbUtils::userIdOf(item.value("id", json()));
        // A missing level is read as 0, but one that is present and unusable drops the entry.
        auto level = records::count(item.value("highestLevelCompleted", json(0)), 0);
        if (!id || !level) {
            engine::consoleLog("friends' progress: an entry without a usable id or level is left out");
            continue;
        }
        auto name = item.find("name");
        entries.push_back({*id, *level, name != item.end() && name->is_string() ? name->get<std::string>() : ""});
    }
    return entries;
}

}  // namespace

void FriendsProgressFromServer::getFriendsProgress(std::function<void()> onSuccess, std::function<void()> onFailure) {
    onSuccess_ = std::move(onSuccess);
    onFailure_ = std::move(onFailure);
    app_.server->post("Games_GetFriendsOverallProgress", app_.fbUtils->fbParams(),
                      [this](const engine::HttpResponse& response) {
                          // A transport error ends without a toast; only an answer that arrived
                          // but cannot be used shows one.
                          if (response.isError) return finish(false);
                          auto answer = engine::parseJson(response.body);
                          auto entries = answer && Server::statusOf(*answer) == 0 ? entriesOf(*answer) : std::nullopt;
                          if (!entries) {
                              ToastOptions toast;
                              toast.textColor = colors::red;
                              toast.time = kFailureToastMs;
                              app_.toast->show("Could not get friends' progress", toast);
                              return finish(false);
                          }
                          // The data and its time are set before finish, so that onSuccess can
                          // already read the new list.
                          data_ = std::move(*entries);
                          fetchedAt_ = records::nowOrNotSet(app_.runtime);
                          finish(true);
                      });
}

void FriendsProgressFromServer::finish(bool success) {
    // Both slots are emptied before either function runs, so a function that starts another fetch
    // does not have its new pair wiped.
    auto onSuccess = std::exchange(onSuccess_, nullptr);
    auto onFailure = std::exchange(onFailure_, nullptr);
    auto& run = success ? onSuccess : onFailure;
    if (run) run();
}

bool FriendsProgressFromServer::isDataStale() const {
    const auto now = records::nowOrNotSet(app_.runtime);
    // Exactly an hour still counts as fresh: data fetched at 1000 is kept at 4600 and stale at
    // 4601.
    return !data_ || now - fetchedAt_ > kStaleSeconds;
}

std::vector<FriendsProgress::Entry> FriendsProgressFromServer::getFriendsAtLevel(int levelIndex) const {
    std::vector<Entry> atLevel;
    if (!data_) return atLevel;
    for (const auto& entry : *data_) {
        // The level a friend plays next is one past the highest completed: levelIndex 8 picks
        // those with 7, and levelIndex 1 those with 0.
        if (entry.highestLevelCompleted == levelIndex - 1) atLevel.push_back(entry);
    }
    return atLevel;
}

}  // namespace glimmerly
