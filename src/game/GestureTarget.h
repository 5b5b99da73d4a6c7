#pragma once

#include <cstdint>

#include "tessomar/math/vec2.h"

namespace pb {

class Gesture;

// What a gesture expects of an object that claims it or follows it: animals,
// stage decor, the machine's controls, the boxes dead birds leave behind.
//
// The gesture holds its claimants and listeners weakly and skips any whose
// targetId() is 0, so an object destroyed in the middle of a gesture is simply
// left out.
class GestureTarget {
public:
    virtual ~GestureTarget() = default;

    // The object's id, 0 once it is destroyed; listeners are attached under it.
    virtual std::uint64_t targetId() const = 0;
    // Where it stands, for the nearest-claimant tie-break of taps.
    virtual tessomar::vec2 getPosition() const = 0;

    // The gesture hit it; it counts its own hit (addHit) and kill (addKill).
    virtual void hit(Gesture& gesture) { (void)gesture; }
    // A claimant that takes no hit can still win a tap and absorb it.
    virtual bool takesHits() const { return true; }

    // Its potential mistake takes over a gesture that hit nothing.
    virtual void mistakeHit(Gesture& gesture) { (void)gesture; }
    virtual bool takesMistakes() const { return false; }

    // Attached objects: every unpaused frame, and once at release or cancel.
    virtual void gestureContinued(Gesture& gesture) { (void)gesture; }
    virtual void gestureEnded(Gesture& gesture) { (void)gesture; }
};

}  // namespace pb
