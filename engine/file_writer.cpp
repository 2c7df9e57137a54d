/*
 * Runs keyed jobs in turn on one worker thread, or directly in the caller when there is no worker.
 * One mutex guards the queue, the key of the job under way and the stop flag; one condition
 * variable tells both the worker and the threads waiting in flush about changes.
 */
#include "engine/file_writer.h"

#include <algorithm>

namespace engine {

FileWriter::FileWriter(bool background) {
    if (background) worker_ = std::thread([this] { run(); });
}

FileWriter::~FileWriter() {
    if (!background()) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    worker_.join();
}

void FileWriter::write(const std::string& key, std::function<void()> work) {
    if (!background()) {
        work();
        return;
    }
    {
        std::lock_guard lock(mutex_);
        auto waiting = std::find_if(queue_.begin(), queue_.end(), [&](const Job& job) { return job.key == key; });
        // The new work takes the old job's place: with A and B waiting, a second A still runs
        // before B.
        if (waiting != queue_.end()) waiting->work = std::move(work);
        else queue_.push_back({key, std::move(work)});
    }
    changed_.notify_all();
}

void FileWriter::flush() {
    if (!background()) return;
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return queue_.empty() && !busy_; });
}

void FileWriter::flush(const std::string& key) {
    if (!background()) return;
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] {
        return busy_ != key && std::none_of(queue_.begin(), queue_.end(), [&](const Job& job) { return job.key == key; });
    });
}

void FileWriter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping, and everything is written
        Job job = std::move(queue_.front());
        queue_.pop_front();
        // Set before unlocking, so that flush does not take the emptied queue for finished work.
        // The job itself runs unlocked, which lets write() queue more meanwhile.
        busy_ = job.key;
        lock.unlock();
        job.work();
        lock.lock();
        busy_.reset();
        changed_.notify_all();
    }
}

}  // namespace engine
