#pragma once

#include <memory>

#include "game/animals/CircleAnimal.h"

namespace tessomar {
class ParticleEmitter;
}

namespace pb {

// The boss circle animal: a full turn a health, half of one for a circle
// drawn faster than `minCircleTime`. Its eyes come out while it is circled and
// look at the finger. Beaten in a wave that does not allow the kill it slides
// back dizzy; killable, it slides back dizzy, flies up out of the screen,
// falls onto the middle of the stage, bounces and waits there with six health
// for the finishing circles, while missed gestures are no mistakes.
//
// Options: `boss`, `deadBossGroup` (where its body falls and its shadow
// lies; the dead-animals layer without one), `noFinish` (a killable boss
// dies in place).
class Snake : public CircleAnimal {
public:
    static std::shared_ptr<Snake> create(const AnimalOptions& options);

    bool noFinish = false;
    double circleTime = 0;       // since the hit began or the last circle
    double lastHidingTimer = 0;  // the dizzy retreat's time left before the flight
    std::shared_ptr<tessomar::Sprite> eyesSprite;
    std::shared_ptr<tessomar::Sprite> shadow;
    tessomar::Slot<tessomar::ParticleEmitter> vomitEmitter;
    tessomar::vec2 velocity;

    // The eyes look along the unit vector.
    void setEyesDirection(const tessomar::vec2& direction);
    // The eyes look along the vec2 angle (0 along +y, 90 along +x).
    void setEyesRotation(double angle);

    void die(const AnimalDieOptions& options = {}) override;
    void stopHit() override;
    void enterFrame(const Frame& frame) override;
    void tessomarSprite(const tessomar::DisplayEvent& event) override;

protected:
    void init(const AnimalOptions& options);
    void startHit() override;
    void onHit(const tessomar::vec2& direction) override;
    void onCompleteCircle() override;
    // Where its body falls and its shadow lies.
    platform::Group& bossGroup() const;

private:
    void finishing(double dt);
    void startFlight();
    void startFall();
    void fadeShadow();
};

}  // namespace pb
