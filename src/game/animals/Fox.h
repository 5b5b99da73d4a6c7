#pragma once

#include <memory>

#include "game/ClaimPriority.h"
#include "game/animals/RectangleAnimal.h"

namespace pb {

struct TapDetected;

// The plain tap animal: each tap costs it one health, with a hammer strike;
// it dies when none is left. A flower fox drops its flower at the first tap.
//
// Option `teamMember` (a probability): it comes as the hidden fox character,
// sprite set "quobble", with that set's box; it still sounds like a fox.
class Fox : public RectangleAnimal {
public:
    static constexpr ClaimPriority kTapPriority = ClaimPriority::tap("fox", 6);

    static std::shared_ptr<Fox> create(const AnimalOptions& options);

    bool hammerKind() const override { return true; }

    using AnimalInterface::hit;
    void hit(Gesture& gesture) override;
    void hit() override { strike(nullptr); }
    void autoHit() override { strike(nullptr); }
    void tessomarSprite(const tessomar::DisplayEvent& event) override;

protected:
    // The fox's set-up after the animal's: it listens for taps.
    void init(const AnimalOptions& options);
    virtual void tapDetected(const TapDetected& event);
    // A hit with its gesture, or none (a developer or a level's hit).
    void strike(Gesture* gesture);
};

}  // namespace pb
