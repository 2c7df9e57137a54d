#include "engine/device.h"

#include <SDL.h>
#include <sys/utsname.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "engine/files.h"
#include "engine/util.h"

namespace engine {

namespace {

constexpr const char* kDeviceIdFile = "device_id";

std::string newUuid() {
    std::random_device random;
    unsigned char bytes[16];
    for (auto& b : bytes) b = static_cast<unsigned char>(random());
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);  // version 4: random
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);  // RFC 4122 variant
    char text[37];
    std::snprintf(text, sizeof text,
                  "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                  bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7],
                  bytes[8], bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

bool looksLikeUuid(const std::string& text) {
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    }
    return true;
}

// The id is made once and kept, so the device stays the same device across launches.
std::string stableDeviceId(const std::string& documentsDir) {
    if (documentsDir.empty()) return newUuid();
    Files files(documentsDir, {});
    if (auto kept = files.readDocument(kDeviceIdFile)) {
        std::string id = kept->substr(0, kept->find_first_of("\r\n"));
        if (looksLikeUuid(id)) return id;
        consoleLog("device: the kept device id is unreadable; making a new one");
    }
    std::string id = newUuid();
    files.writeDocument(kDeviceIdFile, id);
    return id;
}

bool allOf(const std::string& text, int (*test)(int)) {
    if (text.empty()) return false;
    for (unsigned char c : text)
        if (!test(c)) return false;
    return true;
}

// "en_GB.UTF-8" or "de_AT@euro": language, then an optional country.
void readLocale(DeviceInfo& info) {
    const char* value = std::getenv("LC_ALL");
    if (!value || !*value) value = std::getenv("LANG");
    if (!value) return;
    std::string locale = value;
    locale = locale.substr(0, locale.find_first_of(".@"));
    std::string language = locale.substr(0, locale.find('_'));
    std::string country = locale.find('_') == std::string::npos ? "" : locale.substr(locale.find('_') + 1);
    if (language.size() < 2 || language.size() > 3 || !allOf(language, std::islower)) return;
    info.language = language;
    if (country.size() == 2 && allOf(country, std::isupper)) info.country = country;
}

}  // namespace

DeviceInfo desktopDeviceInfo(const std::string& documentsDir) {
    DeviceInfo info;
    info.platformName = SDL_GetPlatform();
    info.model = "Desktop";
    utsname system{};
    if (uname(&system) == 0) {
        info.platformVersion = system.release;
        info.architecture = system.machine;
    }
    info.deviceId = stableDeviceId(documentsDir);
    readLocale(info);
    info.simulator = false;
    return info;
}

}  // namespace engine
