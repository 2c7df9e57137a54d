/*
 * Builds command requests and sends them through the runtime's HTTP client. post() and get() join
 * the command, its fields and the common parameters, then hand the request to send(), which adds
 * the language header and tracks the request id until the answer arrives. An address without a
 * host never reaches the client: its callback gets an error response from a timer instead. Both
 * kinds of pending work are cancelled on destruction.
 */
#include "lib/server.h"

#include <memory>

#include "engine/runtime.h"
#include "engine/util.h"
#include "lib/bsi.h"
#include "lib/lib_context.h"
#include "lib/log.h"
#include "lib/string_extensions.h"

namespace glimmerly {

namespace {

// True for "http://" or "https://" followed by a host.
bool hasHost(std::string_view url) {
    for (std::string_view scheme : {"http://", "https://"}) {
        if (url.starts_with(scheme)) return url.size() > scheme.size() && url[scheme.size()] != '/';
    }
    return false;
}

}  // namespace

Server::Fields& Server::Fields::add(std::string_view key, std::string_view text) {
    // The leading "&" lets the block follow "Command=X" directly, and an empty block adds nothing:
    // key "n" with number 5 ends up as "Command=X&n=5&av=...". Only the value is encoded, so keys
    // must already be fit for a query.
    text_.append("&").append(key).append("=").append(urlEncode(text));
    return *this;
}

Server::Fields& Server::Fields::add(std::string_view key, std::int64_t number) {
    return addPlain(key, std::to_string(number));
}

Server::Fields& Server::Fields::addPlain(std::string_view key, std::string_view identifier) {
    text_.append("&").append(key).append("=").append(identifier);
    return *this;
}

Server::Server(LibContext& app) : app_(app) {}

Server::~Server() {
    // The answer handlers hold this object's address, so none may run once it is gone.
    for (auto id : inFlight_) app_.runtime.http().cancel(id);
    for (auto& failure : pendingFailures_) failure.cancel();
}

std::string Server::getURL(std::string_view method) const {
    const bool useSSL = settings_ && settings_->useSSL();
    std::string url = std::string(useSSL ? "https://" : "http://") + app_.config.gameServerHost() + "/es/s/";
    if (method == "GET") return url + "Ctrl";
    if (method == "POST") return url + "CP";
    // Any other method is logged, and the caller gets the bare path ending in "/es/s/".
    if (app_.log) app_.log->show("ERROR in call to getURL()!");
    return url;
}

std::string Server::getParametersForServer() const {
    const auto& device = app_.device;
    auto flag = [](bool value) { return value ? "true" : "false"; };
    std::string p;
    p += "av=" + std::to_string(Globals::kAppVersion);
    p += "&platform=" + urlEncode(device.platform.name);
    p += "&model=" + urlEncode(device.model);
    p += "&platformVersion=" + urlEncode(device.platform.version);
    p += "&ctry=" + urlEncode(device.country);
    p += "&lang=" + urlEncode(device.language);
    // These parameters are left out entirely, not sent as zeros, while app_.bsi is unset; the
    // exchange counters below depend on settings_ in the same way.
    if (app_.bsi) {
        p += "&ftu=" + std::to_string(app_.bsi->getFirstTimeUse());
        p += "&avwi=" + std::to_string(app_.bsi->getVersionWhenInstalled());
        p += "&tslu=" + std::to_string(app_.bsi->getTimeSinceLastUse());
    }
    if (settings_) {
        // Read once, so the three values come from the same call.
        const auto counters = settings_->counters();
        p += "&nsc=" + std::to_string(counters.numServerCalls);
        p += "&ltsd=" + std::to_string(counters.lastTimeShowedDialog);
        p += "&nds=" + std::to_string(counters.noDialogStreak);
    }
    p += std::string("&kindle=") + flag(device.kindle);
    p += std::string("&nook=") + flag(device.nook);
    p += "&ifa=" + urlEncode(device.ifa);
    p += "&ifate=" + device.ifate;
    p += "&ifv=" + urlEncode(device.ifv);
    p += "&fps=" + std::to_string(device.fps);
    p += "&did=" + urlEncode(device.uuid);
    p += "&realAppLovinPlugin=true";
    p += "&realChartboostPlugin=true";
    return p;
}

void Server::post(std::string_view command, const Fields& fields, engine::HttpCallback callback) {
    engine::HttpRequest request;
    request.method = "POST";
    request.url = getURL("POST");
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    request.body = "Command=" + std::string(command) + fields.str() + "&" + getParametersForServer();
    send(std::move(request), std::move(callback));
}

void Server::get(std::string_view command, const Fields& fields, engine::HttpCallback callback) {
    engine::HttpRequest request;
    request.method = "GET";
    request.url = getURL("GET") + "?Command=" + std::string(command) + fields.str() + "&" + getParametersForServer();
    send(std::move(request), std::move(callback));
}

void Server::send(engine::HttpRequest request, engine::HttpCallback callback) {
    if (!hasHost(request.url)) return failAtOnce(std::move(callback));
    request.headers.insert(request.headers.begin(), {"Accept-Language", "en-US"});
    // The id is known only once request() returns; the answer comes on a later poll.
    auto id = std::make_shared<engine::RequestId>(0);
    *id = app_.runtime.http().request(std::move(request),
                                      [this, id, callback = std::move(callback)](const engine::HttpResponse& response) {
                                          // Removed before the callback runs, so the set holds
                                          // only unanswered requests even if the callback sends
                                          // another.
                                          inFlight_.erase(*id);
                                          callback(response);
                                      });
    inFlight_.insert(*id);
}

void Server::failAtOnce(engine::HttpCallback callback) {
    // Drops the handles of timers that have finished, so repeated failures do not pile up.
    std::erase_if(pendingFailures_, [](const engine::TimerHandle& handle) { return !handle.active(); });
    // The failure is delivered by a timer, so callers get it through the same callback as a real
    // network error.
    pendingFailures_.push_back(engine::timer::performWithDelay(0, [callback = std::move(callback)](int) {
        engine::HttpResponse response;
        response.isError = true;
        response.error = "no host configured";
        callback(response);
    }));
}

std::optional<std::int64_t> Server::statusOf(const nlohmann::json& answer) {
    if (!answer.is_object()) return std::nullopt;
    auto status = answer.find("status");
    // A status of 3 is accepted, while 3.0 and "3" both give nothing.
    if (status == answer.end() || !status->is_number_integer()) return std::nullopt;
    return status->get<std::int64_t>();
}

}  // namespace glimmerly
