#pragma once

// Named app-wide events, dispatched synchronously. Listener lists are copied
// before dispatch, so listeners may add or remove listeners freely.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

using EventListener = std::function<void(const nlohmann::json& event)>;
using ListenerId = std::uint64_t;

class Events {
public:
    ListenerId addListener(const std::string& name, EventListener listener);
    void removeListener(ListenerId id);
    // The event object gets "name" set to the event's name before dispatch.
    void dispatch(const std::string& name, nlohmann::json event = nlohmann::json::object());
    std::size_t numListeners(const std::string& name) const;

private:
    struct Entry {
        ListenerId id;
        std::string name;
        EventListener listener;
    };
    std::vector<Entry> entries_;
    ListenerId next_ = 1;
};

}  // namespace engine
