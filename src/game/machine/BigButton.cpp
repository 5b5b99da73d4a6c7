/*
 * Presses, claims and shakes the machine's big button. A TapDetected from the bus goes to
 * tapDetected, which tests the hit circle, registers the claim, plays the press and completes the
 * instruction only while active; hit adds the tap to the gesture. On each frame the machine has
 * enterFrame turn the sprite, while the hit circle stays where create put it.
 */
#include "game/machine/BigButton.h"

#include <cmath>

#include "App.h"
#include "config/Debug.h"
#include "config/Game.h"
#include "game/GameEvents.h"
#include "game/Gesture.h"
#include "tessomar/Context.h"
#include "tessomar/Sound.h"

namespace pb {

std::shared_ptr<BigButton> BigButton::create(const Options& o) {
    auto self = make<BigButton>();
    self->rotation_ = o.rotation;
    self->sprite_ = self->own(tessomar::Sprite::create(
        {.spriteSet = "machine_big_button",
         .animation = "off",
         .display = {.group = o.group, .position = o.position, .rotation = o.rotation}}));
    // "on" plays once; the button comes back up when it ends.
    self->sprite_->addEventListener(
        "tessomarSprite", self->callback<BigButton>([](BigButton& b, tessomar::DisplayEvent& e) {
            if (e.spritePhase == platform::SpritePhase::Ended && b.sprite_->animation == "on")
                b.sprite_->play("off");
            return false;
        }));
    // The circle is taken once from the sprite's world place, so the parent group must already
    // stand in position. A missing radius gives 0.
    const auto& tuning = app().config.game.machine.bigButton.hitBox;
    self->hitCircle_ =
        tessomar::circle(self->sprite_->getWorldCoordinates(), tuning.radius.value_or(0));
    if (app().config.debug.drawBounds) self->hitCircle_.draw();
    self->own(tessomar::ctx().bus.on<TapDetected>(
        self->callback<BigButton>([](BigButton& b, const TapDetected& e) {
            if (e.gesture) b.tapDetected(*e.gesture);
        })));
    return self;
}

void BigButton::tapDetected(Gesture& gesture) {
    if (!hitCircle_.containsPoint(gesture.firstPoint())) return;
    gesture.registerTap(sharedSelf<BigButton>(), kTapPriority);
    sprite_->play("on");
    tessomar::Sound::create("machine_big_button");
    if (active_) complete();
}

void BigButton::hit(Gesture& gesture) {
    gesture.addHit(HitType::Tap);
}

void BigButton::enterFrame(const MachineFrame& frame) {
    // At shake 0 the swing is 1 degree to either side of rotation_, at shake 2 it is 3.
    sprite_->setRotation(rotation_ +
                         std::sin((frame.time + 0.75) / frame.shakePeriod) * (1 + frame.shake));
}

void BigButton::onDestroy() {
    hitCircle_.destroy();
    MachineControl::onDestroy();
}

}  // namespace pb
