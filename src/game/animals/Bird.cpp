/*
 * Steers a bird from target to target and counts the strikes that kill it. The frame's pull on its
 * velocity aims at `target`, which is redrawn when the bird comes near it or crosses out of its
 * limits. Hiding a bird in flight only sets flags, which the steering reads to send it off the
 * top. A tap is registered as a claim on its gesture, and both forms of hit end in strike, which
 * handles health, sound, flower and death.
 */
#include "game/animals/Bird.h"

#include <algorithm>
#include <cmath>

#include "App.h"
#include "config/Debug.h"
#include "game/GameEvents.h"
#include "game/Gesture.h"
#include "game/TapHitBox.h"
#include "sfx/GatlingHit.h"
#include "tessomar/Context.h"
#include "tessomar/Sound.h"
#include "utils/GameUtils.h"

namespace pb {

namespace {

// A flower bird drops its flower once its health is down to this.
constexpr double kFlowerDropHealth = 3;
// On its way out it heads here, above the middle of the screen.
const tessomar::vec2 kExit{160, -50};
// A leaving bird heads for kExit once its x is above 50 if it turned in the left half, or below
// 270 if in the right; the bounds mirror each other about x 160.
constexpr double kExitLeftBand = 50, kExitRightBand = 270;

const BirdTuning& tuning() {
    return app().config.game.bird;
}

}  // namespace

std::shared_ptr<Bird> Bird::create(const AnimalOptions& options) {
    auto self = make<Bird>();
    self->type = "bird";
    self->init(options);
    return self;
}

void Bird::init(const AnimalOptions& options) {
    const auto& t = tuning();
    FlyingAnimal::init(options, {.kind = &t,
                                 .startingPosition = &t.startingPosition,
                                 .idleTimeFactor = t.idleTimeFactor,
                                 .deathYVelocity = t.deathYVelocity});
    own(tessomar::ctx().bus.on<TapDetected>(callback(&Bird::tapDetected)));
}

void Bird::show(const AnimalShowOptions& options) {
    speed = (options.speed > 0 ? options.speed : 1) * tuning().speed;
    FlyingAnimal::show(options);
    // Set after the base show so that this value stands: with a maxIdleTime of 5, the clock needs
    // 5.5 seconds to run out.
    time = -kGrace;
}

// --- flight ------------------------------------------------------------------------

void Bird::determineNextTarget() {
    auto& platform = tessomar::ctx().platform;
    const auto& t = tuning();
    if (goThroughScreen) {
        target = {t.startingPosition.x.high,
                  t.startingPosition.y.low +
                      (t.startingPosition.y.high - t.startingPosition.y.low) * platform.random()};
        return;
    }
    // The margin grows with the speed; past a point it would turn the box
    // inside out, so it stops at the screen's middle.
    const double w = platform::kContentWidth, h = platform::kContentHeight;
    const double s = std::min(speed / 2, std::min(w, h) / 2);
    target = drawTarget({s, s}, {w - s, h - s}, t.minNewTargetDistance);
}

void Bird::checkForRedirection(double) {
    if (time > maxIdleTime && !app().config.debug.noEscape && !doNotHide) {
        hide();
        return;
    }
    if (!goThroughScreen && position.distance(target) < tuning().recomputeDistance)
        determineNextTarget();
}

void Bird::updatePosition(double dt) {
    const auto& t = tuning();
    // The pull grows with the distance to the target, so the cap below is what holds the bird to
    // `speed`.
    velocity += (target - position) * (t.accelerationFactor * dt);
    if (const double length = velocity.length(); length > speed && length > 0)
        velocity = velocity * (speed / length);
    position += velocity * (dt * speedFactor);
    // After the cap the ratio lies between -1 and 1: full speed sideways tilts by maxRotation, a
    // straight climb not at all.
    rotation = speed > 0 ? velocity.x / speed * t.maxRotation : 0;
    if (goThroughScreen) return;
    if (!hiding) {
        const auto& box = t.screenLimits;
        const bool inside = position.x >= box.min.x && position.x <= box.max.x &&
                            position.y >= box.min.y && position.y <= box.max.y;
        // inBounds still holds the last frame's answer, so leaving the limits draws one new
        // target, not one for each frame spent outside.
        if (!inside && inBounds) {
            determineNextTarget();
            speedFactor = std::max(0.75, speedFactor - dt);
        } else if (inside) {
            speedFactor = std::min(1.0, speedFactor + dt);
        }
        inBounds = inside;
    } else if ((hidingRight && position.x > kExitLeftBand) ||
               (!hidingRight && position.x < kExitRightBand)) {
        target = kExit;
    }
}

void Bird::hide(bool) {
    if (phase == AnimalPhase::Waiting) {
        destroy();
        return;
    }
    // checkForRedirection calls this on each frame past the idle time; returning here keeps the
    // side chosen by the first call.
    if (hiding) return;
    hiding = true;
    hidingRight = position.x < platform::kContentWidth / 2;
}

// --- taps ----------------------------------------------------------------------------

void Bird::tapDetected(const TapDetected& event) {
    auto& g = *event.gesture;
    if (hp > 0 && collide(g.firstPoint())) g.registerTap(sharedSelf<Bird>(), kTapPriority);
}

void Bird::strike(Gesture* gesture) {
    if (!alive() || hp <= 0) return;
    // die can release the bird, so this reference keeps its members valid until strike returns.
    const auto keep = sharedSelf<Bird>();
    if (gesture) gesture->addHit(HitType::Tap);
    hp -= 1;
    hitSoundLeft = kHitSoundTail;
    if (!alreadyHit) {
        alreadyHit = true;
        if (animalSprite) animalSprite->play("hit");
    }
    if (!hitSound || !hitSound->alive())
        hitSound =
            tessomar::Sound::create("bird_hit", {.pan = app().gameUtils.computePan(getPosition())});
    // Health can be scaled by a run's modifier: these are thresholds, not counts.
    if (!flowerDropped && hp <= kFlowerDropHealth) {
        // From a health of 4.5, the second strike leaves 2.5 and drops the flower here, though 3
        // was never hit exactly.
        flowerDropped = true;
        detach();
    }
    const auto& t = tuning();
    GatlingHit::create(
        {.position = position, .blood = hp <= 0 ? t.killBloodQuantity : t.simpleHitBloodQuantity});
    if (hp > 0) return;
    if (gesture) gesture->addKill();
    // Made before die, from the pose at the killing strike; the offset turns with the bird.
    TapHitBox::create({.position = position + hitBoxOffset.position.rotate(rotation),
                       .width = hitBoxOffset.width,
                       .height = hitBoxOffset.height,
                       .rotation = rotation,
                       .duration = hitBoxOffset.remainderDuration.value_or(0.5)});
    detach();
    die();
}

void Bird::enterFrame(const Frame& frame) {
    // A pause freezes the sound's countdown, while the base still gets the frame.
    if (!frame.paused && hitSoundLeft > 0) {
        hitSoundLeft -= frame.dt;
        if (hitSoundLeft <= 0) stopHitSound();
    }
    FlyingAnimal::enterFrame(frame);
}

void Bird::stopHitSound() {
    hitSoundLeft = 0;
    if (hitSound && hitSound->alive()) hitSound->stop();
    hitSound.reset();
}

void Bird::onDestroy() {
    stopHitSound();
    FlyingAnimal::onDestroy();
}

}  // namespace pb
