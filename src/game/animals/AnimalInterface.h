#pragma once

#include <memory>
#include <optional>
#include <string>

#include "game/Frame.h"
#include "game/GestureTarget.h"
#include "game/animals/AnimalPhase.h"
#include "tessomar/RogueElement.h"
#include "tessomar/math/obb.h"
#include "tessomar/math/vec2.h"

namespace pb {

class Gesture;
class SpawnPoint;

// How the spawner brings an animal out. A ground animal takes its poses from
// the spawn point (getPosition of its kind), reserves the point and slides out;
// a flyer enters the sky at `position`.
struct AnimalShowOptions {
    std::shared_ptr<SpawnPoint> spawnPoint;  // ground animals
    std::optional<tessomar::vec2> position;  // flyers
    double speed = 1;                        // slides (or flights) per second
    double maxIdleTime = 2.5;                // seconds of idling before it escapes
};

struct AnimalDieOptions {
    bool noAnimation = false;  // no "dead" animation
    bool noRogue = false;      // the body is not handed to the rogue-element tracker
};

// What every animal offers the spawner, the spawn points, the gestures and the
// levels: the ground animals' base `Animal` and the flyers' `FlyingAnimal`
// derive from it, and so do the tests' stand-ins.
//
// Lifetime: created by its kind (AnimalKinds) in the phase `Waiting`; while
// waiting the spawner owns it, while shown on a spawn point the point owns it
// (a flyer stays with the spawner), once dead the rogue-element tracker owns
// it until it is destroyed. Its `destroy` sends "animalDestroyed" first, and
// frees the spawn point it still holds {dead false, noCooldown true}.
//
// A dead body is a rogue element, so the tracker can drive and purge it.
class AnimalInterface : public tessomar::RogueElement, public GestureTarget {
public:
    // --- what others read --------------------------------------------------
    std::string type;   // kind name ("fox"; the overheat armadillo reports "armadillo")
    double hp = 1;      // health left: hits, seconds of hold or circles, by kind
    double maxHp = 1;   // the health it started with or was last given
    double points = 0;  // score value
    bool boss = false;  // comes back to "waiting" instead of escaping for good
    bool flying =
        false;  // shown by position, not at a spawn point (birds, bats, winged porcupines)
    bool canEscape = false;   // porcupines: leaving is no mistake
    bool canDie = false;      // porcupines that may be killed
    bool vulnerable = false;  // gestures may hurt it now
    AnimalPhase phase = AnimalPhase::Waiting;
    double time = 0;  // seconds on screen since the last show (speed kills)
    // The point it stands on; the point's `free` clears it. Nothing for flyers.
    std::weak_ptr<SpawnPoint> spawnPoint;
    tessomar::vec2 position;
    double rotation = 0;  // degrees, as its display group

    // Counted among the animals the player must deal with: anything that
    // cannot escape, and those that can but may also die.
    bool hittable() const { return !canEscape || canDie; }
    // A kind whose taps strike with the hammer (the fox, and the wolf after
    // it): its kills count towards the hammer badge.
    virtual bool hammerKind() const { return false; }

    // --- what others call ---------------------------------------------------
    virtual void show(const AnimalShowOptions& options) = 0;
    // Starts the escape. A non-boss never shown destroys itself; `force` sends
    // one already hiding back again from where it is.
    virtual void hide(bool force = false) = 0;
    // `hit(Gesture&)` (of GestureTarget) is the gesture's claim callback; this
    // one is a hit without a gesture: the bear's hive strike, a developer
    // auto-hit. A kind overriding one of the two adds `using AnimalInterface::hit;`.
    using GestureTarget::hit;
    virtual void hit() {}
    // Sends "animalDead" first and frees its spawn point {dead true}.
    virtual void die(const AnimalDieOptions& options = {}) = 0;
    // Whether its hit shape holds the point (levels test hive strikes with it).
    virtual bool collide(const tessomar::vec2& point) const = 0;
    // A box around its hit shape in content units: where a finger lands on it.
    virtual tessomar::obb hitArea() const = 0;
    // Advances its phases; nothing moves while the frame is paused. The spawn
    // point drives a shown ground animal, the spawner a flyer, the tracker a body.
    void enterFrame(const Frame& frame) override = 0;
    bool hasEnterFrame() const override { return true; }

    // GestureTarget: the gesture keys its claimants and listeners by the id.
    std::uint64_t targetId() const final { return id(); }
};

}  // namespace pb
