#pragma once

#include <memory>
#include <optional>
#include <string>

#include "config/Game.h"
#include "game/animals/AnimalInterface.h"
#include "game/animals/AnimalOptions.h"
#include "platform/Display.h"
#include "tessomar/Colour.h"
#include "tessomar/Sprite.h"
#include "tessomar/math/obb.h"

namespace pb {

class Glitch;

// The base of the flyers: it enters the sky from one side, flies freely from
// target to target in the layer "birds" and escapes by leaving the screen. It
// has no spawn point, no slide and no window: it can be hurt from the start.
// The spawner shows it with a place and a speed, and drives it every frame.
//
// A kind is made by its own `create`: make<Kind>(), set `type`, then `init`.
// The kind supplies the flight (`checkForRedirection`, `determineNextTarget`,
// `updatePosition`, `hide`) and its hits.
class FlyingAnimal : public AnimalInterface {
public:
    // --- flight ----------------------------------------------------------------
    std::optional<tessomar::vec2> nextTarget;  // the first target, then forgotten
    tessomar::vec2 target;
    tessomar::vec2 velocity;       // units per second
    double speedFactor = 1;        // slows the flight near the screen edges
    bool goThroughScreen = false;  // crosses toward the right and leaves there
    bool hiding = false;           // on its way out
    bool doNotHide = false;
    bool noAutoHit = false;
    bool beingHit = false;  // a hit animation runs: its clock stands still
    double maxIdleTime = 0;
    double pitch = 1;  // of its spawn and death sounds
    double realTime = 0, autoHitDelay = 0;

    // --- display ---------------------------------------------------------------
    HitBox hitBoxOffset;
    tessomar::obb hitBox;
    std::shared_ptr<platform::Group> group;
    tessomar::Slot<tessomar::Sprite> animalSprite;  // nothing once handed to a cut effect
    std::optional<std::string> attachment;
    std::shared_ptr<Glitch> glitch;
    tessomar::Colour color{255, 255, 255, 255};

    void show(const AnimalShowOptions& options) override;
    void die(const AnimalDieOptions& options = {}) override;
    void enterFrame(const Frame& frame) override;
    tessomar::vec2 getPosition() const override;
    bool collide(const tessomar::vec2& point) const override { return hitBox.containsPoint(point); }
    tessomar::obb hitArea() const override { return hitBox; }

    void updateHitBox();
    // Drops the attachment (the flower) with its effect.
    void detach();
    // Hands the sprite over (to a cut effect): the flyer stops hearing its
    // notices and forgets it.
    std::shared_ptr<tessomar::Sprite> releaseSprite();
    virtual void autoHit() {}

protected:
    // What a kind's record gives the base.
    struct Flight {
        const AnimalKind* kind = nullptr;
        const StartingPosition* startingPosition = nullptr;
        double idleTimeFactor = 1;
        double deathYVelocity = 0;
    };

    void init(const AnimalOptions& options, const Flight& flight);
    // Not a release: "animalDestroyed" goes first, while the sprite still stands;
    // the hit box's outline is no object.
    void onDestroy() override;

    virtual void checkForRedirection(double dt) { (void)dt; }
    virtual void determineNextTarget() {}
    virtual void updatePosition(double dt) { (void)dt; }
    virtual void tessomarSprite(const tessomar::DisplayEvent& event);
    // Out of the screen on its way out: the escape, with its marker.
    void leaveIfOut();
    // A target drawn in the box from `min` to `max`, farther than a distance
    // that starts at `distance` and drops 5 % before each draw.
    tessomar::vec2 drawTarget(const tessomar::vec2& min, const tessomar::vec2& max,
                              double distance) const;

    Flight flight_;

private:
    tessomar::ListenerId spriteListener_ = 0;
};

}  // namespace pb
