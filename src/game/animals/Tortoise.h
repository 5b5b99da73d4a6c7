#pragma once

#include <cstdint>
#include <memory>

#include "game/ClaimPriority.h"
#include "game/animals/RectangleAnimal.h"

namespace pb {

class ChainsawHit;
struct GestureStarted;
struct TapDetected;

// The hold animal: a finger held on it runs the chainsaw, and every second
// held after a short warm-up costs it a second of health. A touch that ends
// before the chainsaw started is given back to the gesture, which then judges
// itself as an ordinary tap, swipe or push: tapping a tortoise does no good.
class Tortoise : public RectangleAnimal {
public:
    static constexpr ClaimPriority kTapPriority = ClaimPriority::tap("tortoise", 3);
    // Seconds of hold before the chainsaw runs and the damage counts.
    static constexpr double kWarmUp = 0.1;

    static std::shared_ptr<Tortoise> create(const AnimalOptions& options);

    // The gesture it follows, and whose tap it claimed (ids: the gesture may end first).
    std::weak_ptr<Gesture> gesture;
    std::uint64_t tapCaught = 0;
    std::uint64_t ignoredGestureId = 0;
    double fxTime = 0;
    bool fxStarted = false;
    bool autoChainsaw = false;
    tessomar::Slot<ChainsawHit> chainsaw;

    using AnimalInterface::hit;
    void hit(Gesture& gesture) override;
    void autoHit() override;
    void stopHit() override;
    void die(const AnimalDieOptions& options = {}) override;
    void enterFrame(const Frame& frame) override;
    void gestureContinued(Gesture& gesture) override;
    void gestureEnded(Gesture& gesture) override;

protected:
    // The tortoise's set-up after the box's: it hears new fingers and taps.
    void init(const AnimalOptions& options);
    virtual void startHit();
    virtual void takeDamage(double seconds);
    void runFx(double seconds);
    // One frame of the hold, from the gesture or (none) the developer's auto-hit.
    void holdAt(const tessomar::vec2& point, double dt, Gesture* gesture);
    // The release of the claimed gesture.
    void release(Gesture& gesture);

private:
    void gestureStarted(const GestureStarted& event);
    void tapDetected(const TapDetected& event);
};

}  // namespace pb
