#pragma once

#include <string>

namespace engine {

// What the platform says about the device. The desktop reads it from the system;
// other profiles are filled in by the app.
struct DeviceInfo {
    std::string platformName;     // as the platform reports it: "Linux", "Android", "iPhone OS", ...
    std::string platformVersion;
    std::string model;
    std::string architecture;
    std::string deviceId;
    std::string country;          // empty when unknown
    std::string language;         // empty when unknown
    bool simulator = false;
    std::string ifa, ifv;         // advertising and vendor identifiers where the platform has them
    bool ifaTrackingEnabled = false;
    float displayWidthInches = 0, displayHeightInches = 0;  // 0 when unknown
};

// The desktop's own information (locale from the environment, a stable id kept in the documents directory).
DeviceInfo desktopDeviceInfo(const std::string& documentsDir);

}  // namespace engine
