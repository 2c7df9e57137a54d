#pragma once

// The app-wide device values set once at launch from what the platform reports.
// --platform android|ios swaps the desktop's own information for a fixed,
// plausible phone so the mobile paths can be driven on a desktop.

#include <filesystem>
#include <optional>
#include <string>

#include "engine/device.h"

namespace glimmerly {

struct Platform {
    bool android = false, ios = false, win = false, mac = false;
    std::string name;     // lower-cased platform name: "android", "iphone os", "win", "mac os x", ...
    std::string version;
};

struct DeviceProfile {
    Platform platform;
    std::string model;
    std::string arch;
    int iVersion = 0;         // generation digit of Apple devices, 0 elsewhere
    bool isGear = false;      // the tiny-screen watch "SM-V700"
    std::string country = "none", language = "none";
    bool simulator = false;
    std::string uuid;
    std::string ifa, ifate, ifv;  // IFATE: "true"/"false" on iOS, empty elsewhere
    bool kindle = false, nook = false;
    int fps = 60;
    float displayWidthInches = 0, displayHeightInches = 0;

    static DeviceProfile fromDeviceInfo(const engine::DeviceInfo& info);
    // The generation digit read from an architecture string ("iPad4,1" -> 4).
    static int iVersionOf(const std::string& architecture);
};

// The device information of a --platform profile: "desktop" (the real desktop),
// "android" or "ios"; nothing for an unknown name.
std::optional<engine::DeviceInfo> deviceInfoForPlatform(const std::string& platform,
                                                        const std::filesystem::path& documentsDir);

}  // namespace glimmerly
