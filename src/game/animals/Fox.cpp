/*
 * Turns taps into lost health. `tapDetected` only claims a tap that lands in the box; the damage
 * is done in `strike`, which the gesture's hit, the plain hit and the automatic hit all share.
 */
#include "game/animals/Fox.h"

#include "App.h"
#include "game/GameEvents.h"
#include "game/Gesture.h"
#include "sfx/HammerHit.h"
#include "tessomar/Context.h"
#include "tessomar/Sound.h"
#include "utils/GameUtils.h"

namespace pb {

std::shared_ptr<Fox> Fox::create(const AnimalOptions& options) {
    auto self = make<Fox>();
    self->type = "fox";
    const double teamMember = options.get("teamMember", 0.0);
    // The set is chosen before `init`, which builds the animal from it. `type` stays "fox", so the
    // hit sound does too.
    if (teamMember > 0 && tessomar::ctx().platform.random() < teamMember)
        self->spriteSet = "quobble";
    self->init(options);
    return self;
}

void Fox::init(const AnimalOptions& options) {
    RectangleAnimal::init(options);
    own(tessomar::ctx().bus.on<TapDetected>(callback(&Fox::tapDetected)));
}

void Fox::tapDetected(const TapDetected& event) {
    auto& gesture = *event.gesture;
    if (vulnerable && hp > 0 && collide(gesture.firstPoint()))
        gesture.registerTap(sharedSelf<Fox>(), kTapPriority);
}

void Fox::hit(Gesture& gesture) {
    strike(&gesture);
}

void Fox::strike(Gesture* gesture) {
    // A claim can go stale within its announcement: another listener killed it.
    if (!alive() || hp <= 0) return;
    const auto keep = sharedSelf<Fox>();
    if (gesture) gesture->addHit(HitType::Tap);
    // With two health, the first strike plays the hit animation and the second goes straight to
    // `die`.
    hp -= 1;
    detach();
    if (hp > 0) {
        beingHit = true;
        if (animalSprite) animalSprite->play(hitAnimation);
        tessomar::Sound::create(type + "_hit", {.pan = app().gameUtils.computePan(getPosition())});
    }
    // `dead` is read after the health has dropped, so the last strike already shows as the deadly
    // one. Without a gesture the hammer lands on the fox's own position.
    if (!lcdHandheld)
        HammerHit::create(
            {.position = gesture ? gesture->firstPoint() : getPosition(), .dead = hp <= 0});
    if (hp <= 0) {
        if (gesture) gesture->addKill();
        die();
    }
}

void Fox::tessomarSprite(const tessomar::DisplayEvent& event) {
    if (event.spritePhase == platform::SpritePhase::Ended && beingHit) {
        beingHit = false;
        if (animalSprite) animalSprite->play(idleAnimation);
    }
    RectangleAnimal::tessomarSprite(event);
}

}  // namespace pb
