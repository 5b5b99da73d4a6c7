#pragma once

#include <memory>

#include "game/ClaimPriority.h"
#include "game/animals/FlyingAnimal.h"

namespace tessomar {
class Sound;
}

namespace pb {

struct TapDetected;

// The flyer killed by a burst of taps (the gatling gun). It steers toward
// targets inside the screen, slows down near the edges, and once its time is
// up it turns and leaves by the top. A tap on it wins over every other target;
// when it dies, a box where it was absorbs the rest of the burst for a moment.
class Bird : public FlyingAnimal {
public:
    static constexpr ClaimPriority kTapPriority = ClaimPriority::tap("bird", 8);
    // The hit sound stops this long after the last tap of a burst.
    static constexpr double kHitSoundTail = 0.28;
    // The bird's clock starts this far below zero: a grace before it may leave.
    static constexpr double kGrace = 0.5;

    static std::shared_ptr<Bird> create(const AnimalOptions& options);

    double speed = 0;  // units per second
    bool alreadyHit = false;
    bool flowerDropped = false;
    bool inBounds = true;
    bool hidingRight = false;  // it turned to leave while in the left half
    std::shared_ptr<tessomar::Sound> hitSound;
    double hitSoundLeft = 0;  // seconds until the hit sound stops

    void show(const AnimalShowOptions& options) override;
    void hide(bool force = false) override;
    using AnimalInterface::hit;
    void hit(Gesture& gesture) override { strike(&gesture); }
    void hit() override { strike(nullptr); }
    void autoHit() override { strike(nullptr); }
    void enterFrame(const Frame& frame) override;
    void stopHitSound();

    void checkForRedirection(double dt) override;
    void determineNextTarget() override;
    void updatePosition(double dt) override;

protected:
    void init(const AnimalOptions& options);
    // Not a release: its hit sound is cut short.
    void onDestroy() override;

private:
    void tapDetected(const TapDetected& event);
    void strike(Gesture* gesture);
};

}  // namespace pb
