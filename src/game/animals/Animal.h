#pragma once

#include <memory>
#include <optional>
#include <string>

#include "game/StageLayout.h"
#include "game/animals/AnimalInterface.h"
#include "game/animals/AnimalOptions.h"
#include "platform/Display.h"
#include "tessomar/Colour.h"
#include "tessomar/Range.h"
#include "tessomar/Sprite.h"

namespace pb {

class Glitch;

// The base of every ground animal: it slides out of its spawn point between
// the point's two poses, can be hurt from 30 % of the way out to 70 % of the
// way back, idles, and either dies or slides back and escapes. A boss goes
// back to "waiting" instead and keeps its body when it dies.
//
// A kind is made by its own `create`: make<Kind>(), set `type` (and the class
// fields below it wants), then `init` (options). The kind supplies its hit
// shape (`updateHitBox`, `collide`, `hitArea`) and its hits.
//
// Drivers: the spawn point while it holds the animal, the rogue-element
// tracker from `die` to `destroy`, the spawner for a winged porcupine.
class Animal : public AnimalInterface {
public:
    // --- identity, health ----------------------------------------------------
    std::weak_ptr<platform::Group> deadBossGroup;
    bool killable = true;  // false for a boss until its level allows the kill

    // --- clocks --------------------------------------------------------------
    double idleTime = 0;     // seconds in "idle"
    double maxIdleTime = 0;  // it escapes when idleTime reaches it
    double realTime = 0;     // the developer auto-hit's clock
    double autoHitDelay = 0;
    double remanentTimer = 0;
    bool blockTime = false;     // its clocks stand still (a covering wolf)
    bool beingHit = false;      // a hit animation or hold runs: clocks and slide stand still
    bool notBlockable = false;  // a boss keeps sliding out while hit

    bool invulnerable = false;  // the slide never opens it to gestures

    // --- motion --------------------------------------------------------------
    std::optional<SpawnPoses> spawnPosition;  // the poses its point gave for its kind
    double scale = 1;
    double speed = 1;     // slides per second
    Pose origin, target;  // the two poses of the current slide
    tessomar::vec2 movement;
    double maxDot = 0;  // squared length of movement
    bool doNotUpdateHitBox = false;

    // --- display -------------------------------------------------------------
    std::shared_ptr<platform::Group> group;
    // Nothing once a kind has handed it to a cut effect.
    tessomar::Slot<tessomar::Sprite> animalSprite;
    std::string spriteSet;  // empty: the type's
    std::string soundSet;   // empty: the type's
    std::string idleAnimation = "idle";
    std::string hitAnimation = "hit";
    static constexpr tessomar::Colour kUntinted{255, 255, 255, 255};
    tessomar::Colour color = kUntinted;
    std::optional<double> brightness;  // on red, green and blue
    double opacity = 1;
    bool isShadow = false;
    std::optional<std::string> attachment;  // drops at the first hit
    std::shared_ptr<Glitch> glitch;
    bool isRogue = false;

    // --- flags ---------------------------------------------------------------
    bool doNotHide = false;
    bool noAutoHit = false;
    bool autoHide = false;
    bool autoKillOnHide = false;
    bool lcdHandheld = false;
    bool quietSpawn = false;
    bool remanent = false;                 // a slice kind: set before init
    std::optional<tessomar::Range> pitch;  // of the spawn sound
    std::optional<std::string> hitBoxName;

    // --- the interface -------------------------------------------------------
    void show(const AnimalShowOptions& options) override;
    // Does nothing to a dying or fading animal, nor to a boss never shown.
    void hide(bool force = false) override;
    void die(const AnimalDieOptions& options = {}) override;
    void enterFrame(const Frame& frame) override;
    // Where the sprite is on the screen.
    tessomar::vec2 getPosition() const override;

    void setHealth(double health);
    void setKillable(bool flag) { killable = flag; }
    // Opens or closes it to gestures at once, whatever the slide says.
    void setVulnerable(bool flag);

    // Drops the attachment (the flower) with its effect.
    void detach();
    void updateGroup();
    void updateColor(const std::optional<tessomar::Colour>& colour);
    // Hands the sprite over (to a cut effect): the animal stops hearing its
    // notices and forgets it.
    std::shared_ptr<tessomar::Sprite> releaseSprite();
    void initializeMovement(const Pose& from, const Pose& to);

    // The kind's hit shape follows the animal; called on every slide frame.
    virtual void updateHitBox() = 0;
    // Hooks.
    virtual void autoHit() {}
    virtual void onBossHidden() {}
    virtual void onRemanentTimerOut() {}
    // Ends a running hold or tickle (destroy calls it while beingHit).
    virtual void stopHit() {}
    // The sprite's animation notices; kinds handle theirs and pass them on.
    virtual void tessomarSprite(const tessomar::DisplayEvent& event);

protected:
    // The shared initialiser: `type` set beforehand.
    void init(const AnimalOptions& options);
    // Not a release: "animalDestroyed" goes first, then the point is freed, the
    // tracker left and a hold ended, while the sprite still stands.
    void onDestroy() override;
    // The sound set's sound with that suffix ("_death"), panned where it is.
    void playPanned(const std::string& suffix) const;
    // Whether sliding back out of play is an escape; a kind that reports its
    // death before it slides back (the armadillo) says no once dead.
    virtual bool escapesWhenBack() const { return true; }

private:
    void slide(double dt);
    void bossReturn();
    void escaped();
    void fade(double dt);
    // Where it stands when out: the escape marker's place.
    tessomar::vec2 escapePosition() const;

    tessomar::ListenerId spriteListener_ = 0;
};

}  // namespace pb
