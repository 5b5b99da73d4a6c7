/*
 * Counts the requests to rate the game and prints one console line for each.
 */
#include "platform/DesktopStoreRating.h"

#include "platform/Console.h"

namespace platform {

void DesktopStoreRating::show(const StoreRatingRequest&) {
    ++shown_;
    console_.print("[Platform] Store rating: no store on the desktop, nothing shown");
}

}  // namespace platform
