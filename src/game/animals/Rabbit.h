#pragma once

#include <cstdint>
#include <memory>

#include "game/ClaimPriority.h"
#include "game/animals/RectangleAnimal.h"
#include "sfx/Stroke.h"

namespace pb {

struct SwipeDetected;

// The plain slice animal: a stroke across its box costs it one health, once
// per gesture; dead, it is cut in two halves that fly off. For a moment after
// its death (the remanent time) its box still catches strokes, so a slice that
// arrives late is absorbed instead of counted as a miss.
//
// Options: `decapitate` (only a cut across the neck, near-horizontal in its
// own frame, inside a narrower box counts); `teamMember` (a probability: it
// comes as the hidden target character, sprite set "tavrik", never in
// decapitate mode).
class Rabbit : public RectangleAnimal {
public:
    static constexpr ClaimPriority kSwipePriority = ClaimPriority::swipe("rabbit", 4);

    static std::shared_ptr<Rabbit> create(const AnimalOptions& options);

    bool decapitate = false;
    // The last gesture that cut it: a gesture hurts it at most once.
    std::uint64_t firstSwipeId = 0;

    using AnimalInterface::hit;
    void hit(Gesture& gesture) override;
    void hit() override { autoHit(); }
    void autoHit() override;
    void onRemanentTimerOut() override;
    void tessomarSprite(const tessomar::DisplayEvent& event) override;

    // A stroke's angle in the animal's own frame, in [0, 360).
    double frameAngle(double strokeAngle) const;

protected:
    // The rabbit's set-up after the box's: it listens for strokes.
    void init(const AnimalOptions& options);
    virtual void swipeDetected(const SwipeDetected& event);
    // Whether it considers a stroke of this gesture at all: alive, reachable
    // and not yet cut by it, or dead within its remanent time.
    bool considers(const Gesture& gesture) const;
    // The cut: counted on the gesture when there is one (none for the
    // developer's auto-hit).
    void cut(const Stroke& stroke, Gesture* gesture);
};

}  // namespace pb
