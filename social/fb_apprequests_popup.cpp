/*
 * Fetches the player's app requests, filters them and shows the rest as rows with one button each.
 * The answer to a fetch passes through keepRequests into apprequestsTable_, and open draws from
 * that table. Rows are numbered from 1, while the table and used_, which run in parallel, are
 * indexed from 0. A button first retires itself through removeButton, then either sends a gift
 * back or accepts one.
 */
#include "social/fb_apprequests_popup.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/runtime.h"
#include "engine/util.h"
#include "lib/analytics.h"
#include "lib/colors.h"
#include "lib/popup_parts.h"
#include "lib/record_values.h"
#include "lib/server.h"
#include "lib/string_extensions.h"
#include "lib/toast.h"
#include "social/fb_utils.h"
#include "social/row_text.h"
#include "social/social_context.h"

namespace glimmerly {

namespace {

using json = nlohmann::json;

constexpr double kFailureToastMs = 2000;
constexpr double kNoDeletionDelayMs = 1;
constexpr float kPictureSize = 50, kPictureLeft = 8;
constexpr float kTextLeft = 68, kNameMargin = 70, kLineSize = 16;
constexpr float kButtonMargin = 8;
constexpr float kTextGap = 4;
const char* const kFakeAskLines[] = {"would really love", "could really use", "would appreciate"};

// x is the icon's centre, so its left edge, where the text beside it must end, is x - width / 2:
// 188 - 16.5 = 171.5 for the ticket.
struct RowIcon {
    const char* file;
    float width, height, x;
};
constexpr RowIcon kHeartIcon{"images/heart.png", 18.64f, 15.68f, 170};
constexpr RowIcon kTicketIcon{"images/ticket.png", 33, 18, 188};

// The order of the tests matters: a gift reads the same whether fake or not, and friendPlays
// counts only for fake asks. Fake asks from playing friends vary by row: row 1 takes "could really
// use", row 3 wraps round to "would really love".
std::string firstLine(const AppRequestKind& kind, int n) {
    if (kind.gift) return "just sent you";
    if (!kind.fake) return "needs you to send";
    if (!kind.friendPlays) return "might appreciate";
    return kFakeAskLines[n % 3];
}

}  // namespace

FbApprequestsPopup::~FbApprequestsPopup() {
    // The pending callbacks hold this popup's pointer and must not fire after it is gone.
    for (auto& timer : timers_) timer.cancel();
}

std::int64_t FbApprequestsPopup::now() const { return records::nowOrNotSet(app_.runtime); }

bool FbApprequestsPopup::getAppRequests(engine::Group* parentGroup, std::optional<InboxOptions> options) {
    if (options) options_ = std::move(*options);
    // After a fetch at 1000 the next may go at 1060, not at 1059. forceCheck lifts this pause but
    // not the conditions below.
    if (now() - lastFetchSent_ < kFetchPauseSeconds && !options_.forceCheck) return false;
    if (isOpen() || !app_.fbUtils->isLoggedIn() || !app_.fbUtils->getUserId()) return false;

    // Held weakly, since the group may be gone by the time the answer opens the popup.
    parent_ = parentGroup ? parentGroup->weak() : std::weak_ptr<engine::DisplayObject>();
    Server::Fields fields;
    fields.addPlain("delete", "false");
    // Fakes are requested once more than five hours have passed since the inbox last opened; a
    // fetch that opened nothing does not restart that wait.
    if (now() - lastOpened_ > kFakesAfterSeconds) fields.addPlain("includeFakes", "true");
    fields.add(app_.fbUtils->fbParams());
    // Stamped at sending, so a fetch that fails counts towards the pause too.
    lastFetchSent_ = now();
    app_.server->post("Games_GetAppRequests", fields,
                      [this](const engine::HttpResponse& response) { onAnswer(response); });
    return true;
}

void FbApprequestsPopup::failureToast(const std::string& text) {
    ToastOptions toast;
    toast.textColor = colors::red;
    toast.time = kFailureToastMs;
    app_.toast->show(text, toast);
}

void FbApprequestsPopup::onAnswer(const engine::HttpResponse& response) {
    if (response.isError) return failureToast("Network error fetching FB messages");
    auto answer = engine::parseJson(response.body);
    if (!answer) return failureToast("t was null");
    if (answer->is_object()) {
        if (auto time = answer->find("currenttime"); time != answer->end() && time->is_number())
            currenttime_ = time->get<double>();
    }
    // An answer that is not an object gets end() here and so fails the test below, without a
    // lookup by key.
    auto list = answer->is_object() ? answer->find("apprequests") : answer->end();
    if (Server::statusOf(*answer) != 0 || list == answer->end() || !list->is_array())
        return failureToast("Could not fetch FB messages");
    timeLastFetched_ = app_.runtime.now();
    // The rows on screen stand for the list they were drawn from; a second answer that
    // comes while they show waits for the next fetch.
    if (isOpen()) return;
    keepRequests(*list);
    if (!apprequestsTable_.empty()) open();
}

// What other players sent is read with suspicion: a request must come from a friend's id,
// be addressed to this player, and a gift must be one this player has not acted on yet.
void FbApprequestsPopup::keepRequests(const json& list) {
    const std::string me = app_.fbUtils->getUserId().value_or("");
    // Built aside and moved into the table at the end, so the table never holds a half-checked
    // list.
    std::vector<AppRequest> kept;
    std::set<std::string> seen;
    auto ignore = [](const std::string& why) { engine::consoleLog("app requests: ignored " + why); };
    for (const auto& entry : list) {
        // is_object comes first because value() throws on anything else. A missing key yields
        // null, which fails the type tests like a wrong type does.
        if (!entry.is_object() || !entry.value("from", json()).is_object() || !entry.value("data", json()).is_string()) {
            ignore("an entry that is not a request");
            continue;
        }
        const json& from = entry["from"];
        AppRequest request;
        auto fromId = FbUtils::userIdOf(from.value("id", json()));
        if (!fromId || *fromId == me) {
            ignore("a request without a friend's id");
            continue;
        }
        request.fromId = *fromId;
        request.fromName = from.value("name", json()).is_string() ? from["name"].get<std::string>() : "";
        request.data = entry["data"].get<std::string>();
        request.kind = classifyAppRequest(request.data);
        // An entry may lack an id, as the server's own requests do, but an id that is present must
        // be well formed and end in this player's. The underscore matters: for player 42, an
        // ending of "_42" passes and "_142" does not.
        if (auto id = entry.find("id"); id != entry.end()) {
            const std::string text = id->is_string() ? id->get<std::string>() : "";
            if (!FbUtils::isRequestId(text) || !text.ends_with("_" + me)) {
                ignore("a request addressed to someone else");
                continue;
            }
            if (!seen.insert(text).second) {
                ignore("a request listed twice");
                continue;
            }
            request.id = text;
        }
        // An absent recipient is accepted; one whose id cannot be read compares unequal to the
        // player and is refused.
        if (auto to = entry.find("to"); to != entry.end() && to->is_object() &&
                                        FbUtils::userIdOf(to->value("id", json())) != me) {
            ignore("a request addressed to someone else");
            continue;
        }
        // accept dereferences the id without a test and relies on this rule.
        if (request.kind.gift && !request.id) {
            ignore("a gift that no Facebook request stands behind");
            continue;
        }
        // Catches a gift that accept has marked but that the server still lists, so it cannot be
        // granted twice.
        if (request.kind.gift && app_.fbUtils->requestAlreadyHandled(*request.id)) {
            ignore("a gift already accepted");
            continue;
        }
        const json picture = from.value("picture", json());
        const json data = picture.is_object() ? picture.value("data", json()) : json();
        if (data.is_object() && data.value("url", json()).is_string())
            app_.fbUtils->storePicURL(request.fromId, data["url"].get<std::string>());
        kept.push_back(std::move(request));
    }
    apprequestsTable_ = std::move(kept);
}

// The inbox -------------------------------------------------------------------------

void FbApprequestsPopup::open() {
    lastOpened_ = now();
    // Sized with the table, so every row starts with its button.
    used_.assign(apprequestsTable_.size(), false);
    FriendsListLook look;
    look.module = "fb_apprequests_popup";
    look.title = "From your friends";
    look.panelWidth = look.panelHeight = kPanelSize;
    look.listSize = kListSize;
    look.rowHeight = kRowHeight;
    look.rows = static_cast<int>(apprequestsTable_.size());
    auto parts = shown_.open(app_, parent_, look,
                             [this](engine::Group& row, int n, float w, float h) { drawRow(row, n, w, h); });
    popup_parts::growIn(parts);
}

void FbApprequestsPopup::drawRow(engine::Group& row, int n, float w, float h) {
    if (n > static_cast<int>(apprequestsTable_.size())) return;
    const AppRequest& request = apprequestsTable_[static_cast<std::size_t>(n - 1)];
    const Globals& skin = app_.globals;

    auto picture = app_.fbUtils->getFacebookPicAsDisplayObject(&row, request.fromId, std::nullopt, kPictureSize,
                                                               kPictureSize);
    // Placed by its centre: 8 + 25 = 33, which puts the right edge at 58, ten short of the text.
    picture->x = kPictureLeft + kPictureSize / 2;
    picture->y = 0.5f * h;

    ButtonPtr button;
    // A row can be drawn again while the list is open; used_ keeps a spent button from coming
    // back.
    if (!used_[static_cast<std::size_t>(n - 1)]) button = makeRowButton(row, n, request.kind.gift, w, h);
    const RowIcon& icon = request.kind.ticket ? kTicketIcon : kHeartIcon;
    auto image = engine::Image::create(&row, {icon.file, engine::BaseDir::resources, icon.width, icon.height});
    image->x = icon.x;
    image->y = 0.75f * h;

    // The lines keep clear of the button and the icon: the game's face is wider than the
    // one these sizes were made for.
    const float buttonLeft = button ? button->x - button->width() / 2 : w - kButtonMargin;
    const std::string first = firstLine(request.kind, n);
    const std::string second = std::string("a free ") + request.kind.item() + "!";
    newRowName(app_, row, request.fromName, kTextLeft, 0.25f * h, w - kNameMargin, skin.rowTextColor);
    newRowText(app_, row, first, rowTextSizeThatFits(app_, first, kLineSize, buttonLeft - kTextGap - kTextLeft),
               kTextLeft, 0.5f * h + 2, skin.rowTextColor2);
    newRowText(app_, row, second,
               rowTextSizeThatFits(app_, second, kLineSize, icon.x - icon.width / 2 - kTextGap - kTextLeft), kTextLeft,
               0.75f * h + 2, skin.rowTextColor2);
    // The icon and texts were added after the button and would otherwise lie over it.
    if (button) button->toFront();
}

ButtonPtr FbApprequestsPopup::makeRowButton(engine::Group& row, int n, bool gift, float w, float h) {
    // A copy, because the id, group and drag setting belong to this row while options_ serves them
    // all.
    ButtonOptions buttonOptions = gift ? options_.buttonOptionsAccept : options_.buttonOptionsSend;
    const std::string& file = gift ? options_.buttonGraphicFileAccept : options_.buttonGraphicFileSend;
    buttonOptions.id = (gift ? "accept_" : "send_") + std::to_string(n);
    buttonOptions.group = &row;
    // A drag that starts on a button scrolls the list.
    buttonOptions.abortIfDragged = true;
    auto action = [this, n, gift] { gift ? accept(n) : send(n); };
    auto button = file.empty() ? app_.buttons->newPlainText("", action, buttonOptions)
                               : app_.buttons->newGraphical(file, action, buttonOptions);
    // Set after creation, since the position depends on the finished button's width.
    button->x = w - kButtonMargin - button->width() / 2;
    button->y = 0.625f * h + 3;
    button->name = buttonOptions.id;
    return button;
}

void FbApprequestsPopup::removeButton(int n) {
    // Recorded before looking for the row: one that is not available now is drawn without its
    // button later.
    used_[static_cast<std::size_t>(n - 1)] = true;
    auto* row = shown_.list() ? shown_.list()->row(n) : nullptr;
    if (!row) return;
    // Walks a copy of the children, because removeSelf changes the row's own list.
    for (const auto& child : std::vector<engine::DisplayPtr>(row->children())) {
        if (dynamic_cast<Button*>(child.get())) child->removeSelf();
    }
}

void FbApprequestsPopup::send(int n) {
    // A copy, because the timer below uses it after a delay, when a new fetch may have replaced
    // the table.
    const AppRequest request = apprequestsTable_[static_cast<std::size_t>(n - 1)];
    removeButton(n);
    if (app_.analytics) app_.analytics->logEvent(std::string("Send ") + request.kind.item());
    if (request.id) app_.fbUtils->deleteRequest(*request.id);
    // The deletion and the dialog share one pending-command slot.
    std::erase_if(timers_, [](const engine::TimerHandle& timer) { return !timer.active(); });
    // With a request to delete, the dialog waits 1000 ms to let the deletion go first; with none
    // it follows after 1 ms.
    timers_.push_back(engine::timer::performWithDelay(
        request.id ? kSendDialogDelayMs : kNoDeletionDelayMs, [this, request](int) {
            app_.fbUtils->requestsDialog(giftDialogParams(request.kind.item(), request.fromId), nullptr);
        }));
}

void FbApprequestsPopup::accept(int n) {
    const AppRequest request = apprequestsTable_[static_cast<std::size_t>(n - 1)];
    removeButton(n);
    if (app_.analytics) app_.analytics->logEvent(request.kind.ticket ? "Accept Ticket" : "Accept Life");
    // Marked before anything is granted, so the gift counts as used even if the deletion at the
    // end does not go through.
    app_.fbUtils->markRequestHandled(*request.id);
    if (request.kind.ticket) {
        // A ticket's handler is told who sent it; a life's handler gets nothing.
        if (options_.acceptTicketFn) {
            options_.acceptTicketFn(request.fromId);
        } else {
            app_.toast->show("ERROR: no acceptTicketFn");
        }
    } else if (options_.acceptLifeFn) {
        options_.acceptLifeFn();
    } else {
        app_.toast->show("ERROR: no acceptLifeFn");
    }
    app_.fbUtils->deleteRequest(*request.id);
}

}  // namespace glimmerly
