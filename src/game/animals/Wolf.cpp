/*
 * Alternates between open and covered, with a timer and animation ends taking turns to move it on.
 * In the open the timer runs out in cycle() and starts the covering; its end makes the wolf
 * protected and sets the timer for the cover. The next run-out uncovers it, and a short wait
 * followed by the rest of the open time closes the loop. A hit in the open breaks into this loop
 * and restarts the open time, while a tap on the cover counts as a mistake.
 */
#include "game/animals/Wolf.h"

#include <algorithm>

#include "App.h"
#include "config/Game.h"
#include "game/GameEvents.h"
#include "game/Gesture.h"
#include "sfx/GestureMistake.h"
#include "tessomar/Context.h"
#include "tessomar/Sound.h"
#include "utils/GameUtils.h"

namespace pb {

std::shared_ptr<Wolf> Wolf::create(const AnimalOptions& o) {
    auto self = make<Wolf>();
    auto& fw = tessomar::ctx();
    const auto& tuning = app().config.game.wolf;
    // The timing is read before init(), and `vulnerableDuration` before the two values derived
    // from it.
    self->type = "wolf";
    self->protectionSpeed = o.get("protectionSpeed", 1.0);
    self->doNotProtect = o.get("doNotProtect", false);
    self->overrideProtect = o.get("overrideProtect", false);
    self->startProtected = o.get("startProtected", false);
    self->canAppearProtected = o.get("canAppearProtected", false);
    self->vulnerableDuration =
        o.get("vulnerableDuration", tuning.vulnerableDuration[Difficulty::Easy]);
    // A range is drawn once.
    if (const auto it = o.extra.find("invulnerableDuration");
        it != o.extra.end() && it->is_array() && it->size() == 2 && (*it)[0].is_number() &&
        (*it)[1].is_number())
        self->invulnerableDuration =
            fw.utils.extractValue(tessomar::Range((*it)[0].get<double>(), (*it)[1].get<double>()));
    else
        self->invulnerableDuration = o.get("invulnerableDuration", tuning.invulnerableDuration);
    // The default stays 0.01 below the open time, because cycle() uses the difference as a timer
    // and enterFrame() stops the cycle at a timer of 0. A value from the options is not limited
    // and has to keep below it too.
    self->beforeHideMinIdleTime =
        o.get("beforeHideMinIdleTime",
              std::min(tuning.beforeHideMinIdleTime, self->vulnerableDuration - 0.01));
    self->protectionTimer = self->vulnerableDuration;
    self->init(o);
    return self;
}

void Wolf::show(const AnimalShowOptions& options) {
    if (startProtected) {
        // The first cover runs on the timer set in create(), the open time, and not on
        // `invulnerableDuration`.
        isProtected = true;
        if (animalSprite) animalSprite->play("hidden");
    } else if (!canAppearProtected) {
        // The slide, then half the uncovered time.
        protectionTimer = 1 / options.speed + protectionTimer / 2;
    } else {
        // Starts at a random point of the open time, so it may begin to cover while still sliding
        // in.
        protectionTimer = vulnerableDuration * tessomar::ctx().platform.random();
    }
    Fox::show(options);
}

void Wolf::enterFrame(const Frame& frame) {
    // The timer stands still during a hit. Once it has run out, cycle() is not called again until
    // an animation's end or a hit sets it anew.
    if (!frame.paused && !doNotProtect && !overrideProtect &&
        (phase == AnimalPhase::Showing || phase == AnimalPhase::Idle) && !beingHit &&
        protectionTimer > 0)
        cycle(frame.dt);
    Fox::enterFrame(frame);
}

void Wolf::cycle(double dt) {
    protectionTimer -= dt;
    if (protectionTimer > 0) return;
    if (protectionPhase == WolfGuard::Wait) {
        protectionPhase = WolfGuard::Idle;
        blockTime = false;
        // The wait was already open time, so only the rest is added: with 2 seconds open and a
        // wait of 0.5, 1.5 remain.
        protectionTimer = vulnerableDuration - beforeHideMinIdleTime;
    } else if (!isProtected) {
        protectionPhase = WolfGuard::Protecting;
        if (animalSprite) {
            animalSprite->play("hide");
            animalSprite->setTimeScale(protectionSpeed);
        }
        // Stays set through the cover and the wait after it, until that wait ends or a hit clears
        // it.
        blockTime = true;
        // During the slide in there is no idle time to extend yet.
        if (phase != AnimalPhase::Showing)
            idleTime += app().config.game.wolf.idleTimeAddedOnProtected;
    } else {
        unprotect();
        protectionTimer = vulnerableDuration;
    }
    // Otherwise (timer at 0 during "hide" and "unhide") it waits for the animation's end.
}

void Wolf::unprotect() {
    protectionPhase = WolfGuard::Unprotecting;
    if (animalSprite) animalSprite->play("unhide");
    // Cleared as the uncovering starts, not when it ends, so a tap during "unhide" already hurts.
    // In the same way, `isProtected` is set only after "hide" has ended.
    isProtected = false;
}

void Wolf::tessomarSprite(const tessomar::DisplayEvent& event) {
    if (event.spritePhase == platform::SpritePhase::Ended && hp > 0 && animalSprite) {
        const auto& animation = animalSprite->animation;
        // Both the phase and the animation must match, so the end of some other animation cannot
        // move the cycle on.
        if (protectionPhase == WolfGuard::Protecting && animation == "hide") {
            protectionPhase = WolfGuard::Idle;
            animalSprite->play("hidden");
            animalSprite->setTimeScale(1);
            isProtected = true;
            // The cover's time starts here, so the length of the "hide" animation is not taken
            // from it.
            protectionTimer = invulnerableDuration;
        } else if (protectionPhase == WolfGuard::Unprotecting && animation == "unhide") {
            protectionPhase = WolfGuard::Wait;
            animalSprite->play(idleAnimation);
            protectionTimer = beforeHideMinIdleTime;
        }
    }
    Fox::tessomarSprite(event);
}

void Wolf::tapDetected(const TapDetected& event) {
    auto& gesture = *event.gesture;
    // Covered or not, the wolf claims the tap; only the priority differs. Whether it hurts is
    // decided in strikeWolf(), by the cover at that moment.
    if (vulnerable && hp > 0 && collide(gesture.firstPoint()))
        gesture.registerTap(sharedSelf<Wolf>(), isProtected ? kProtectedTapPriority : kTapPriority);
}

void Wolf::hit(Gesture& gesture) {
    strikeWolf(&gesture);
}

void Wolf::strikeWolf(Gesture* gesture) {
    if (!alive() || hp <= 0) return;  // a stale claim
    if (!isProtected) {
        // Also cancels a covering under way: when "hide" ends, the phase is no longer Protecting
        // and the wolf stays open.
        protectionPhase = WolfGuard::Idle;
        blockTime = false;
        // Set before the strike, so the open time after a hit replaces whatever was left of the
        // cycle.
        protectionTimer = app().config.game.wolf.afterHitVulnerableDuration;
        // A hit in the middle of covering stops the covering's pace too.
        if (animalSprite) animalSprite->setTimeScale(1);
        strike(gesture);
        return;
    }
    auto& fw = tessomar::ctx();
    fw.utils.print("[Mistake] Protected wolf tapped");
    // The tap found its target: it is not also a missed tap.
    if (gesture) gesture->addHit(HitType::Tap);
    tessomar::Sound::create("wolf_protected", {.pan = app().gameUtils.computePan(getPosition())});
    GestureMistake::create({.position = getPosition(), .lcdHandheld = lcdHandheld});
    // The penalty is all that happens: the wolf loses no health, and its cover and timer go on
    // unchanged.
    fw.bus.send(Mistake{.type = MistakeType::Wolf});
}

void Wolf::autoHit() {
    // Strikes only in the plain open state, so an automatic hit causes no mistake and does not
    // interrupt a covering, an uncovering or the wait.
    if (!isProtected && protectionPhase == WolfGuard::Idle) strikeWolf(nullptr);
}

}  // namespace pb
