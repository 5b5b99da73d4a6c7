#pragma once

#include <memory>

#include "game/RogueElement.h"
#include "tnt/TntTransition.h"

namespace pb {

// The base of the effects. One that must survive its creator becomes a rogue
// element: the tracker owns it and destroys it at the latest when the stage or
// the scene changes, and it withdraws from the tracker as it ends.
class Effect : public RogueElement {
public:
    bool rogue() const { return rogue_; }

protected:
    // Hands the effect to the tracker.
    void becomeRogue();
    // For an effect nobody keeps: it holds itself until it ends.
    void holdItself();
    // The effect ends when this pausable tween does (its onEnd is taken).
    void endWithTween(platform::TweenTarget target, tnt::TransitionParams params);
    // The effect ends after that many seconds of unpaused time.
    void endAfter(double seconds);
    // Withdraws from the rogue tracker and lets go of the hold it keeps on itself.
    void onDestroy() override;

private:
    bool rogue_ = false;
    std::shared_ptr<Effect> self_;
};

}  // namespace pb
