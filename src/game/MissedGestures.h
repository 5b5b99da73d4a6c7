#pragma once

#include <functional>
#include <memory>

#include "game/GameEvents.h"
#include "game/Gesture.h"
#include "tessomar/EventBus.h"
#include "tessomar/Object.h"
#include "tessomar/math/aabb.h"

namespace pb {

class Gesture;
struct GestureMissed;

// How a running level reads a missed gesture. Misses in the screen's outer
// margin do not count (a finger sliding in from the bezel); the others are
// shown and, while gesture mistakes are enabled, become a "mistake", which on
// the easy difficulty costs no health.
class MissedGestures : public tessomar::Object {
public:
    struct Options {
        bool easy = false;
        // A counted miss, for its effect; costsHealth when a mistake that hurts was sent.
        std::function<void(const Gesture&, bool costsHealth)> onCountedMiss;
    };
    static std::shared_ptr<MissedGestures> create(const Options& options);
    static std::shared_ptr<MissedGestures> create() { return create(Options{}); }

    // Misses count only while the level is vulnerable.
    bool vulnerable = true;
    // Bosses switch gesture mistakes off for their final tapping or circling.
    bool gestureMistakesEnabled = true;

    // The visible screen inset by the side tolerance.
    static tessomar::aabb innerScreen();
    // A swipe counts when any point lies inside, a tap or push by its last point.
    static bool countsOnScreen(const Gesture& gesture);
    // "missedtap", "missedswipe" or "missedpush".
    static MistakeType missedMistake(GestureType type);

    void gestureMissed(const GestureMissed& event);

protected:
private:
    bool easy_ = false;
    std::function<void(const Gesture&, bool)> onCountedMiss_;
};

}  // namespace pb
