#pragma once

#include <deque>
#include <memory>

#include "game/animals/BigGestureAnimal.h"
#include "tessomar/math/circle.h"

namespace tessomar {
class Sound;
}

namespace pb {

class ArmadilloTears;

// What the armadillo measures of each finger on it.
struct TickleAttributes {
    double time = 0;            // seconds followed
    std::deque<double> speeds;  // the newest samples, units per second
    double speedSum = 0;
    bool caught = false;  // this finger holds the armadillo alone
};

// The tickle animal: a finger rubbed quickly back and forth over it costs it
// health in seconds of rubbing, while it laughs in three stages and cries in
// the last. As a boss in a wave that does not allow the kill it turns angry
// and retreats when its health is spent; allowed, it dies with a burst.
class Armadillo : public BigGestureAnimal<TickleAttributes> {
public:
    static std::shared_ptr<Armadillo> create(const AnimalOptions& options);

    tessomar::circle hitBox;
    std::shared_ptr<ArmadilloTears> tears;
    int laughPhase = 1;
    double delay = 0;  // until its retreat after death or anger
    std::shared_ptr<tessomar::Sound> hitSound;
    bool autoTickle = false;

    void show(const AnimalShowOptions& options) override;
    void updateHitBox() override;
    bool collide(const tessomar::vec2& point) const override { return hitBox.containsPoint(point); }
    tessomar::obb hitArea() const override;
    using AnimalInterface::hit;
    // Seconds of tickling dealt.
    void tickle(double amount);
    void die(const AnimalDieOptions& options = {}) override;
    void autoHit() override;
    void stopHit() override;
    void gestureContinued(Gesture& gesture) override;
    void gestureEnded(Gesture& gesture) override;
    void enterFrame(const Frame& frame) override;

protected:
    void init(const AnimalOptions& options);
    // Not a release: its laugh is cut short; the hit circle's outline is no object.
    void onDestroy() override;
    TickleAttributes gestureAdded(Gesture&) override { return {}; }
    bool escapesWhenBack() const override { return hp > 0; }
    void startHit();

private:
    void playLaugh();
    void stopLaughSound();
};

}  // namespace pb
