#pragma once

#include "platform/StoreRating.h"

namespace platform {

class Console;

// The desktop has no store to rate the game in: it shows nothing and logs one line.
class DesktopStoreRating : public StoreRating {
public:
    explicit DesktopStoreRating(Console& console) : console_(console) {}
    void show(const StoreRatingRequest& request) override;
    int shown() const { return shown_; }

private:
    Console& console_;
    int shown_ = 0;
};

}  // namespace platform
