#pragma once

// Protected credential storage: the desktop's secret service (libsecret), or,
// where none runs, a file readable by the owner only, with a log line saying so.

#include <filesystem>
#include <future>
#include <optional>
#include <string>

namespace engine {

class Credentials {
public:
    // appId (reverse-domain) names the app's schema in the secret service and label is the
    // entries' readable name; fallbackDir (the documents directory) tells this install's
    // entries from another's and holds the 0600 file when needed. Whether a secret service
    // answers is asked at once on a thread of its own (reaching the session's bus can take
    // a while), and waited for at first use.
    Credentials(const std::string& appId, std::string label, std::filesystem::path fallbackDir,
                bool useSecretService = true);
    bool store(const std::string& key, const std::string& secret);
    std::optional<std::string> load(const std::string& key);
    bool erase(const std::string& key);
    bool usingFallback() const { return fallback_; }

private:
    std::string schemaName_;
    std::string label_;
    std::filesystem::path fallbackDir_;
    bool fallback_ = false;
    bool checked_ = false;
    bool useSecretService_ = true;
    std::future<bool> serviceAnswers_;
    void decide();
};

}  // namespace engine
