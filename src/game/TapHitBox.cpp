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

    std::weak_ptr<TapHitBox> weak = self;
    self->taps_ = tessomar::ctx().bus.on<TapDetected>([weak](const TapDetected& e) {
        if (auto box = weak.lock(); box && box->alive() && e.gesture) box->tapDetected(*e.gesture);
    });
    self->registerAsRogue();
    self->timer_ = tnt::newTimer(options.duration * 1000, [weak](const tnt::TimerEvent&) {
        if (auto box = weak.lock(); box && box->alive()) box->destroy();
    });
    return self;
}

void TapHitBox::tapDetected(Gesture& gesture) {
    if (!hitBox_.containsPoint(gesture.firstPoint())) return;
    gesture.registerTap(sharedSelf<TapHitBox>(), priority_);
}

void TapHitBox::hit(Gesture& gesture) {
    gesture.addHit(HitType::Tap);
}

void TapHitBox::onDestroy() {
    if (timer_) timer_->cancel();
    timer_.reset();
    taps_.reset();
    withdrawAsRogue();
    hitBox_.destroy();
    RogueElement::onDestroy();
}

}  // namespace pb
