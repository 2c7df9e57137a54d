#include "engine/credentials.h"

#include <libsecret/secret.h>

#include "engine/files.h"
#include "engine/util.h"

namespace engine {

namespace {

constexpr const char* kFallbackFile = "credentials.json";

// The app's entries: the key, and the install (documents directory) they belong to, so
// each install keeps its own as each app on a device has its own keychain items. `name`
// must outlive the schema.
SecretSchema schemaNamed(const std::string& name) {
    SecretSchema schema{};
    schema.name = name.c_str();
    schema.flags = SECRET_SCHEMA_NONE;
    schema.attributes[0] = {"key", SECRET_SCHEMA_ATTRIBUTE_STRING};
    schema.attributes[1] = {"install", SECRET_SCHEMA_ATTRIBUTE_STRING};
    return schema;
}

// Logs libsecret's reason, never the secret, and tells whether there was an error.
bool failed(GError* error, const char* what) {
    if (!error) return false;
    consoleLog(std::string("credentials: cannot ") + what + ": " + error->message);
    g_error_free(error);
    return true;
}

// A lookup that errors means no secret service answers here.
bool secretServiceAnswers(const std::string& schemaName, const std::filesystem::path& install) {
    GError* error = nullptr;
    const SecretSchema schema = schemaNamed(schemaName);
    gchar* probe = secret_password_lookup_sync(&schema, nullptr, &error, "key", "", "install", install.c_str(), nullptr);
    secret_password_free(probe);
    if (!error) return true;
    g_error_free(error);
    return false;
}

nlohmann::json readFallback(const std::filesystem::path& file) {
    Files files(file.parent_path(), {});
    auto text = files.readDocument(file.filename().string());
    if (!text) return nlohmann::json::object();
    auto parsed = parseJson(*text);
    if (!parsed || !parsed->is_object()) {
        consoleLog("credentials: " + file.string() + " is unreadable; starting empty");
        return nlohmann::json::object();
    }
    return *parsed;
}

bool writeFallback(const std::filesystem::path& file, const nlohmann::json& entries) {
    return Files::writeFileDurably(file, entries.dump(), 0600);
}

}  // namespace

Credentials::Credentials(const std::string& appId, std::string label, std::filesystem::path fallbackDir,
                         bool useSecretService)
    : schemaName_(appId + ".Credentials"),
      label_(std::move(label)),
      fallbackDir_(std::move(fallbackDir)),
      useSecretService_(useSecretService) {
    if (useSecretService_)
        serviceAnswers_ = std::async(std::launch::async, secretServiceAnswers, schemaName_, fallbackDir_);
}

void Credentials::decide() {
    if (checked_) return;
    checked_ = true;
    fallback_ = !(serviceAnswers_.valid() && serviceAnswers_.get());
    if (fallback_)
        consoleLog("no secret service; credentials kept in " + (fallbackDir_ / kFallbackFile).string() +
                   " (owner-only)");
}

bool Credentials::store(const std::string& key, const std::string& secret) {
    decide();
    if (fallback_) {
        auto entries = readFallback(fallbackDir_ / kFallbackFile);
        entries[key] = secret;
        return writeFallback(fallbackDir_ / kFallbackFile, entries);
    }
    GError* error = nullptr;
    const SecretSchema schema = schemaNamed(schemaName_);
    bool stored = secret_password_store_sync(&schema, SECRET_COLLECTION_DEFAULT, label_.c_str(), secret.c_str(),
                                             nullptr, &error, "key", key.c_str(), "install",
                                             fallbackDir_.c_str(), nullptr);
    return !failed(error, "store a credential") && stored;
}

std::optional<std::string> Credentials::load(const std::string& key) {
    decide();
    if (fallback_) {
        auto entries = readFallback(fallbackDir_ / kFallbackFile);
        auto it = entries.find(key);
        if (it == entries.end() || !it->is_string()) return std::nullopt;
        return it->get<std::string>();
    }
    GError* error = nullptr;
    const SecretSchema schema = schemaNamed(schemaName_);
    gchar* secret = secret_password_lookup_sync(&schema, nullptr, &error, "key", key.c_str(), "install",
                                             fallbackDir_.c_str(), nullptr);
    if (failed(error, "read a credential") || !secret) return std::nullopt;
    std::string value = secret;
    secret_password_free(secret);
    return value;
}

bool Credentials::erase(const std::string& key) {
    decide();
    if (fallback_) {
        auto entries = readFallback(fallbackDir_ / kFallbackFile);
        if (entries.erase(key) == 0) return true;
        return writeFallback(fallbackDir_ / kFallbackFile, entries);
    }
    GError* error = nullptr;
    const SecretSchema schema = schemaNamed(schemaName_);
    secret_password_clear_sync(&schema, nullptr, &error, "key", key.c_str(), "install",
                                             fallbackDir_.c_str(), nullptr);
    return !failed(error, "erase a credential");
}

}  // namespace engine
