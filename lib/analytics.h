#pragma once

// Usage analytics go nowhere but a debug line on the console; the names are kept
// so tests can see what the game would have reported.

#include <string>
#include <vector>

namespace glimmerly {

struct LibContext;

class Analytics {
public:
    explicit Analytics(LibContext& app);
    void logEvent(const std::string& name);
    const std::vector<std::string>& logged() const { return logged_; }

private:
    std::vector<std::string> logged_;
};

}  // namespace glimmerly
