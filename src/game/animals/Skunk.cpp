/*
 * Runs an animal that releases clouds while idle and leaves a hanging body when it dies.
 * enterFrame starts the clouds, and being hit, hiding, game over, death and destruction all end
 * them through stopFarting. The farting flag and the clouds pointer are set together and cleared
 * together, which keeps a second batch from starting over the first.
 */
#include "game/animals/Skunk.h"

#include <algorithm>
#include <cmath>

#include "App.h"
#include "config/Game.h"
#include "game/SpawnPoint.h"
#include "sfx/FartClouds.h"
#include "sfx/RopeHanging.h"
#include "tessomar/Sound.h"

namespace pb {

namespace {

constexpr double kLeastHangingTilt = 15;

}  // namespace

std::shared_ptr<Skunk> Skunk::create(const AnimalOptions& options) {
    auto self = make<Skunk>();
    self->type = "skunk";
    self->circleComplete = app().config.game.skunk.circleLength;
    self->init(options);
    return self;
}

void Skunk::init(const AnimalOptions& options) {
    fartPower = options.get("fartPower", 1.0);
    doNotFart = options.get("doNotFart", false);
    CircleAnimal::init(options);
    own(tessomar::ctx().bus.on<GameOver>(
        callback<Skunk>([](Skunk& s, const GameOver&) { s.stopFarting(); })));
}

void Skunk::enterFrame(const Frame& frame) {
    if (!frame.paused) {
        // The flag outlasts the animation, so this runs once per idle spell; after a hit has
        // stopped the clouds, it can run again once beingHit is cleared.
        if (!farting && !doNotFart && phase == AnimalPhase::Idle && !beingHit) {
            farting = true;
            if (animalSprite) animalSprite->play("fart");
            playPanned("_fart");
            auto point = spawnPoint.lock();
            // The speed factor never falls below 1 before fartPower scales it. At fartPower 0.75,
            // a speed of 4 gives 8 * 0.75 = 6, and a speed of 0.5 gives 1 * 0.75 = 0.75.
            clouds = FartClouds::create({.position = getPosition(),
                                         .rotation = rotation,
                                         .parent = point ? point->group.get() : nullptr,
                                         .speed = std::max(1.0, std::pow(speed, 1.5)) * fartPower});
        } else if (farting && phase == AnimalPhase::Hiding) {
            stopFarting();
        }
    }
    CircleAnimal::enterFrame(frame);
}

void Skunk::stopFarting() {
    // Returning early without clouds makes repeated calls harmless, as when death is followed by
    // destruction.
    if (!clouds) return;
    farting = false;
    if (clouds->alive()) clouds->stop();
    clouds.reset();
}

void Skunk::onHit(const tessomar::vec2&) {
    stopFarting();
}

void Skunk::onCompleteCircle() {
    playPanned("_hit");
    if (hp > 0) detach();
}

void Skunk::tessomarSprite(const tessomar::DisplayEvent& event) {
    // Its one fart played, it sits as before while the clouds spread.
    if (event.spritePhase == platform::SpritePhase::Ended && animalSprite &&
        animalSprite->animation == "fart")
        animalSprite->play(idleAnimation);
    CircleAnimal::tessomarSprite(event);
}

// Small tilts are pushed out to 15 degrees on their own side: 5 becomes 15, -40 stays, and exactly
// 0 goes to -15.
double Skunk::hangingRotation(double rotation) {
    return rotation > 0 ? std::max(rotation, kLeastHangingTilt)
                        : std::min(rotation, -kLeastHangingTilt);
}

// The caller's options are ignored. The position is read before the base death runs, and the
// sprite is handed to the rope before destroy, so the body outlasts the animal.
void Skunk::die(const AnimalDieOptions&) {
    const auto keep = sharedSelf<Skunk>();
    stopHit();
    stopFarting();
    const tessomar::vec2 at = getPosition();
    CircleAnimal::die({.noRogue = true});
    if (!alive()) return;
    RopeHanging::create({.sprite = releaseSprite(),
                         .position = at,
                         .rotation = hangingRotation(group->rotation),
                         .scale = scale,
                         .color = color,
                         .parentGroup = &app().groups[Layer::DeadAnimals]});
    destroy();
}

void Skunk::onDestroy() {
    stopFarting();
    CircleAnimal::onDestroy();
}

}  // namespace pb
