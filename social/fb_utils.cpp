/*
 * Keeps a saved record of the player's Facebook state and runs dialogs and deletions as a stored
 * command followed by a login. A public call writes the command and logs in; the session event
 * reaches onLogin, which asks for the profile first if the user id is unknown, or else uploads the
 * player's data and carries the command out. Request answers and dialog results return through
 * onEvent and end the command. The access token lives in the credentials storage, apart from the
 * record. Profile pictures are fetched beside this into the documents, with placeholders shown
 * until they arrive.
 */
#include "social/fb_utils.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "engine/assets.h"
#include "engine/runtime.h"
#include "engine/util.h"
#include "lib/analytics.h"
#include "lib/colors.h"
#include "lib/log.h"
#include "lib/record_values.h"
#include "lib/saver.h"
#include "lib/string_extensions.h"
#include "lib/toast.h"
#include "lib/utils.h"
#include "meta/gamenetwork_utils.h"
#include "social/fb_friends.h"
#include "social/sharing.h"
#include "social/social_context.h"

namespace glimmerly {

namespace {

using json = nlohmann::json;

constexpr double kToastMs = 3000;
constexpr double kFriendsToastDelayMs = 1000;
constexpr double kAchievementsDelayMs = 3000;
constexpr const char* kMeFields = "id,name,first_name,last_name,locale,gender";
constexpr const char* kOwnPicture = "me.jpg";
constexpr const char* kPlaceholder = "images/friend_placeholder.png";
constexpr float kFrameRadius = 3, kFrameWidth = 3;
constexpr float kPictureScale = 1.5f;  // pictures are fetched at 1.5 times their shown size
// Profile pictures are a few hundred pixels; a larger one (a small file can say 20000 by
// 20000) would take gigabytes once decoded.
constexpr int kLargestPictureSide = 2048;

// Each pair is the name in the Facebook answer and the key in the record: readUserInfo copies the
// first into the second, and loadRecord checks the second.
const char* const kProfileKeys[][2] = {{"name", "fb_name"},       {"first_name", "fb_first_name"},
                                       {"last_name", "fb_last_name"}, {"username", "fb_username"},
                                       {"locale", "fb_locale"},   {"gender", "fb_gender"}};
// loadRecord drops a value here that valid refuses and gives a missing one 0, except for
// fbLastCommandSetTime, which stays missing until a command is set.
const char* const kCounters[] = {"fbCurrentCommand", "fbLastCommandSetTime", "fbNumStartup",    "fbNumLogin",
                                 "fbNumDialogFeed",  "fbNumPostInstant",     "fbNumPhotoUpload", "friends_with_app",
                                 "numRequestsSent"};

// A counter of the record in the range a later read accepts; the command's time is a time.
bool valid(std::string_view key, const json& value) {
    if (key == "fbLastCommandSetTime") return records::time(value).has_value();
    return records::count(value, 0).has_value();
}

// Counts matches that do not overlap by going on after the end of each one. The piece must not be
// empty, or the search would find the same place forever.
std::size_t occurrences(std::string_view text, std::string_view piece) {
    std::size_t count = 0;
    for (auto at = text.find(piece); at != std::string_view::npos; at = text.find(piece, at + piece.size())) ++count;
    return count;
}

// %g leaves out trailing zeros, so a 50 wide picture asks for 75 and an 85 wide one for 127.5.
std::string shortest(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

// Groups the count for analytics, so 5 recipients are logged as "3-9" and 20 as "20+".
const char* recipientsBucket(int n) {
    if (n == 0) return "0";
    if (n <= 2) return "1-2";
    if (n <= 9) return "3-9";
    if (n <= 19) return "10-19";
    return "20+";
}

// A picture file in the documents that can be shown without decoding something huge.
bool isShowablePicture(SocialContext& app, const std::string& file) {
    auto size = engine::pictureHeaderSize(app.runtime.files().documentPath(file));
    // A file whose size cannot be read is refused like one that is too large; 2048 by 2048 still
    // passes, 2049 by 10 does not.
    return size && size->first > 0 && size->second > 0 && size->first <= kLargestPictureSide &&
           size->second <= kLargestPictureSide;
}

ToastOptions timedToast(engine::Color color) {
    ToastOptions options;
    options.textColor = color;
    options.time = kToastMs;
    return options;
}

}  // namespace

// Counts the query parameters that start with "to", one for each recipient:
// "?request=5&to[0]=11&to[1]=22" gives 2. A result without one gives 0, which onDialogResult takes
// as cancelled.
int FbUtils::countRecipients(std::string_view result) {
    return static_cast<int>(occurrences(result, "&to") + occurrences(result, "?to"));
}

// downloadOwnPicture puts the id into an address without escaping it, which holds only because
// nothing but digits gets through here. The cast to unsigned char matters, as isdigit is undefined
// for negative values.
bool FbUtils::isUserId(std::string_view id) {
    return !id.empty() && id.size() <= 32 &&
           std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Like a user id, but longer and with underscores, so "123_456" passes. The id becomes the path of
// a DELETE request.
bool FbUtils::isRequestId(std::string_view id) {
    return !id.empty() && id.size() <= 64 &&
           std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isdigit(c) || c == '_'; });
}

// A number is written with no decimals, as a user id kept as a number would be.
std::optional<std::string> FbUtils::userIdOf(const json& value) {
    std::string id;
    if (value.is_string()) {
        id = value.get<std::string>();
    } else if (value.is_number_integer()) {
        // A negative number keeps its minus sign here and is refused by isUserId below.
        id = value.dump();
    } else if (value.is_number_float() && std::isfinite(value.get<double>())) {
        char buffer[64];
        // A number too long for the buffer is cut to 63 characters, still over the 32 that
        // isUserId allows, so a shortened id cannot slip through.
        std::snprintf(buffer, sizeof buffer, "%.0f", value.get<double>());
        id = buffer;
    }
    // A value of another type leaves id empty, which is refused as well.
    if (!isUserId(id)) return std::nullopt;
    return id;
}

// The record can be read as soon as the constructor returns. Publishing the install and the
// startup login wait for a timer, so they run after it.
FbUtils::FbUtils(SocialContext& app) : app_(app) {
    loadRecord();
    later(1, [this] {
        app_.runtime.facebook().publishInstall(app_.globals.fbApiKey);
        startupLogin();
    });
}

FbUtils::~FbUtils() {
    // The timers and the picture downloads call back into this object, so those still open are
    // cancelled before it goes. Login events are guarded by alive_ instead.
    for (auto& timer : timers_) timer.cancel();
    for (auto id : downloads_) app_.runtime.http().cancel(id);
}

// Record -------------------------------------------------------------------------

void FbUtils::loadRecord() {
    auto loaded = app_.saver->load(kSaveFile);
    if (loaded && loaded->is_object()) {
        record_ = std::move(*loaded);
    } else if (loaded) {
        app_.saver->keepDamagedCopy(kSaveFile, "not an object, starting a new record");
    }

    // A field of the wrong type is dropped for its default; the file as it was is kept aside.
    bool refused = false;
    // Erasing makes the iterator invalid, so callers use drop as their last step with it.
    auto drop = [&](json::iterator field) {
        record_.erase(field);
        refused = true;
    };
    // An id stored as a number is rewritten as text, 12345 as "12345", because getUserId reads
    // only strings. A refused id is erased, and the next login then asks for the profile again.
    if (auto id = record_.find("fb_id"); id != record_.end()) {
        auto userId = userIdOf(*id);
        if (!userId) {
            if (!id->is_string() && !id->is_number()) {
                app_.log->show(std::string("ERROR: fbUserIdAsString had type==") + id->type_name());
            } else {
                engine::consoleLog("fb.txt: the user id is not a Facebook id; it is asked again at the next login");
            }
            drop(id);
        } else {
            *id = *userId;
        }
    }
    for (auto& [key, field] : kProfileKeys) {
        if (auto it = record_.find(field); it != record_.end() && !it->is_string()) drop(it);
    }
    for (const char* key : kCounters) {
        if (auto it = record_.find(key); it != record_.end() && !valid(key, *it)) drop(it);
    }
    // Each key is paired with the json member function its value must satisfy, called below
    // through the member pointer.
    for (auto [key, fits] : {std::pair{"fbCurrentParams", &json::is_object}, std::pair{"fbCurrentDialogMethod", &json::is_string},
                             std::pair{"fbUploadedToServer", &json::is_boolean}, std::pair{"handledRequests", &json::is_array}}) {
        if (auto it = record_.find(key); it != record_.end() && !((*it).*fits)()) drop(it);
    }
    // One copy is made however many fields were dropped, and it has to come before save() further
    // down, which writes over the file.
    if (refused) app_.saver->keepDamagedCopy(kSaveFile, "values of the wrong type taken as their defaults");
    // Later code counts on these keys being there: requestAlreadyHandled reads handledRequests
    // through a const record, where a missing key is undefined behavior, and value() on
    // fbCurrentParams throws unless it is an object.
    if (!record_.contains("fbCurrentParams")) record_["fbCurrentParams"] = json::object();
    if (!record_.contains("fbCurrentDialogMethod")) record_["fbCurrentDialogMethod"] = "feed";
    if (!record_.contains("fbUploadedToServer")) record_["fbUploadedToServer"] = false;
    if (!record_.contains("handledRequests")) record_["handledRequests"] = json::array();
    for (const char* key : kCounters) {
        if (!record_.contains(key) && std::string_view(key) != "fbLastCommandSetTime") record_[key] = 0;
    }

    // An older file kept the token in the clear: it moves into the protected storage.
    if (auto legacy = record_.find(kTokenKey); legacy != record_.end()) {
        if (legacy->is_string() && !legacy->get<std::string>().empty()) keepToken(legacy->get<std::string>());
        // Erased even if it was empty or not a string, so the save below leaves no token in the
        // file.
        record_.erase(legacy);
    }
    // The protected storage is read only if no token was just moved out of the record. An empty
    // stored token counts as none.
    if (!token_) {
        if (auto stored = app_.runtime.credentials().load(kTokenKey); stored && !stored->empty()) token_ = *stored;
    }

    record_["fbNumStartup"] = records::clampCount(whole("fbNumStartup") + 1);
    save();

    // A command left by an earlier run is dropped once it is older than
    // kPendingCommandLifeSeconds, so that a late login does not open a forgotten dialog. A younger
    // one stays for the next login to find.
    const std::int64_t setAt = whole("fbLastCommandSetTime");
    if (record_.contains("fbLastCommandSetTime") && now() - setAt > kPendingCommandLifeSeconds &&
        whole("fbCurrentCommand") != kNoCommand) {
        clearCommand();
    }
}

void FbUtils::save() const { app_.saver->save(record_, kSaveFile); }

std::int64_t FbUtils::now() const { return records::nowOrNotSet(app_.runtime); }

// A missing key and a value that is no whole number both read as 0, so callers need no check of
// their own.
std::int64_t FbUtils::whole(const char* key) const {
    auto it = record_.find(key);
    return it == record_.end() ? 0 : records::wholeNumber(*it).value_or(0);
}

// An empty string is returned as a value, not as nothing; callers that care, such as fbParams,
// test for it.
std::optional<std::string> FbUtils::text(const char* key) const {
    auto it = record_.find(key);
    if (it == record_.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// token_ is set before the storage is tried, so this run goes on with the token even if storing it
// fails.
void FbUtils::keepToken(const std::string& token) {
    token_ = token;
    if (!app_.runtime.credentials().store(kTokenKey, token))
        engine::consoleLog("fb_utils: the access token could not be kept; the next start logs in afresh");
}

// There is a single slot, so a new command replaces the one before. It is saved before the login
// starts and so outlives a restart in between. Resetting commandStarted_ lets carryOutCommand run
// the new command once.
void FbUtils::setCurrentCommand(int command, json params, std::string method) {
    record_["fbCurrentCommand"] = command;
    record_["fbCurrentParams"] = params.is_object() ? std::move(params) : json::object();
    record_["fbCurrentDialogMethod"] = std::move(method);
    record_["fbLastCommandSetTime"] = now();
    commandStarted_ = false;
    save();
}

// Interfaces ---------------------------------------------------------------------

bool FbUtils::isLoggedIn() const { return token_ && getUserId() && whole("fbNumLogin") > 0; }

std::optional<std::string> FbUtils::getUserId() const { return text("fb_id"); }

void FbUtils::loginOnly() {
    // The pending command is dropped first, or onLogin would go on to carry it out.
    clearCommand();
    login(kPermissions);
}

// fn runs from onLogin if the user id is known, or from readUserInfo once it has been fetched. A
// login that does not complete leaves fn waiting for a later one, and another call to this method
// replaces it.
void FbUtils::loginThenRunFunction(std::function<void()> fn) {
    clearCommand();
    afterLoginFn_ = std::move(fn);
    login(kPermissions);
}

void FbUtils::requestsDialog(engine::FacebookParams params, std::function<void(int)> onDone) {
    ToastOptions connecting;
    connecting.time = kToastMs;
    app_.toast->show("Connecting to Facebook...", connecting);
    // The message and the frictionless flag are defaults only; what the caller set is kept.
    if (!params.contains("message")) params["message"] = sharing::message;
    if (!params.contains("frictionless")) params["frictionless"] = "1";
    setCurrentCommand(kInviteFriends, json(params), "apprequests");
    // The callback is held in memory while the command is saved, so after a restart the dialog can
    // still open but has nobody to report to. onDone gets the number of recipients.
    requestsDialogDoneFn_ = std::move(onDone);
    login(kPermissions);
}

void FbUtils::deleteRequest(const std::string& requestId) {
    // Checked before the slot is touched, so a bad id leaves a pending command as it was.
    if (!isRequestId(requestId)) {
        engine::consoleLog("fb_utils: not an app request id, nothing deleted");
        return;
    }
    setCurrentCommand(kDelete, {{"id", requestId}});
    login(kPermissions);
}

// Values that are not known are left out instead of being sent empty. Before the first login this
// can be as little as the app id.
Server::Fields FbUtils::fbParams() const {
    Server::Fields fields;
    if (!app_.globals.fbApiKey.empty()) fields.addPlain("faid", app_.globals.fbApiKey);
    if (auto id = getUserId()) fields.addPlain("fid", *id);
    for (auto [key, name] : {std::pair{"fn", "fb_name"}, std::pair{"fun", "fb_username"}, std::pair{"floc", "fb_locale"},
                             std::pair{"fgen", "fb_gender"}}) {
        if (auto value = text(name); value && !value->empty()) fields.add(key, *value);
    }
    if (token_) fields.add("ftok", *token_);
    return fields;
}

bool FbUtils::requestAlreadyHandled(const std::string& requestId) const {
    const auto& handled = record_["handledRequests"];
    // Compared as json strings, so an entry of another type in a loaded file does not match.
    return std::find(handled.begin(), handled.end(), json(requestId)) != handled.end();
}

void FbUtils::markRequestHandled(const std::string& requestId) {
    if (requestAlreadyHandled(requestId)) return;
    auto& handled = record_["handledRequests"];
    // The newest id goes to the end and the oldest are trimmed from the front. An id trimmed away
    // counts as not handled again.
    handled.push_back(requestId);
    while (handled.size() > kHandledRequestsKept) handled.erase(handled.begin());
    save();
}

// An unknown user id shows as null. The token is left out.
json FbUtils::snapshot() const {
    auto id = getUserId();
    return {{"loggedIn", isLoggedIn()},
            {"userId", id ? json(*id) : json()},
            {"pendingCommand", whole("fbCurrentCommand")},
            {"friendsWithApp", whole("friends_with_app")},
            {"numRequestsSent", whole("numRequestsSent")}};
}

// Logins -------------------------------------------------------------------------

void FbUtils::login(const std::vector<std::string>& permissions) {
    // The provider belongs to the runtime and may outlive this module.
    app_.runtime.facebook().login(
        app_.globals.fbApiKey,
        [this, alive = std::weak_ptr<char>(alive_)](const engine::FacebookEvent& event) {
            // The weak pointer expires with this object, so an event that comes later is dropped
            // before any member is used.
            if (alive.lock()) onEvent(event);
        },
        permissions);
}

void FbUtils::startupLogin() {
    // Without a kept token the player is not bothered with a login at start.
    if (!token_ || loggedInThisRun_) return;
    // The login goes in two steps: first without permissions, then, once that session is open and
    // the user id known, again with kPermissions through the after-login slot.
    afterLoginFn_ = [this] { login(kPermissions); };
    login({});
}

void FbUtils::onEvent(const engine::FacebookEvent& event) {
    switch (event.type) {
        case engine::FacebookEvent::Type::session:
            onLogin(event);
            break;
        case engine::FacebookEvent::Type::request:
            onRequestAnswer(event);
            break;
        case engine::FacebookEvent::Type::dialog:
            onDialogResult(event);
            break;
    }
}

void FbUtils::onLogin(const engine::FacebookEvent& event) {
    if (event.phase == "logout") return;
    // The pending command and the after-login function stay as they are, so a later login can
    // still pick them up.
    if (event.phase != "login") {
        if (app_.analytics) app_.analytics->logEvent("FB login did not complete: " + event.phase);
        return;
    }
    // More than one session event can come in a run, as startupLogin alone asks for two logins.
    // The greeting and the login count belong to the first only.
    if (!loggedInThisRun_) welcome();
    loggedInThisRun_ = true;
    if (!event.token.empty()) {
        keepToken(event.token);
        save();
    }
    if (getUserId() && afterLoginFn_) runAfterLoginFn();
    // With no id yet, the upload and the command have to wait. readUserInfo takes both up again
    // when the profile arrives.
    if (!getUserId()) {
        // Set before the request, because onRequestAnswer knows the profile answer by this flag
        // alone.
        awaitingUserInfo_ = true;
        app_.runtime.facebook().request("me", "GET", {{"fields", kMeFields}});
        return;
    }
    uploadInfoToServer();
    carryOutCommand();
}

void FbUtils::welcome() {
    const auto firstName = text("fb_first_name");
    app_.toast->show(firstName ? "Logged into FB as " + *firstName : "Logged into FB", timedToast(colors::blue));
    const std::int64_t friendsWithApp = whole("friends_with_app");
    // Needs two friends because the sentence is in the plural. The count is captured now, while
    // the achievements below read it again after their delay.
    if (friendsWithApp >= 2) {
        later(kFriendsToastDelayMs, [this, friendsWithApp] {
            app_.toast->show("You have " + std::to_string(friendsWithApp) + " friends currently playing.",
                             timedToast(colors::blue));
        });
    }
    record_["fbNumLogin"] = records::clampCount(whole("fbNumLogin") + 1);
    save();
    if (getUserId() && app_.fbFriends) app_.fbFriends->possiblyFetchAndSaveFriends();
    // By then the server has told how many friends play.
    later(kAchievementsDelayMs, [this] {
        const Globals& g = app_.globals;
        app_.gamenetworkUtils->sendAchievementProgress(g.achIdFbLogin, 100);
        const auto friends = whole("friends_with_app");
        // Rounds up, so that a first friend shows some progress: with a goal of 3, one friend
        // gives (100 + 2) / 3 = 34.
        const auto percent = (friends * 100 + Globals::kAchFbFriendsNumber - 1) / Globals::kAchFbFriendsNumber;
        app_.gamenetworkUtils->sendAchievementProgress(g.achIdFbFriends, std::max<std::int64_t>(percent, 0));
    });
    if (app_.analytics) {
        const std::string gender = text("fb_gender").value_or("");
        // substr(0, 1) of an empty gender is an empty string, so an unknown one needs no special
        // case.
        app_.analytics->logEvent("FB login " + gender.substr(0, 1) + " " + getUserId().value_or("") + " " +
                                 std::to_string(friendsWithApp));
        app_.analytics->logEvent("attribution: fblogin");
    }
}

void FbUtils::runAfterLoginFn() {
    // The slot is emptied before the call, so fn runs once, and a function it puts there itself is
    // not lost.
    auto fn = std::exchange(afterLoginFn_, nullptr);
    fn();
}

// Graph answers ------------------------------------------------------------------

void FbUtils::onRequestAnswer(const engine::FacebookEvent& event) {
    if (event.isError) {
        const bool wasAboutMe = std::exchange(awaitingUserInfo_, false);
        if (app_.analytics)
            app_.analytics->logEvent("FB API call failure. fbCurrentCommand = " + std::to_string(whole("fbCurrentCommand")));
        // Without the profile the waiting command cannot go on, and a failed deletion is given up.
        // A failure of something else leaves a pending invitation in place.
        if (wasAboutMe || whole("fbCurrentCommand") == kDelete) clearCommand();
        return;
    }
    if (std::exchange(awaitingUserInfo_, false)) {
        auto me = engine::parseJson(event.response);
        // An answer that does not parse is passed on as null, which readUserInfo refuses.
        readUserInfo(me.value_or(json()));
        return;
    }
    // The answer of a deletion; an answer that comes after another command took the
    // slot belongs to the replaced one and leaves the new one alone.
    if (whole("fbCurrentCommand") == kDelete) clearCommand();
}

void FbUtils::readUserInfo(const json& me) {
    // value() throws on anything but an object, hence the check first. A missing id becomes null,
    // and userIdOf turns that into nothing.
    auto id = me.is_object() ? userIdOf(me.value("id", json())) : std::nullopt;
    if (!id) {
        engine::consoleLog("fb_utils: the answer about the player has no usable id; asked again at the next login");
        return;
    }
    record_["fb_id"] = *id;
    for (auto& [key, field] : kProfileKeys) {
        auto value = me.find(key);
        // A field that is missing or no string leaves the value from an earlier login.
        if (value != me.end() && value->is_string()) record_[field] = *value;
    }
    save();
    uploadInfoToServer();
    downloadOwnPicture();
    // The login that asked for the profile stopped before the command. This one finds the id in
    // the record, so its session event gets as far as carryOutCommand.
    if (whole("fbCurrentCommand") != kNoCommand) login(kPermissions);
    // If the login above was answered at once, onLogin has already taken the function and the slot
    // is empty, so it does not run twice.
    if (afterLoginFn_) runAfterLoginFn();
}

void FbUtils::carryOutCommand() {
    // A further session event while the dialog or the deletion is under way must not start it
    // again. The command itself stays in the record until its answer comes.
    if (commandStarted_) return;
    switch (whole("fbCurrentCommand")) {
        case kInviteFriends:
            commandStarted_ = true;
            app_.toast->hide();
            openDialog();
            break;
        case kDelete:
            commandStarted_ = true;
            app_.runtime.facebook().request(record_["fbCurrentParams"].value("id", ""), "DELETE", {});
            break;
        default:
            break;
    }
}

// The parameters are read from the record, so the same dialog can be opened again after a failure
// or a restart. Values that are not strings are left out.
void FbUtils::openDialog() {
    engine::FacebookParams params;
    for (const auto& [key, value] : record_["fbCurrentParams"].items()) {
        if (value.is_string()) params[key] = value.get<std::string>();
    }
    app_.runtime.facebook().showDialog(text("fbCurrentDialogMethod").value_or("feed"), params);
}

void FbUtils::onDialogResult(const engine::FacebookEvent& event) {
    const std::string& result = event.response;
    const int count = countRecipients(result);
    if (count > 0) {
        app_.toast->show("Sent", timedToast(colors::green));
        // Looks at the parameters of the command, so it has to come before clearCommand at the
        // end.
        if (startsWith(record_["fbCurrentParams"].value("data", ""), "send."))
            app_.gamenetworkUtils->sendAchievementProgress(app_.globals.achIdFbSendGift, 100);
        record_["numRequestsSent"] = records::clampCount(whole("numRequestsSent") + count);
        save();
        if (app_.analytics) app_.analytics->logEvent(std::string("FB requests sent: ") + recipientsBucket(count));
    } else if (app_.analytics) {
        app_.analytics->logEvent("FB requests dialog cancelled");
    }
    // The callback is taken out of its slot before it is called, so it is told once; 0 means that
    // nobody was sent a request.
    if (auto done = std::exchange(requestsDialogDoneFn_, nullptr)) done(count);

    // On Apple platforms this domain and code mean that a load was cancelled, not that the player
    // closed the dialog, so the dialog is opened again up to kMaxDialogRetries times.
    if (contains(result, "NSURLErrorDomain") && contains(result, "-999")) {
        if (++dialogRetries_ <= kMaxDialogRetries) {
            openDialog();
        } else {
            app_.toast->show("Post error; please try again", timedToast(colors::red));
        }
        // Returns before clearCommand, because the reopened dialog still needs the parameters in
        // the record.
        return;
    }
    clearCommand();
}

// The game's server --------------------------------------------------------------

void FbUtils::uploadInfoToServer() {
    app_.server->post("Games_NewUser", fbParams(), [this](const engine::HttpResponse& response) {
        // A failed upload changes nothing in the record; onLogin sends the data again with the
        // next session.
        if (response.isError) return;
        auto answer = engine::parseJson(response.body);
        if (!answer || Server::statusOf(*answer) != 0) return;
        record_["fbUploadedToServer"] = true;
        // A missing or unusable count keeps the one from before. The delayed achievement report in
        // welcome reads the value stored here.
        if (auto friends = records::count(answer->value("friends_with_app", json()), 0))
            record_["friends_with_app"] = *friends;
        save();
    });
}

// Pictures -----------------------------------------------------------------------

void FbUtils::downloadOwnPicture() {
    auto id = getUserId();
    const std::string graph = app_.config.graphUrl();
    if (!id || graph.empty()) return;
    engine::HttpRequest request;
    request.url = graph + "/" + *id + "/picture?width=300&height=300";
    // Unlike the id, which is all digits, the token can hold characters that mean something in an
    // address, so it is encoded.
    if (token_) request.url += "&access_token=" + engine::percentEncode(*token_);
    request.downloadTo = app_.runtime.files().documentPath(kOwnPicture);
    // The file is the whole result. Going through fetch still lets the destructor cancel the
    // download.
    fetch(std::move(request), [](const engine::HttpResponse&) {});
}

void FbUtils::storePicURL(const std::string& userId, const std::string& url) {
    // Another kind of address is ignored, and getPicURL then builds one from the user id.
    if (startsWith(url, "http://") || startsWith(url, "https://")) picURLs_[userId] = url;
}

std::string FbUtils::getPicURL(const std::string& userId, float width, float height) const {
    // A stored address is used as it is, whatever size is asked for.
    if (auto known = picURLs_.find(userId); known != picURLs_.end()) return known->second;
    return app_.config.graphUrl() + "/" + engine::percentEncode(userId) + "/picture?type=square&width=" +
           shortest(kPictureScale * width) + "&height=" + shortest(kPictureScale * height);
}

// Returns the group at once, with the picture if it is on disk or else a placeholder that is
// swapped later. The file is named after a hash of the address, and a built address contains the
// size, so one friend at two sizes is kept as two files.
std::shared_ptr<engine::Group> FbUtils::getFacebookPicAsDisplayObject(engine::Group* parent,
                                                                      const std::string& idOrAddress,
                                                                      std::optional<engine::Color> frameColor,
                                                                      float width, float height) {
    auto group = engine::Group::create(parent);
    const bool isAddress = contains(idOrAddress, "http://") || contains(idOrAddress, "https://");
    const std::string address = isAddress ? idOrAddress : getPicURL(idOrAddress, width, height);
    const std::string key = getTambloHashText(address);
    const std::string file = "fb" + key + ".jpg";

    // A file that is there but cannot be shown counts as not cached, so it is downloaded again.
    const bool cached = app_.runtime.files().documentExists(file) && isShowablePicture(app_, file);
    if (!cached || !Utils::newImageMakeSquare(group.get(), file, width)) {
        // Gray, with a friend's outline, until the picture is on disk.
        auto placeholder =
            engine::Image::create(group.get(), {kPlaceholder, engine::BaseDir::resources, width, height});
        // Everyone waiting for the same address shares one list, and only the first starts the
        // download. The reference must not be used after downloadPicture, since the answer erases
        // the entry.
        auto& waiting = fbTempPics_[key];
        const bool downloading = !waiting.empty();
        waiting.push_back({group, placeholder, width});
        if (!downloading) downloadPicture(address, key, file);
    }
    // Created last, so it lies over the picture or the placeholder.
    if (frameColor) {
        auto frame = engine::RoundedRect::create(group.get(), 0, 0, width, height, kFrameRadius);
        frame->setFillColor(colors::none);
        frame->setStrokeColor(*frameColor);
        frame->strokeWidth = kFrameWidth;
    }
    return group;
}

void FbUtils::downloadPicture(const std::string& address, const std::string& key, const std::string& file) {
    engine::HttpRequest request;
    request.url = address;
    request.downloadTo = app_.runtime.files().documentPath(file);
    // key and file are captured by copy, as the caller's strings are gone by the time the answer
    // comes.
    fetch(std::move(request), [this, key, file](const engine::HttpResponse& response) {
        if (response.isError) {
            fbTempPics_.erase(key);  // the placeholders stay; the next showing tries again
            return;
        }
        placeDownloadedPicture(key, file);
    });
}

void FbUtils::placeDownloadedPicture(const std::string& key, const std::string& file) {
    // The list is taken out and its entry erased first, whatever becomes of the file. An entry
    // left behind would make the next showing wait for a download that is already over.
    auto waiting = std::move(fbTempPics_[key]);
    fbTempPics_.erase(key);
    if (!isShowablePicture(app_, file)) {
        engine::consoleLog("fb_utils: a downloaded picture is no PNG or JPEG of at most " +
                           std::to_string(kLargestPictureSide) + " pixels a side; it is fetched again next time");
        app_.runtime.files().removeDocument(file);
        return;
    }
    for (const auto& entry : waiting) {
        auto group = entry.group.lock();
        auto placeholder = entry.placeholder.lock();
        // The popup may have closed during the download; groups and placeholders that are gone or
        // removed are passed over.
        if (!group || group->removed() || !placeholder || placeholder->removed()) continue;
        placeholder->removeSelf();
        // The frame was created before this picture, so the picture has to go to the back or it
        // would cover it.
        if (auto picture = Utils::newImageMakeSquare(group.get(), file, entry.size)) picture->toBack();
    }
}

void FbUtils::fetch(engine::HttpRequest request, engine::HttpCallback onDone) {
    // The callback needs the request's id, which is known only once request() has returned, so
    // both share it through a pointer. This relies on the answer coming after that return.
    auto id = std::make_shared<engine::RequestId>(0);
    *id = app_.runtime.http().request(std::move(request), [this, id, onDone = std::move(onDone)](const engine::HttpResponse& r) {
        // Erased before onDone runs, so downloads_ holds only what the destructor still has to
        // cancel.
        downloads_.erase(*id);
        onDone(r);
    });
    downloads_.insert(*id);
}

void FbUtils::later(double ms, std::function<void()> fn) {
    // Timers that have run are swept out at each call, which keeps the list from growing over a
    // long run.
    std::erase_if(timers_, [](const engine::TimerHandle& timer) { return !timer.active(); });
    timers_.push_back(engine::timer::performWithDelay(ms, [fn = std::move(fn)](int) { fn(); }));
}

}  // namespace glimmerly
