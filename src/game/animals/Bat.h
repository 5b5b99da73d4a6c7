#pragma once

#include <cstdint>
#include <memory>

#include "game/ClaimPriority.h"
#include "game/animals/FlyingAnimal.h"
#include "sfx/Stroke.h"

namespace pb {

struct SwipeDetected;

// The flyer killed by a slice (a throwing star). It darts to each target,
// fast at first and slow on arrival, pauses there a moment, and once its
// time is up it leaves straight up from its next pause.
class Bat : public FlyingAnimal {
public:
    static constexpr ClaimPriority kSwipePriority = ClaimPriority::swipe("bat", 5);

    static std::shared_ptr<Bat> create(const AnimalOptions& options);

    double stillTime = 0;       // seconds of pause near a target
    double stillCountdown = 0;  // of the current pause
    // The last gesture that cut it: a stroke cuts it once, however many of
    // its steps cross it.
    std::uint64_t lastSwipeId = 0;

    void show(const AnimalShowOptions& options) override;
    void hide(bool force = false) override;
    using AnimalInterface::hit;
    void hit(Gesture& gesture) override { cut(Stroke::of(gesture), &gesture); }
    void hit() override { autoHit(); }
    void autoHit() override;

    void checkForRedirection(double dt) override;
    void determineNextTarget() override;
    void updatePosition(double dt) override;

protected:
    void init(const AnimalOptions& options);

private:
    void swipeDetected(const SwipeDetected& event);
    void cut(const Stroke& stroke, Gesture* gesture);
};

}  // namespace pb
