/*
 * Moves an animal through its phases from one call per frame. `initializeMovement` sets the two
 * poses a slide runs between; `slide` then steps the position, works out the progress from the way
 * left, and on arrival goes on to idling, `bossReturn` or `escaped`. Hiding, hits and bus events
 * may destroy the animal on the way, so `alive` is checked again before more work is done on it.
 */
#include <algorithm>
#include <cmath>

#include "App.h"
#include "game/SpawnPoint.h"
#include "game/animals/Animal.h"
#include "game/animals/AnimalEvents.h"
#include "tessomar/Context.h"
#include "tessomar/Sound.h"

// An animal's frame: its clocks, the slide between its spawn point's poses,
// and what ends a slide (idle, escape, a boss's return) or a fade.

namespace pb {

namespace {

constexpr double kFadeDuration = 0.25;
constexpr double kLaterAutoHits = 0.15;

double lerp(double from, double to, double p) {
    return from + (to - from) * p;
}

tessomar::Colour lerp(const tessomar::Colour& from, const tessomar::Colour& to, double p) {
    return {lerp(from.r, to.r, p), lerp(from.g, to.g, p), lerp(from.b, to.b, p),
            lerp(from.alpha(), to.alpha(), p)};
}

}  // namespace

void Animal::enterFrame(const Frame& frame) {
    if (frame.paused || !alive()) return;
    const auto keep = sharedSelf<Animal>();  // it may destroy itself on the way
    const double dt = frame.dt;
    // A hit in progress stops the clocks, the slide and the fade unless notBlockable is set. The
    // auto-hit and remanent timers below keep running.
    if (!beingHit || notBlockable) {
        if (phase != AnimalPhase::Waiting && !blockTime) time += dt;
        if (phase == AnimalPhase::Idle) {
            if (!blockTime) idleTime += dt;
            if (idleTime >= maxIdleTime && !app().config.debug.noEscape && !doNotHide) hide();
        } else if ((phase == AnimalPhase::Showing || phase == AnimalPhase::Hiding) && !flying) {
            slide(dt);
        } else if (phase == AnimalPhase::Fading) {
            fade(dt);
        }
        if (!alive()) return;
    }
    if (app().config.debug.autoHit && !noAutoHit && hp > 0) {
        realTime += dt;
        if (realTime >= autoHitDelay) {
            // realTime is not reset, the limit moves instead: with a delay of 1 the hits fall due
            // at 1, 1.15 and 1.3 seconds, at most one a frame.
            autoHitDelay += kLaterAutoHits;
            autoHit();
            if (!alive()) return;
        }
    }
    if (remanentTimer > 0) {
        remanentTimer -= dt;
        if (remanentTimer <= 0) {
            // Zeroed before the callback, which therefore runs once per countdown and may set the
            // timer again.
            remanentTimer = 0;
            onRemanentTimerOut();
        }
    }
}

// No square root: the remaining way projected on the slide, over its squared length.
void Animal::slide(double dt) {
    position += movement * (speed * dt);
    const tessomar::vec2 to = target.position;
    // For a slide of (0, 100) maxDot is 10000; with 25 units left r is 2500 and p is 0.75. At or
    // past the target r is no longer positive, and two equal positions give maxDot 0: both cases
    // snap to the target pose, without a division by zero.
    const double r = (to - position).dot(movement);
    double p = 1;
    if (r > 0 && maxDot > 0) {
        p = 1 - r / maxDot;
        rotation = lerp(origin.rotation, target.rotation, p);
        scale = lerp(origin.scale, target.scale, p);
        if (origin.tint && !isShadow)
            updateColor(lerp(*origin.tint, target.tint.value_or(kUntinted), p));
    } else {
        position = to;
        rotation = target.rotation;
        scale = target.scale;
        if (!isShadow) updateColor(target.tint);
    }
    // With a threshold of 0.3 the animal opens to gestures after 30% of the way out and closes
    // after 70% of the way back, which is the same spot on a full slide.
    const double threshold = app().config.game.animals.invulnerableProgress;
    if (phase == AnimalPhase::Showing) {
        if (p > threshold && !invulnerable) vulnerable = true;
    } else if (vulnerable && p > 1 - threshold) {
        vulnerable = false;
    }
    updateGroup();
    if (!doNotUpdateHitBox) updateHitBox();
    if (p < 1) return;
    if (phase == AnimalPhase::Showing) {
        phase = AnimalPhase::Idle;
        notBlockable = false;
        if (autoHide) hide();
    } else if (boss) {
        bossReturn();
    } else {
        escaped();
    }
}

void Animal::escaped() {
    if (escapesWhenBack()) {
        const auto keep = sharedSelf<Animal>();
        // Set before the event goes out, so listeners already see the animal as leaving. Without
        // `escapesWhenBack` it is destroyed with no sound or event.
        phase = AnimalPhase::Dying;
        if (!quietSpawn) tessomar::Sound::create("animal_hidden");
        tessomar::ctx().bus.send(
            AnimalHidden{keep, spawnPoint.lock(), escapePosition(), std::nullopt});
    }
    if (alive()) destroy();
}

void Animal::bossReturn() {
    // A boss is kept, not destroyed: in this phase its time stops and `enterFrame` no longer
    // slides it.
    phase = AnimalPhase::Waiting;
    if (animalSprite) {
        animalSprite->play(idleAnimation);
        animalSprite->hide();
    }
    tessomar::ctx().bus.send(BossHidden{sharedSelf<Animal>(), spawnPoint.lock(), escapePosition()});
    if (alive()) onBossHidden();
}

tessomar::vec2 Animal::escapePosition() const {
    return spawnPosition ? spawnPosition->target.position : position;
}

void Animal::fade(double dt) {
    // From full alpha, frames of 0.05 seconds take off 0.2 each, so the body is gone after about
    // five.
    group->alpha = std::max(0.0, group->alpha - dt / kFadeDuration);
    if (group->alpha <= 0) destroy();
}

// Leaves `position` untouched: `slide` adds the movement to wherever the animal stands, while
// progress is measured against `to`.
void Animal::initializeMovement(const Pose& from, const Pose& to) {
    origin = from;
    target = to;
    movement = to.position - from.position;
    maxDot = movement.dot(movement);
}

}  // namespace pb
