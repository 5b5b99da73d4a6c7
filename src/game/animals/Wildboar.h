#pragma once

#include <memory>

#include "game/ClaimPriority.h"
#include "game/animals/BossFlight.h"
#include "game/animals/RectangleAnimal.h"

namespace pb {

struct GamePause;
struct TapDetected;

// The drilled boss: rapid taps, each one a tap on the gesture even when it
// cannot be hurt, so tapping it is never a miss. Its hit animation shows three
// stages of damage. Beaten in a wave without the kill it turns angry and
// retreats; beaten in its last wave it is flung up, falls back and lands with
// 30 fresh health for a final drilling during which misses cost nothing. Not
// a boss, or a boss marked `noFinish`, it dies at once.
class Wildboar : public RectangleAnimal {
public:
    static constexpr ClaimPriority kTapPriority = ClaimPriority::tap("wildboar", 6);
    static constexpr int kHitStages = 3;
    static constexpr double kAngryTime = 1;      // seconds before it retreats
    static constexpr double kFinishHealth = 30;  // taps of the final drilling
    static constexpr double kHammerQuantity = 0.75;

    static std::shared_ptr<Wildboar> create(const AnimalOptions& options);

    bool noFinish = false;
    double delay = 0;  // seconds angry
    BossFlight flight;

    Wildboar();

    // The hit stage for the health left: 1 to 3.
    static int hitStage(double hp, double maxHp);

    void show(const AnimalShowOptions& options) override;
    using AnimalInterface::hit;
    void hit(Gesture& gesture) override { strike(&gesture); }
    void hit() override { strike(nullptr); }
    void autoHit() override { strike(nullptr); }
    void enterFrame(const Frame& frame) override;
    void tessomarSprite(const tessomar::DisplayEvent& event) override;
    // The hit sound that every wildboar shares, stopped.
    static void stopHitSound();
    // Whether the shared hit sound plays.
    static bool hitSoundPlaying();

protected:
    void init(const AnimalOptions& options);
    // Not a release: the hit sound is shared by every wild boar, stopped by hand.
    void onDestroy() override;

private:
    void tapDetected(const TapDetected& event);
    void gamePause(const GamePause& event);
    void strike(Gesture* gesture);
    void beaten();
    void land();
};

}  // namespace pb
