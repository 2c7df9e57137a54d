// The browser's credential storage: the page's local storage, under the app's name and the
// install (documents directory), so two games on one origin keep their own. Secrets are never
// logged.

#include "engine/credentials.h"

#include "engine/web/storage.h"

namespace engine {

namespace {

std::string itemKey(const std::string& schemaName, const std::filesystem::path& install, const std::string& key) {
    return schemaName + "|" + install.string() + "|" + key;
}

}  // namespace

Credentials::Credentials(const std::string& appId, std::string label, std::filesystem::path fallbackDir,
                         bool useSecretService)
    : schemaName_(appId + ".Credentials"),
      label_(std::move(label)),
      fallbackDir_(std::move(fallbackDir)),
      checked_(true),
      useSecretService_(useSecretService) {}

void Credentials::decide() {}

bool Credentials::store(const std::string& key, const std::string& secret) {
    return web::setLocalItem(itemKey(schemaName_, fallbackDir_, key), secret);
}

std::optional<std::string> Credentials::load(const std::string& key) {
    return web::localItem(itemKey(schemaName_, fallbackDir_, key));
}

bool Credentials::erase(const std::string& key) {
    web::removeLocalItem(itemKey(schemaName_, fallbackDir_, key));
    return true;
}

}  // namespace engine
