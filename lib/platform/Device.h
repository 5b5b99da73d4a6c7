#pragma once

#include <optional>
#include <string>

namespace platform {

// What the game learns about the machine it runs on. The desktop reports a
// profile instead of guessing, so phone and tablet layouts and the per-platform
// branches can be run and tested anywhere.
struct DeviceProfile {
    std::string profileName = "tablet";
    std::string platformName = "Linux";  // "Android" and "iPhone OS" select those branches
    std::string platformVersion = "desktop";
    std::string model = "Desktop";
    std::string architecture = "x86_64";  // on "iPhone OS" the hardware identifier, e.g. "iPad3,1"
    std::string deviceId = "desktop";     // deliberately not identifying
    std::string deviceName = "Linux desktop";
    double dpi = 96;  // reported density; also Android's approximate density
    int pixelWidth = 960;
    int pixelHeight = 600;
    std::string store = "none";
    int maxTextureSize = 8192;

    // Content units per device pixel along x under letterbox scaling of a 320 x 200 content area.
    double contentScaleX() const;

    static DeviceProfile tablet();
    static DeviceProfile phone();
    // "tablet", "phone"; nullopt for an unknown name.
    static std::optional<DeviceProfile> byName(const std::string& name);
};

}  // namespace platform
