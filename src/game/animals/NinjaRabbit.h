#pragma once

#include <memory>
#include <string>

#include "config/Game.h"
#include "game/animals/AnimalInterface.h"
#include "sfx/Stroke.h"
#include "tessomar/Sprite.h"
#include "tessomar/math/obb.h"

namespace pb {

// A projectile of the rabbit-slicing challenge: thrown up from below the
// screen, it spins, falls back under gravity and leaves through the bottom.
// The challenge moves it, tests its own slices against its box and calls
// `hit`: a rabbit is cut in two. It is no ground animal and no flyer; it
// speaks the animals' events so the challenge counts it like one.
class NinjaRabbit : public AnimalInterface {
public:
    struct Options {
        tessomar::vec2 position;
        tessomar::vec2 velocity;       // units per second
        double rotationSpeed = 0;      // degrees per second
        tessomar::vec2 gravity{0, 0};  // units per second squared
        double delay = 0;              // seconds below the screen before the throw
    };

    static std::shared_ptr<NinjaRabbit> create(const Options& options);

    std::string hitBoxName = "ninjaRabbit";
    tessomar::vec2 velocity, gravity;
    double rotationSpeed = 0;
    double delay = 0;
    HitBox hitBoxOffset;
    tessomar::obb hitBox;
    tessomar::Slot<tessomar::Sprite> sprite;  // nothing once handed to the cut

    // Only while the game is not paused.
    void enterFrame(const Frame& frame) override;
    void updateHitBox();
    using AnimalInterface::hit;
    // The challenge's slice: its segment's two ends, and its angle in the
    // gesture's convention (0 along +x, 90 down the screen).
    virtual void hit(const Stroke& slice);

    // What every animal offers; a projectile is out from its creation.
    void show(const AnimalShowOptions&) override {}
    void hide(bool = false) override {}
    void die(const AnimalDieOptions& = {}) override {}
    bool collide(const tessomar::vec2& point) const override { return hitBox.containsPoint(point); }
    tessomar::obb hitArea() const override { return hitBox; }
    tessomar::vec2 getPosition() const override { return position; }

protected:
    void init(const Options& options);
    // Not a release: "animalDestroyed" goes first, while the sprite still stands;
    // the hit box's outline is no object.
    void onDestroy() override;
};

// The projectile not to slice: a cut makes it laugh and costs a mistake, once,
// and it flies on.
class NinjaPorcupine : public NinjaRabbit {
public:
    static std::shared_ptr<NinjaPorcupine> create(const Options& options);

    bool stillAlive = true;  // until its first hit (`alive` is the object's own)
    using NinjaRabbit::hit;
    void hit(const Stroke& slice) override;
};

}  // namespace pb
