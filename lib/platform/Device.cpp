/*
 * Builds the named device profiles the desktop can report and derives the content scale from their
 * pixel size.
 */
#include "platform/Device.h"

#include <algorithm>

#include "platform/Display.h"

namespace platform {

double DeviceProfile::contentScaleX() const {
    // The tighter axis decides: 1280 x 800 gives min(4, 4) = 4, so 0.25 units per pixel. A zero
    // size falls back to 1.
    const double scale = std::min(pixelWidth / kContentWidth, pixelHeight / kContentHeight);
    return scale > 0 ? 1.0 / scale : 1.0;
}

DeviceProfile DeviceProfile::tablet() {
    return DeviceProfile{};
}

DeviceProfile DeviceProfile::phone() {
    DeviceProfile p;
    p.profileName = "phone";
    p.model = "Desktop phone";
    p.deviceName = "Linux desktop (phone profile)";
    // 1280 x 800 at 302 dpi: a five-inch diagonal.
    p.dpi = 302;
    p.pixelWidth = 1280;
    p.pixelHeight = 800;
    return p;
}

std::optional<DeviceProfile> DeviceProfile::byName(const std::string& name) {
    if (name == "tablet") return tablet();
    if (name == "phone") return phone();
    return std::nullopt;
}

}  // namespace platform
