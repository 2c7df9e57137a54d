#pragma once

// Fetches a data file from the game's web host into the documents directory, with
// a fixed time limit, a per-file time-to-live, and the copy already on the device
// or the one in the package as fallbacks.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/http.h"
#include "engine/timer.h"

namespace glimmerly {

struct LibContext;

class SmartFileLoader {
public:
    static constexpr int kSourceNone = 0;           // nothing loaded: a fetch of the file was still running
    static constexpr int kSourceLocalOrDisk = 1;  // the documents copy, without a fetch or after the time limit
    static constexpr int kSourceServer = 2;         // the documents copy read after a download ended
    static constexpr double kTimeLimitMs = 8000;

    using Callback = std::function<void(const std::optional<std::string>& text, int source)>;
    // Whether a downloaded text may replace the copy on the device.
    using Check = std::function<bool(const std::string& text)>;

    explicit SmartFileLoader(LibContext& app);
    ~SmartFileLoader();
    SmartFileLoader(const SmartFileLoader&) = delete;
    SmartFileLoader& operator=(const SmartFileLoader&) = delete;

    // The package's copy ("data/" + name in the resources).
    std::optional<std::string> loadFileLocal(const std::string& name) const;
    std::optional<std::string> loadFileFromDiskOrLocal(const std::string& name, bool fallBackToPackage) const;
    // The first fetch of a name sets its ttl, toast and check. A download that fails, runs
    // past the transfer limit or fails the check leaves the device's copy as it was.
    void loadFromServer(const std::string& name, std::int64_t ttl, const std::optional<std::string>& toastMessage,
                        Callback callback, Check check = nullptr);

private:
    struct Record {
        std::string filename;
        std::int64_t ttl = 0;
        std::optional<std::string> toastMessage;
        Check check;
        Callback callBackFn;
        bool timedOut = false;
        bool networkResponded = false;
        std::optional<double> lastSuccessfulNetworkLoad;
        bool loadInProgress = false;
        engine::TimerHandle timeLimit;
    };

    // Stores a good download; true when it did.
    bool keep(const Record& record, const engine::HttpResponse& response) const;
    void onDownloadEnded(Record& record, bool succeeded);
    void onTimeLimit(Record& record);
    void hideToast(const Record& record) const;

    LibContext& app_;
    std::map<std::string, Record> records_;
};

}  // namespace glimmerly
