/*
 * Keeps open alerts as a stack and passes addresses to SDL. Button presses and dismissals act on
 * the newest alert, while cancelling works by id. Pages and mails share one path, which checks the
 * address, records it, then opens it unless headless.
 */
#include "engine/native.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

#include "engine/runtime.h"
#include "engine/util.h"

namespace engine {

namespace {

std::string lowerScheme(const std::string& url) {
    std::string scheme = url.substr(0, url.find(':'));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return scheme;
}

bool isOpenable(const std::string& url) {
    if (url.find(':') == std::string::npos) return false;
    if (std::any_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; }))
        return false;
    std::string scheme = lowerScheme(url);
    std::string rest = url.substr(scheme.size() + 1);
    if (scheme == "mailto") return !rest.empty();
    return (scheme == "http" || scheme == "https") && rest.size() > 2 && rest.starts_with("//");
}

}  // namespace

int Native::showAlert(std::string title, std::string message, std::vector<std::string> buttons,
                      std::function<void(int button)> onComplete) {
    int id = nextId_++;
    alerts_.push_back({id, std::move(title), std::move(message), std::move(buttons), std::move(onComplete)});
    return id;
}

bool Native::pressAlertButton(int button) {
    if (alerts_.empty()) return false;
    if (button < 1 || button > static_cast<int>(alerts_.back().buttons.size())) return false;
    // Taken off first: the callback may well open the next alert.
    Alert alert = std::move(alerts_.back());
    alerts_.pop_back();
    if (alert.onComplete) alert.onComplete(button);
    return true;
}

bool Native::dismissAlert() {
    if (alerts_.empty()) return false;
    // Moved out before the callback runs, since a callback that shows another alert would change
    // the vector.
    Alert alert = std::move(alerts_.back());
    alerts_.pop_back();
    if (alert.onComplete) alert.onComplete(0);
    return true;
}

// Drops the alert wherever it is in the stack without running its callback; an unknown id changes
// nothing.
void Native::cancelAlert(int id) {
    std::erase_if(alerts_, [id](const Alert& alert) { return alert.id == id; });
}

bool Native::openURL(const std::string& url) { return open("url", url); }

bool Native::open(const std::string& kind, const std::string& url) {
    if (!isOpenable(url)) {
        consoleLog("native: refused to open an address (only http, https and mailto are opened)");
        return false;
    }
    // Recorded before the headless return, so headless runs list it too, and an address SDL then
    // fails to open stays listed.
    opened_.push_back({kind, url, Runtime::nowIfAny()});
    if (headless) return true;
    if (SDL_OpenURL(url.c_str()) != 0) {
        consoleLog(std::string("native: cannot open the address: ") + SDL_GetError());
        return false;
    }
    return true;
}

// An empty recipient still passes isOpenable, because "?subject=" follows the scheme.
bool Native::showMail(const MailOptions& mail) {
    std::string url = "mailto:" + percentEncode(mail.to, "@,+") + "?subject=" + percentEncode(mail.subject) +
                      "&body=" + percentEncode(mail.body);
    return open("mail", url);
}

}  // namespace engine
