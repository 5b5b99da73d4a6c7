#pragma once

#include <memory>

namespace tessomar {
class Sound;
}

namespace pb {

// The cage scene of the ending is over (or was skipped). With the slug it
// hands over its crawling sound, which goes on through the credits pages
// until the end cut-scene stops it.
struct CageTransitionEnded {
    static constexpr auto name = "cageTransitionEnded";
    std::shared_ptr<tessomar::Sound> slugWalkSound;
};

// A credits page is over: the avatar has left the screen, or the player
// skipped (which skips the pages left too).
struct CreditsTransitionEnded {
    static constexpr auto name = "creditsTransitionEnded";
    bool skip = false;
};

}  // namespace pb
