#pragma once

// The page's persistent storage: the documents directory lives in IndexedDB, mounted and read
// before the game starts (engine/web/page); credentials live in the page's local storage.

#include <optional>
#include <string>

namespace engine::web {

// Commits the documents directory as it stands now, in one IndexedDB transaction; a commit
// asked for while one is on its way follows it. Logs "storage: saved" once one has landed.
void persistDocuments();

std::optional<std::string> localItem(const std::string& key);
bool setLocalItem(const std::string& key, const std::string& value);
void removeLocalItem(const std::string& key);

}  // namespace engine::web
