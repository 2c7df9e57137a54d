/*
 * Keeps the listeners of all event names in one list, in the order they were added, and calls the
 * matching ones in that order before dispatch returns. An id stands for one registration, so a
 * function added twice is called twice and each entry is removed on its own.
 */
#include "engine/events.h"

#include <algorithm>

#include "engine/util.h"

namespace engine {

ListenerId Events::addListener(const std::string& name, EventListener listener) {
    ListenerId id = next_++;
    entries_.push_back({id, name, std::move(listener)});
    return id;
}

void Events::removeListener(ListenerId id) {
    // An id that is unknown or already removed matches no entry and changes nothing.
    std::erase_if(entries_, [id](const Entry& entry) { return entry.id == id; });
}

void Events::dispatch(const std::string& name, nlohmann::json event) {
    if (!event.is_object()) {
        consoleLog("event " + name + ": not an object, sent empty");
        event = nlohmann::json::object();
    }
    event["name"] = name;
    // A listener added during this dispatch is not in the copy, so it first hears the next event.
    std::vector<Entry> listeners;
    for (const auto& entry : entries_) {
        if (entry.name == name) listeners.push_back(entry);
    }
    for (const auto& entry : listeners) {
        // A listener removed by an earlier one hears nothing more.
        bool stillThere = std::any_of(entries_.begin(), entries_.end(),
                                      [&](const Entry& e) { return e.id == entry.id; });
        if (stillThere) entry.listener(event);
    }
}

std::size_t Events::numListeners(const std::string& name) const {
    return std::count_if(entries_.begin(), entries_.end(),
                         [&](const Entry& entry) { return entry.name == name; });
}

}  // namespace engine
