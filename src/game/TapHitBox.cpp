/*
 * Places a box that claims taps for a limited time. A detected tap whose first point lies inside
 * registers the box with the gesture under its priority, and hit then records a Tap hit on that
 * gesture. The timer set in create ends the box.
 */
#include "game/TapHitBox.h"

#include "App.h"
#include "config/Debug.h"
#include "config/Game.h"
#include "game/GameEvents.h"
#include "game/Gesture.h"
#include "tessomar/Context.h"
#include "tnt/Tnt.h"

namespace pb {

std::shared_ptr<TapHitBox> TapHitBox::create(const Options& options) {
    auto self = make<TapHitBox>();
    self->priority_ = options.priority;
    self->hitBox_ = tessomar::obb(options.position, options.width,
                                  options.height * options.hitBoxSize, options.rotation);
    if (app().config.debug.drawBounds) self->hitBox_.draw();

    self->own(tessomar::ctx().bus.on<TapDetected>(
        self->callback<TapHitBox>([](TapHitBox& box, const TapDetected& e) {
            if (e.gesture) box.tapDetected(*e.gesture);
        })));
    self->registerAsRogue();
    // The duration is in seconds and the timer takes milliseconds, so 0.5 becomes 500.
    self->own(tnt::newTimer(
        options.duration * 1000,
        self->callback<TapHitBox>([](TapHitBox& box, const tnt::TimerEvent&) { box.destroy(); })));
    return self;
}

void TapHitBox::tapDetected(Gesture& gesture) {
    // The point where the gesture began decides, not where the finger is now.
    if (!hitBox_.containsPoint(gesture.firstPoint())) return;
    gesture.registerTap(sharedSelf<TapHitBox>(), priority_);
}

void TapHitBox::hit(Gesture& gesture) {
    gesture.addHit(HitType::Tap);
}

void TapHitBox::onDestroy() {
    withdrawAsRogue();
    hitBox_.destroy();
    RogueElement::onDestroy();
}

}  // namespace pb
