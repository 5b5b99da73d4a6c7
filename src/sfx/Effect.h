#pragma once

#include <memory>
#include <vector>

#include "game/RogueElement.h"
#include "tnt/TntTransition.h"

namespace tnt {
class TntTimer;
}

namespace pb {

// The base of the effects. One that must survive its creator becomes a rogue
// element: the tracker owns it and destroys it at the latest when the stage or
// the scene changes, and it withdraws from the tracker as it ends.
class Effect : public RogueElement {
public:
    bool rogue() const { return rogue_; }

protected:
    // Takes an id and hands the effect to the tracker.
    void becomeRogue();
    // For an effect nobody keeps: it holds itself until it ends.
    void holdItself();
    // What the effect shows or runs, destroyed with it, newest first.
    template <class T>
    std::shared_ptr<T> own(std::shared_ptr<T> object) {
        owned_.push_back(object);
        return object;
    }
    // The effect ends when this pausable tween does (its onEnd is taken).
    void endWithTween(platform::TweenTarget target, tnt::TransitionParams params);
    // The effect ends after that many seconds of unpaused time.
    void endAfter(double seconds);
    void onDestroy() override;

private:
    bool rogue_ = false;
    std::shared_ptr<Effect> self_;
    std::vector<std::shared_ptr<tessomar::Object>> owned_;
    std::shared_ptr<tnt::TntTransition> endTween_;
    std::shared_ptr<tnt::TntTimer> endTimer_;
};

}  // namespace pb
