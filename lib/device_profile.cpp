/*
 * Turns the platform's device report into the profile the app works with, and supplies made-up
 * reports for the two phone profiles. A phone report passes through the same conversion as a real
 * one, so its texts must be spelled the way fromDeviceInfo and iVersionOf expect. The phone
 * reports borrow only the device id from the desktop; what they don't set keeps the defaults of
 * DeviceInfo.
 */
#include "lib/device_profile.h"

#include <algorithm>
#include <cctype>

#include "engine/util.h"

namespace glimmerly {

namespace {

std::string lowerCase(std::string text) {
    // std::tolower is defined only for values in the unsigned char range, so the character arrives
    // as one; a negative char would be undefined behaviour.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The digit at a 1-based position, 0 when there is none.
int digitAt(const std::string& text, std::size_t position) {
    // Position 0 has to be refused first, since subtracting 1 below would wrap the unsigned index.
    if (position == 0 || position > text.size()) return 0;
    char c = text[position - 1];
    return std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : 0;
}

// A stable identifier in the usual 8-4-4-4-12 form, derived from the device id.
std::string identifierFrom(const std::string& deviceId, const std::string& purpose) {
    // The purpose is part of the hashed text, so one device gets different values for "ifa" and
    // "ifv", each repeated for as long as the device id stays the same.
    std::string hex = engine::md5Hex(purpose + ":" + deviceId);
    for (char& c : hex) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The groups use up all 32 hex digits of the MD5: 8 + 4 + 4 + 4 + 12.
    return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
           hex.substr(20, 12);
}

engine::DeviceInfo androidPhone(const engine::DeviceInfo& desktop) {
    engine::DeviceInfo info;
    info.platformName = "Android";
    info.platformVersion = "5.1.1";
    info.model = "Nexus 5";
    info.architecture = "armeabi-v7a";
    info.deviceId = desktop.deviceId;
    info.country = "US";
    info.language = "en";
    info.displayWidthInches = 2.44f;
    info.displayHeightInches = 4.33f;
    return info;
}

engine::DeviceInfo iPhone(const engine::DeviceInfo& desktop) {
    engine::DeviceInfo info;
    info.platformName = "iPhone OS";
    info.platformVersion = "8.1.2";
    info.model = "iPhone";
    // iVersionOf reads generation 7 from this text.
    info.architecture = "iPhone7,2";
    info.deviceId = desktop.deviceId;
    info.country = "US";
    info.language = "en";
    info.ifa = identifierFrom(desktop.deviceId, "ifa");
    info.ifv = identifierFrom(desktop.deviceId, "ifv");
    info.ifaTrackingEnabled = true;
    return info;
}

}  // namespace

// Positions count from the start of the text, just past the family name: "iPhone7,2" has its digit
// at 7, "iPad4,1" and "iPod5,1" at 5. "armeabi-v7a" names no family and gives 0.
int DeviceProfile::iVersionOf(const std::string& architecture) {
    if (architecture.find("iPad") != std::string::npos) return digitAt(architecture, 5);
    if (architecture.find("iPhone") != std::string::npos) return digitAt(architecture, 7);
    if (architecture.find("iPod") != std::string::npos) return digitAt(architecture, 5);
    return 0;
}

DeviceProfile DeviceProfile::fromDeviceInfo(const engine::DeviceInfo& info) {
    DeviceProfile profile;
    // Must come before the flags, which compare with lower-case names: "iPhone OS" as reported
    // would match none of them.
    profile.platform.name = lowerCase(info.platformName);
    profile.platform.version = info.platformVersion;
    profile.platform.android = profile.platform.name == "android";
    profile.platform.ios = profile.platform.name == "iphone os";
    profile.platform.win = profile.platform.name == "win";
    profile.platform.mac = profile.platform.name == "mac os x";
    profile.model = info.model;
    profile.arch = info.architecture;
    profile.iVersion = iVersionOf(info.architecture);
    profile.isGear = info.model == "SM-V700";
    // An empty country or language leaves the profile's "none" in place.
    if (!info.country.empty()) profile.country = info.country;
    if (!info.language.empty()) profile.language = info.language;
    profile.simulator = info.simulator;
    profile.uuid = info.deviceId;
    profile.ifa = info.ifa;
    profile.ifv = info.ifv;
    if (profile.platform.ios) profile.ifate = info.ifaTrackingEnabled ? "true" : "false";
    profile.displayWidthInches = info.displayWidthInches;
    profile.displayHeightInches = info.displayHeightInches;
    return profile;
}

std::optional<engine::DeviceInfo> deviceInfoForPlatform(const std::string& platform,
                                                        const std::filesystem::path& documentsDir) {
    // Unknown names are turned away before the desktop's information is gathered.
    if (platform != "desktop" && platform != "android" && platform != "ios") return std::nullopt;
    auto desktop = engine::desktopDeviceInfo(documentsDir.string());
    if (platform == "android") return androidPhone(desktop);
    if (platform == "ios") return iPhone(desktop);
    return desktop;
}

}  // namespace glimmerly
