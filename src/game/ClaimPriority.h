#pragma once

#include <string_view>

namespace pb {

// Which announcement a claim answers: "tapDetected" or "swipeDetected".
enum class ClaimKind { Tap, Swipe };

// How strongly a claimant claims a gesture: a higher number wins. Each claimant
// kind declares its own next to its class, so a new kind never touches the
// gesture:
//
//     static constexpr ClaimPriority kTapPriority = ClaimPriority::tap("fox", 6);
//
// A potential mistake ranks by a swipe priority, whatever gesture it claimed.
struct ClaimPriority {
    ClaimKind kind = ClaimKind::Tap;
    std::string_view name;  // the claimant's own name, for logs and errors
    int number = 0;
    // A swipe claim of this priority is the player's mistake, not a hit.
    bool mistake = false;

    static constexpr ClaimPriority tap(std::string_view name, int number) {
        return {ClaimKind::Tap, name, number, false};
    }
    static constexpr ClaimPriority swipe(std::string_view name, int number) {
        return {ClaimKind::Swipe, name, number, false};
    }
    static constexpr ClaimPriority mistakeSwipe(std::string_view name, int number) {
        return {ClaimKind::Swipe, name, number, true};
    }
};

}  // namespace pb
