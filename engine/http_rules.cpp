// What every HTTP client of the engine refuses before sending, the desktop's and the browser's.

#include <cctype>
#include <string_view>

#include "engine/http.h"

namespace engine {

namespace {

bool hasWebScheme(const std::string& url) {
    auto startsWith = [&](std::string_view prefix) {
        if (url.size() < prefix.size()) return false;
        for (std::size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

}  // namespace

std::optional<std::string> refusalOf(const HttpRequest& request, bool offline) {
    if (offline) return "offline";
    if (!hasWebScheme(request.url)) return "refused address (only http and https are sent)";
    if (request.method != "GET" && request.method != "POST") return "unsupported method " + request.method;
    return std::nullopt;
}

}  // namespace engine
