/*
 * Reaches the page's storage through small script functions, each wrapped by a C++ function that
 * converts the strings. The script catches local storage's exceptions, so a refusal comes back as
 * a plain result.
 */
#include "engine/web/storage.h"

#include <emscripten.h>

#include <cstdlib>

namespace engine::web {

namespace {

EM_JS(void, persist_documents, (), { Module.glimmerlyPersist(); });

// Returns 0 both for a missing key and for storage that throws; otherwise a malloc'ed copy,
// terminator included, that the caller must free.
EM_JS(char*, local_item, (const char* key), {
    let value = null;
    try { value = window.localStorage.getItem(UTF8ToString(key)); } catch (e) {}
    if (value === null) return 0;
    const size = lengthBytesUTF8(value) + 1;
    const text = _malloc(size);
    stringToUTF8(value, text, size);
    return text;
});

EM_JS(int, set_local_item, (const char* key, const char* value), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
        return 1;
    } catch (e) {
        return 0;  // storage full or turned off
    }
});

EM_JS(void, remove_local_item, (const char* key), {
    try { window.localStorage.removeItem(UTF8ToString(key)); } catch (e) {}
});

}  // namespace

void persistDocuments() { persist_documents(); }

std::optional<std::string> localItem(const std::string& key) {
    char* text = local_item(key.c_str());
    if (!text) return std::nullopt;
    // A stored empty string still arrives as a non-null buffer, so it stays distinct from a
    // missing key.
    std::string value = text;
    std::free(text);
    return value;
}

bool setLocalItem(const std::string& key, const std::string& value) { return set_local_item(key.c_str(), value.c_str()); }

void removeLocalItem(const std::string& key) { remove_local_item(key.c_str()); }

}  // namespace engine::web
