#pragma once

#include <functional>

#include "tessomar/Events.h"

namespace pb {

// The one place that decides a pause and tells everything that stands still
// in it: the particle facility (frozen), the timer library's transitions and
// timers (paused as a whole), and over the bus "gamePause" (the gesture
// detector, the music, the rogue elements, animals) and "spritePause" (every
// sprite). A pause is granted only while a level runs; a resume from the
// system never lifts it, only the player's does. Owned by the Game scene.
class PauseOwner {
public:
    struct Hooks {
        // Right after the particles freeze, before the clocks stop.
        std::function<void(const tessomar::RequirePause&)> opened;
        // Before the particles wake.
        std::function<void()> closed;
    };

    explicit PauseOwner(Hooks hooks) : hooks_(std::move(hooks)) {}

    // A "requirePause" request; ignored outside a level.
    void request(const tessomar::RequirePause& request);
    // Lifts a pause whatever the level does (the scene is going away).
    void lift();

    void setInLevel(bool inLevel) { inLevel_ = inLevel; }
    bool inLevel() const { return inLevel_; }
    bool paused() const { return paused_; }

private:
    void change(bool status, const tessomar::RequirePause& request);

    Hooks hooks_;
    bool paused_ = false;
    bool inLevel_ = false;
};

}  // namespace pb
