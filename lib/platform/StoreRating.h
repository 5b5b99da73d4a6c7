#pragma once

#include <string>
#include <vector>

namespace platform {

// What the store-rating popup is opened for.
struct StoreRatingRequest {
    std::string iosAppId;
    std::vector<std::string> androidStores;  // "google", "amazon", "samsung"
};

// The device's store-rating popup. `DesktopStoreRating` is the desktop's;
// tests install one that counts (`Platform::setStoreRating`).
class StoreRating {
public:
    virtual ~StoreRating() = default;
    virtual void show(const StoreRatingRequest& request) = 0;
};

}  // namespace platform
