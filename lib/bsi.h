#pragma once

// The install-and-use record, "bsi.txt": when the game was installed and first
// used, how many launches it has seen and when it last ran. Read and rewritten
// once when the module loads.

#include <cstdint>

namespace glimmerly {

struct LibContext;

class Bsi {
public:
    explicit Bsi(LibContext& app);

    std::int64_t getFirstTimeUse() const { return firstTimeUse_; }
    std::int64_t getSessionNumber() const { return sessionNumber_; }
    std::int64_t getVersionWhenInstalled() const { return versionWhenInstalled_; }
    std::int64_t getVersionLastRun() const { return versionLastRun_; }
    std::int64_t getTimeSinceLastUse() const { return timeSinceLastUse_; }
    std::int64_t getTimeOfThisSessionStartup() const { return timeOfThisSessionStartup_; }

private:
    std::int64_t firstTimeUse_ = 0;
    std::int64_t sessionNumber_ = 0;
    std::int64_t versionWhenInstalled_ = 0;
    std::int64_t versionLastRun_ = 0;  // of the previous launch, 0 when none
    std::int64_t timeSinceLastUse_ = 0;
    std::int64_t timeOfThisSessionStartup_ = 0;
};

}  // namespace glimmerly
