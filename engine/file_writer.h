#pragma once

// Durable writes done one after another on a thread of their own, so that no frame
// waits for the disk; or each at once on the caller's thread (headless runs, where
// every test and script must see the file the moment it was saved).

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace engine {

class FileWriter {
public:
    explicit FileWriter(bool background);
    // Finishes every write asked for.
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    // Asks for a write. One still waiting under the same key (the same file) is replaced
    // by this one, since only the newest content counts; writes that do happen keep the
    // order they were asked in.
    void write(const std::string& key, std::function<void()> work);
    // Returns once every write asked for so far is done.
    void flush();
    // Returns once no write under this key waits or is being done (a reader of one file
    // need not wait for the others).
    void flush(const std::string& key);
    bool background() const { return worker_.joinable(); }

private:
    struct Job {
        std::string key;
        std::function<void()> work;
    };
    void run();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> queue_;
    std::optional<std::string> busy_;  // the key of the job being done
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace engine
